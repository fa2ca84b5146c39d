#pragma once

#include "Desktop.h"

#include <QDateTime>

// What a player does with the game, in the game's own windows. Each step
// returns false when the program did not respond as a player would see it;
// the reason is in error().
class Player
{
  public:
    explicit Player(Desktop &desktop)
        : m_desktop(desktop)
    {
    }

    // Starts the program, types the name into the name dialog (ticking
    // "名前を保存" when asked) and waits for the main window.
    bool startAndLogIn(const QString &name, bool remember = false,
                       const QString &executable = QStringLiteral(ZUNKERA_EXE),
                       const QString &folder = QString());
    QString mainWindow() const { return m_main; }
    // Where the name dialog stood, its frame included, when the name was typed.
    QRect loginFrame() const { return m_loginFrame; }
    void setMainWindow(const QString &window) { m_main = window; }

    bool focusMain() { return m_desktop.focus(m_main); }
    bool waitForCaption(const QString &caption, int timeoutMs = 10000);
    // Types the answer and presses Enter without waiting: right answers show nothing.
    bool answer(const QString &text);
    // A wrong answer: Enter, then the "間違い" box that it opens is closed with Enter.
    bool answerWrong(const QString &text);
    // Ctrl+Q and Yes in the confirmation; the program must end with 0.
    bool quit();
    // Waits for the results window of the game just ended, notes when it was
    // seen (its entry is written by then) and closes it with Enter.
    bool closeResults(QDateTime *seenAt);
    // In the learner's record window: Alt+E, Enter in the save dialog (the
    // proposed name in the documents folder), and Enter in the message that
    // says where the file went. The lines of the CSV, after its byte-order
    // mark, which it must have.
    // The file must be the one named fileName.
    bool exportRecord(const QString &record, const QString &fileName, QStringList *lines);

    // The top left of the main window's client area (below the menu bar) on
    // screen, in the screen's pixels.
    QPoint clientOrigin();
    // Clicks a point of the main window's client area, in the program's pixels.
    bool clickMain(QPoint at);

    const char *error() const { return m_desktop.error(); }

  private:
    Desktop &m_desktop;
    QString m_main;
    QRect m_loginFrame;
};

// Where the tests click: design places in twips, as pixels of a client area.
namespace Place {
constexpr QPoint NameBox = twipsCentre(1290, 120, 2325, 345);
constexpr QPoint RememberTick = twipsCentre(180, 1080, 300, 285);
// The start panel's controls on a screen this many pixels wide.
constexpr QPoint randomOption(int screenWidth)
{
    return twipsCentre(startPanelLeft(screenWidth) + 1785, 1700 + 1650, 2265, 600);
}
constexpr QPoint startOk(int screenWidth)
{
    return twipsCentre(startPanelLeft(screenWidth) + 2115, 1700 + 3480, 1140, 480);
}
constexpr QPoint RandomOption = randomOption(Desktop::ScreenWidth);
constexpr QPoint ResultsBack = twipsCentre(375, 4275, 1080, 495);
constexpr QPoint ResultsClear = twipsCentre(3450, 4350, 855, 360);
constexpr QPoint ResultsCumulative = twipsCentre(1845, 4275, 1080, 495);
constexpr QPoint AwardBack = twipsCentre(8400, 8040, 1215, 495);
constexpr int MainClientHeight = 8085 / 15;
} // namespace Place
