/*
 * Plays the game through the Desktop as a person would: launching it, logging in by name,
 * answering, quitting, and handling the results and export dialogs, each found by its window
 * title. startAndLogIn must succeed first, since it sets the main window that every later step
 * focuses, clicks or reads. Each step returns false on the first failed action, with the reason
 * left in the desktop's error().
 */
#include "Player.h"

#include "ResultsLog.h"

#include <QElapsedTimer>
#include <QThread>

bool Player::startAndLogIn(const QString &name, bool remember, const QString &executable,
                           const QString &folder)
{
    if (!m_desktop.launch(executable, folder))
        return false;
    const QString login = m_desktop.waitForWindow(QStringLiteral("ログイン"));
    if (login.isEmpty() || !m_desktop.focus(login))
        return false;
    // Taken while the login window still exists; it is closed a few steps later.
    m_loginFrame = m_desktop.frame(login);
    if (!m_desktop.click(login, Place::NameBox) || !m_desktop.type(name))
        return false;
    // The tick is only clicked when asked, so an unticked box stays unticked.
    if (remember && !m_desktop.click(login, Place::RememberTick))
        return false;
    // Waiting until the login window is gone keeps waitForWindow from matching before the main
    // window appears.
    if (!m_desktop.key(QStringLiteral("Return")) || !m_desktop.waitUntilGone(login))
        return false;
    m_main = m_desktop.waitForWindow(QStringLiteral("Zunkera"));
    return !m_main.isEmpty() && m_desktop.focus(m_main);
}

bool Player::waitForCaption(const QString &caption, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QString now;
    // A do-while, so the title is read at least once even with a zero timeout; the failure names
    // the last title seen.
    do {
        now = m_desktop.title(m_main);
        if (now == caption)
            return true;
        QThread::msleep(50);
    } while (timer.elapsed() < timeoutMs);
    return m_desktop.fail(QStringLiteral("the main window reads \"%1\", not \"%2\"").arg(now, caption));
}

bool Player::answer(const QString &text)
{
    // Types into whatever has focus; unlike answerWrong it does not focus the main window first.
    return m_desktop.type(text) && m_desktop.key(QStringLiteral("Return"));
}

bool Player::answerWrong(const QString &text)
{
    if (!focusMain() || !m_desktop.type(text) || !m_desktop.key(QStringLiteral("Return")))
        return false;
    // The wrong-answer box must appear within ten seconds; Return dismisses it and focus goes back
    // to the main window for the next answer.
    const QString box = m_desktop.waitForWindow(QStringLiteral("間違い"), 10000);
    return !box.isEmpty() && m_desktop.focus(box) && m_desktop.key(QStringLiteral("Return")) &&
           m_desktop.waitUntilGone(box) && focusMain();
}

bool Player::quit()
{
    if (!focusMain() || !m_desktop.key(QStringLiteral("ctrl+q")))
        return false;
    // The confirmation box has the main window's title, so m_main is excluded to find the other
    // one.
    const QString box = m_desktop.waitForWindow(QStringLiteral("Zunkera"), 10000, {m_main});
    if (box.isEmpty() || !m_desktop.focus(box) || !m_desktop.key(QStringLiteral("Return")))
        return false;
    int code = -1;
    // Succeeds only if the program ends within fifteen seconds with exit code 0.
    return m_desktop.waitForExit(15000, &code) && code == 0;
}

QPoint Player::clientOrigin()
{
    // The client area is the bottom of the window, below the menu bar.
    const QRect window = m_desktop.geometry(m_main);
    // bottom() is the last row, so bottom() + 1 is just below the window; the client height is
    // scaled to screen pixels.
    return QPoint(window.x(), window.bottom() + 1 - Place::MainClientHeight * m_desktop.scale());
}

bool Player::clickMain(QPoint at)
{
    const QRect window = m_desktop.geometry(m_main);
    // click takes program pixels, so the client's screen offset is divided by scale. Example:
    // scale 2 and a client 60 screen pixels below the top add 30 to at.y.
    return m_desktop.click(m_main, at + (clientOrigin() - window.topLeft()) / m_desktop.scale());
}

bool Player::closeResults(QDateTime *seenAt)
{
    const QString results = m_desktop.waitForWindow(QStringLiteral("成績"), 30000);
    if (results.isEmpty())
        return false;
    *seenAt = QDateTime::currentDateTime();
    return m_desktop.focus(results) && m_desktop.key(QStringLiteral("Return")) && m_desktop.waitUntilGone(results);
}

bool Player::exportRecord(const QString &record, const QString &fileName, QStringList *lines)
{
    if (!m_desktop.focus(record) || !m_desktop.key(QStringLiteral("alt+e")))
        return false;
    const QString save = m_desktop.waitForWindow(QStringLiteral("書き出し"), 10000);
    if (save.isEmpty())
        return false;
    // A short pause after the dialog appears, before Return confirms it.
    QThread::msleep(300);
    if (!m_desktop.focus(save) || !m_desktop.key(QStringLiteral("Return")) || !m_desktop.waitUntilGone(save))
        return false;
    const QString path = m_desktop.workPath(QStringLiteral("home/Documents/") + fileName);
    // Passes an empty previous content, so the exported file must appear with content under the
    // test's Documents folder.
    if (!waitForChange(path, QByteArray()))
        return m_desktop.fail(QStringLiteral("the table was not exported"));
    // The notice after export also has the main window's title, so m_main is excluded.
    const QString told = m_desktop.waitForWindow(QStringLiteral("Zunkera"), 10000, {m_main});
    if (told.isEmpty() || !m_desktop.focus(told) || !m_desktop.key(QStringLiteral("Return")) ||
        !m_desktop.waitUntilGone(told))
        return false;
    const QByteArray csv = readFile(path);
    if (!csv.startsWith("\xEF\xBB\xBF"))
        return m_desktop.fail(QStringLiteral("the CSV has no byte-order mark"));
    *lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    return true;
}
