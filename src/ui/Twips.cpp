/*
 * Turns design coordinates in twips into pixels when placing or moving widgets, and gives the
 * primary screen's width in twips, 0 when there is no screen.
 */
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Twips {

void place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(toPx(QRect(left, top, width, height)));
}

void move(QWidget *control, int left, int top)
{
    control->move(toPx(left), toPx(top));
}

int screenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return fromPx(screen ? screen->geometry().width() : 0);
}

} // namespace Twips
