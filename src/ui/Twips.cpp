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

void placeWindow(QWidget *window, int left, int top)
{
    window->move(toPx(left), toPx(top));
}

int windowWidth(const QWidget *window)
{
    // Before the window system has framed a window, its frame is not known yet.
    return fromPx(window->frameGeometry().width());
}

} // namespace Twips
