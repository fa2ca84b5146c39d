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

// As centred(), for a frame that must stay inside the screen's available
// area: where it would reach below the area it rises, no higher than the
// area's top.
QPoint centredWithin(const QRect &screen, const QRect &available, const QSize &frame, int top);

// Left of a panel width wide in a container span wide: left itself where the
// panel lies wholly inside, otherwise the panel is centred.
int keepInside(int left, int width, int span);

// Places the window, topTwips below the screen's top. A window manager frames
// a window only once it is shown, so the window is placed again by its real
// frame then, and whenever that frame changes size.
void centre(QWidget *window, int topTwips);

// As centre(), for a window that can be as large as the screen: its frame is
// kept inside the screen's available area (see centredWithin), the window
// made smaller where its frame, once known, does not fit.
void centreWithin(QWidget *window, int topTwips);

// The largest size of the window whose frame fits the screen's available
// area. Before a window is framed, its parent's frame stands in for its own.
QSize room(const QWidget *window);

} // namespace WindowPlacement
