#pragma once

#include "app/DisplayScale.h"

class QScreen;
class QWidget;

// The room the main window has on a screen, for the zoom choices: measured
// from the window once it is shown, estimated before it exists.
namespace ZoomFit {

// The room of the shown window on its screen; started is the zoom of this run.
DisplayScale::Room room(const QWidget *window, int started);

// The room the main window will have on the screen windows open on, before
// any window is made: its frame is guessed as a title bar.
DisplayScale::Room roomAtStart(int started);

// Why a zoom is greyed, as its tool tip says.
QString tooLarge(int percent);

} // namespace ZoomFit
