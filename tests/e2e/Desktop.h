#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A virtual display (Xvfb) with a window manager (openbox) and the real
// program in a throw-away program folder and settings home, driven through
// xdotool as a player would drive it. Every call has a timeout; a failed call
// returns false (or an empty value) and leaves the reason in error().
class Desktop
{
  public:
    // The screen of the tests that do not choose one.
    static constexpr int ScreenWidth = 1280;
    static constexpr int ScreenHeight = 1024;

    // scale is the program's device pixel ratio (QT_SCALE_FACTOR).
    explicit Desktop(QSize screen = QSize(ScreenWidth, ScreenHeight), int scale = 1);
    ~Desktop();
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    // The tools among these and those the desktop itself needs that are not
    // installed; empty when all are.
    static QStringList missingTools(const QStringList &tools);

    // Starts the display and the window manager; true once windows are managed.
    bool start();
    QString display() const { return m_display; }
    QSize screenSize() const { return m_screen; }
    int scale() const { return m_scale; }
    const char *error() const { return m_error.constData(); }

    // Puts these characters on spare keys, so that typing them never remaps a
    // key while the program reads the keyboard (which can lose a character).
    bool mapCharacters(const QString &text);

    QString folder() const;                  // the program folder
    QString file(const QString &name) const; // a file of the program folder
    QString settingsFile() const;
    QString workPath(const QString &name) const; // scratch space of the test

    bool launch(const QString &executable = QStringLiteral(ZUNKERA_EXE),
                const QString &workingDirectory = QString());
    bool waitForExit(int timeoutMs, int *exitCode = nullptr);
    bool isRunning() const;
    // The files the running program has mapped: its libraries and modules.
    QString programMaps() const;
    void kill();
    QString programOutput();

    // Visible windows whose title is exactly this.
    QStringList windows(const QString &title);
    // The first such window that is not one of except; empty on timeout.
    QString waitForWindow(const QString &title, int timeoutMs = 20000, const QStringList &except = {});
    bool waitUntilGone(const QString &window, int timeoutMs = 10000);
    QString title(const QString &window);
    // The window itself on the screen, without the window manager's frame.
    QRect geometry(const QString &window);
    // The window with the frame the window manager drew around it.
    QRect frame(const QString &window);

    bool focus(const QString &window);
    bool type(const QString &text);
    bool key(const QString &keys);
    // Clicks a point of the window given in the program's pixels (before scaling).
    bool click(const QString &window, QPoint at);
    // Moves, sizes and raises a window, as a window manager would.
    bool resize(const QString &window, const QRect &to);
    // The whole screen, or only this area of it.
    QImage screenshot(const QRect &area = QRect());

    // Runs a program with the test's environment; true if it ended with 0.
    bool run(const QString &program, const QStringList &arguments, int timeoutMs, QString *output = nullptr);

    // Records why a step failed; always false.
    bool fail(const QString &why);

  private:
    bool xdotool(const QStringList &arguments, QString *output = nullptr, int timeoutMs = 10000);
    QProcessEnvironment environment() const;

    bool startWindowManager();

    QSize m_screen;
    int m_scale;
    QTemporaryDir m_dir;
    QProcess m_xvfb;
    QProcess m_windowManager;
    QProcess m_program;
    QString m_display;
    QStringList m_mappedKeys; // the spare keys the last mapping used
    QByteArray m_error;
};

// The centre, in pixels, of a rectangle given in twips (15 to a pixel).
constexpr QPoint twipsCentre(int left, int top, int width, int height)
{
    return QPoint((left + width / 2) / 15, (top + height / 2) / 15);
}

// Left of the start panel in the main window's client area, in twips: centred
// on a screen this many pixels wide, or in the client area where that would
// put part of it outside.
constexpr int startPanelLeft(int screenWidth)
{
    const int width = 5565, client = 15420;
    const int left = (screenWidth * 15 - width) / 2;
    return left >= 0 && left + width <= client ? left : (client - width) / 2;
}
