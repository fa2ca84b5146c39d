#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where the top-level windows stand: horizontally centred on the screen by
// their whole frame, title bar included, a fixed distance below its top.
namespace WindowPlacement {

// Top-left of a frame of this size centred on the screen, top pixels below
// its top edge. A frame wider than the screen keeps its left edge on it.
QPoint centred(const QRect &screen, const QSize &frame, int top);

// Left of a panel width wide in a container span wide: left itself where the
// panel lies wholly inside, otherwise the panel is centred.
int keepInside(int left, int width, int span);

// Places the window, topTwips below the screen's top. A window manager frames
// a window only once it is shown, so the window is placed again by its real
// frame then, and whenever that frame changes size.
void centre(QWidget *window, int topTwips);

} // namespace WindowPlacement
