#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>

// The zoom of every window, chosen by the player in percent and remembered.
// Qt draws the whole program at it when it is in QT_SCALE_FACTOR as the
// application starts: a new choice takes effect at the next start.
namespace DisplayScale {

inline const QList<int> Choices = {100, 125, 150, 200};
constexpr int Normal = 100;

// The remembered choice; Normal where there is none or it is not one of Choices.
int saved();
// Fails as the settings store does.
void save(int percent);

// QT_SCALE_FACTOR for a zoom of percent over the factor the environment
// already gives (empty where none): the two multiply, as a zoom of the
// desktop's own scale. At Normal the environment is left as it is.
QByteArray scaleFactor(int percent, const QByteArray &environment);

// Puts the remembered zoom into QT_SCALE_FACTOR; before the application is
// made. Returns the zoom it put there: the remembered one (also set in
// *remembered), or the smaller one restartAt() asked for.
int applyBeforeStart(int *remembered = nullptr);

// Starts the program again in this process at a smaller zoom, for Qt takes
// its scale only at start; started is the zoom this run was given. Returns
// only where the program cannot be started again.
void restartAt(int percent, int started, char *argv[]);
// The environment restartAt() starts the program again in.
void prepareRestart(int percent, int started);

// Whether the player is to be told that the remembered zoom gave way to a
// smaller one: true the first time for this pair, until a zoom is chosen.
bool firstFallback(int remembered, int used);

// Where the main window is to be shown.
struct Room
{
    QSize window;            // the window without its frame at 100 % on a desktop scale of 1
    QSize frame;             // what the window manager adds around it, in pixels of the screen
    QSize available;         // the screen's area for windows, in its pixels
    double desktopScale = 1; // the desktop's own scale, beneath the zoom
};
// Whether the whole window with its frame stands inside the area at this zoom.
bool fits(int percent, const Room &room);
// The largest of Choices that fits; Normal where none does.
int largestFitting(const Room &room);

} // namespace DisplayScale
