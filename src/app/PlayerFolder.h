#pragma once

#include <QString>
#include <QStringList>

// Where Windows has no launcher to give each player a program folder of their
// own, the program makes it itself at start: %LOCALAPPDATA%\Zunkera\, with
// copies of the installed files and the player's own results log.
namespace PlayerFolder {

// Copies every installed file the program reads from its folder into the
// player's (not the executables and libraries: those stay where they are
// loaded from): a missing copy, and one older than the installed file after an
// upgrade. A file the player put there later stays. The results log is copied
// only where there is none: it is the player's history. Returns what could not
// be done, one line each.
QStringList layOut(const QString &installed, const QString &player);

// On Windows: lays out the player's folder from the program's own and makes it
// the working directory. Elsewhere the launcher does that and this does nothing.
void enter();

} // namespace PlayerFolder
