/*
 * Measures or estimates the main window's room on a screen as a DisplayScale::Room. room reads the
 * size and frame of a shown window. roomAtStart builds the size from the design client area plus a
 * measured menu bar, with a title bar as the frame. Both pass through roomOn, which scales frame
 * and available area by the screen's device pixel ratio.
 */
#include "ui/ZoomFit.h"

#include "ui/Fonts.h"
#include "ui/FrmMain.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>

namespace ZoomFit {

namespace {

// Sizes on the screen are logical pixels at the screen's ratio, which holds
// the desktop's scale and this run's zoom together.
DisplayScale::Room roomOn(const QScreen *screen, const QSize &window, const QSize &frame, int started)
{
    DisplayScale::Room room;
    room.window = window;
    // Without a screen only the window size is filled; the other fields keep their Room defaults.
    if (!screen)
        return room;
    const double ratio = screen->devicePixelRatio();
    // Divides this run's zoom out of the ratio: a ratio of 1.5 in a run started at Normal gives
    // 1.5, while the same ratio in a run started at twice Normal gives 0.75.
    room.desktopScale = ratio * DisplayScale::Normal / started;
    room.frame = frame * ratio;
    room.available = screen->availableGeometry().size() * ratio;
    return room;
}

} // namespace

DisplayScale::Room room(const QWidget *window, int started)
{
    // The frame here is the margins the window manager adds, not the whole framed size.
    const QSize frame = window->frameGeometry().size() - window->size();
    return roomOn(window->screen(), window->size(), frame, started);
}

DisplayScale::Room roomAtStart(int started)
{
    // A throwaway menu bar with the main window's font and one menu gives the menu height the real
    // window will add below its client area.
    QMenuBar menus;
    menus.setFont(Fonts::pGothic(9));
    menus.addMenu(QStringLiteral("ファイル"));
    const QSize window(Twips::toPx(FrmMain::ClientWidth),
                       Twips::toPx(FrmMain::ClientHeight) + menus.sizeHint().height());
    // The frame is guessed as the style's title bar height alone, with zero width.
    const QSize frame(0, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
    return roomOn(QGuiApplication::primaryScreen(), window, frame, started);
}

QString tooLarge(int percent)
{
    return QStringLiteral("%1%ではウィンドウがこの画面に入りません").arg(percent);
}

} // namespace ZoomFit
