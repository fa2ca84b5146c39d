#include "ui/InputComposition.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>

InputComposition::InputComposition(QLineEdit *box)
    : QObject(box)
    , m_box(box)
{
    box->installEventFilter(this);
}

void InputComposition::settle()
{
    if (!composing())
        return;
    // The platform's input context commits the text it shows into the focused box.
    if (m_box->hasFocus())
        QGuiApplication::inputMethod()->commit();
    if (composing()) {
        // The focus has left the box without a commit (a menu, a popup): the
        // box commits what it shows itself, and the input method must forget it.
        QInputMethodEvent commit;
        commit.setCommitString(m_preedit);
        QCoreApplication::sendEvent(m_box, &commit);
        QGuiApplication::inputMethod()->reset();
    }
}

bool InputComposition::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box)
        return false;
    if (event->type() == QEvent::KeyPress) {
        m_committed.clear();
    } else if (event->type() == QEvent::InputMethod) {
        const auto *input = static_cast<const QInputMethodEvent *>(event);
        const QString commit = input->commitString();
        const QString preedit = input->preeditString();
        if (!composing() && preedit.isEmpty() && !commit.isEmpty() && commit == m_committed &&
            input->replacementLength() == 0)
            return true;
        if (!preedit.isEmpty())
            m_committed.clear();
        else if (composing() && !commit.isEmpty())
            m_committed = commit;
        m_preedit = preedit;
    }
    return false;
}
