#pragma once

#include "ui/LearnHost.h"

#include <QString>
#include <QWidget>

#include <memory>

class QTimer;
class QVBoxLayout;

// The window of the learning modes, beside the game: one mode's page at a
// time, on the set chosen in the prefecture menu. Made when first opened; it
// keeps the size the player gave it.
class LearnWindow : public QWidget, public LearnWindowApi
{
    Q_OBJECT

  public:
    LearnWindow(LearnHost &host, QWidget *parent);

    QWidget *widget() override { return this; }
    void open(LearnMode mode, std::shared_ptr<const Atlas::Layout> layout) override;
    QWidget *page() const { return m_page; }

  protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void saveSize();

    LearnHost &m_host;
    QVBoxLayout *m_box;
    QWidget *m_page = nullptr;
    QTimer *m_sizeSaver;
};
