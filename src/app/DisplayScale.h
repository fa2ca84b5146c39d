#pragma once

#include <QByteArray>
#include <QList>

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
// made. Returns the zoom it put there.
int applyBeforeStart();

} // namespace DisplayScale
