#pragma once

#include <QString>

class Program;

namespace modJapan {
// The start-up routine: program folder, name dialog, splash, the hidden
// results and award windows, the main window's load, then the main window
// until it is closed.
void Main(Program &program);

// The working directory as the program folder: no trailing separator, except
// for the root directory, which keeps its own.
QString programFolder(const QString &workingDirectory);
} // namespace modJapan
