#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// Follows an input method's composition in one text box. A submit first
// settles it, so the box holds exactly what the player sees; and the repeat
// of a composition that some input methods commit once more, late, after the
// box was committed and emptied, is dropped instead of landing in the box.
class InputComposition : public QObject
{
    Q_OBJECT

  public:
    explicit InputComposition(QLineEdit *box);

    // Commits the text being composed into the box and makes the input
    // method forget it. Does nothing when nothing is being composed.
    void settle();
    bool composing() const { return !m_preedit.isEmpty(); }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QLineEdit *m_box;
    QString m_preedit;
    // The text the last composition ended with, until the player types again.
    QString m_committed;
};
