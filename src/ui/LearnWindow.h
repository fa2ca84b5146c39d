#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class FrmMain;
class QTimer;
class QVBoxLayout;
namespace Atlas {
struct Layout;
}

enum class LearnMode { Explore, Find, Reading };

// The window of the learning modes, beside the game: one mode's page at a
// time, on the set chosen in the prefecture menu. Made when first opened; it
// keeps the size the player gave it.
class LearnWindow : public QWidget
{
    Q_OBJECT

  public:
    explicit LearnWindow(FrmMain &main);

    // Shows the mode's page on the set now chosen, a new one each time; the
    // set's map is laid out when first needed. Throws where it cannot be shown.
    void open(LearnMode mode);
    QWidget *page() const { return m_page; }

  protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void saveSize();

    FrmMain &m_main;
    std::shared_ptr<const Atlas::Layout> m_layout;
    QVBoxLayout *m_box;
    QWidget *m_page = nullptr;
    QTimer *m_sizeSaver;
};
