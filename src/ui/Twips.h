#pragma once

#include <QRect>
#include <QtGlobal>

class QWidget;

// Window designs are written in twips; this is the one place they become
// pixels (15 twips a pixel at 96 dpi; high-dpi scaling does the rest).
namespace Twips {
constexpr int PerPixel = 15;

inline int toPx(double twips)
{
    return qRound(twips / PerPixel);
}
inline int fromPx(int px)
{
    return px * PerPixel;
}
inline QRect toPx(const QRect &twips)
{
    return QRect(toPx(twips.x()), toPx(twips.y()), toPx(twips.width()), toPx(twips.height()));
}

// Places a control inside its container at a design position in twips.
void place(QWidget *control, int left, int top, int width, int height);
void move(QWidget *control, int left, int top);
// The width of the whole display in twips.
int screenWidth();
} // namespace Twips
