#include "app/DisplayScale.h"
#include "app/PlayerFolder.h"
#include "app/Program.h"
#include "app/QtTranslations.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "app/modJapan.h"
#include "ui/Fonts.h"
#include "ui/RealServices.h"
#include "ui/ZoomFit.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QTimer>

int main(int argc, char *argv[])
{
    // Qt takes the scale of every window only as the application is made.
    int remembered = DisplayScale::Normal;
    const int scale = DisplayScale::applyBeforeStart(&remembered);
    // Reading the system's font configuration takes milliseconds: it is read
    // while the application connects to the display.
    Fonts::ConfigurationLoader fonts;
    QApplication app(argc, argv);
    PlayerFolder::enter();
    fonts.wait();
    QApplication::setApplicationName(QStringLiteral("Zunkera"));
    installQtTranslations(QLocale());
    // Icons are converted for the window system when they are set on a shown
    // window: the first window comes up first and takes its icon from the loop.
    QTimer::singleShot(0, &app, [] {
        // As in the menu: the 32 px drawing for small sizes, the 256 px one above.
        QIcon icon(QStringLiteral(":/airplane-icon.png"));
        icon.addFile(QStringLiteral(":/zunkera.png"));
        QApplication::setWindowIcon(icon);
    });
    Fonts::installFontSubstitutes();
    // A zoom too large for this screen gives way to the largest that fits;
    // the screen is measured only then, before any window.
    if (scale == remembered && scale != DisplayScale::Normal) {
        const int fitting = DisplayScale::largestFitting(ZoomFit::roomAtStart(scale));
        if (fitting < scale)
            DisplayScale::restartAt(fitting, scale, argv);
    }

    RealServices services;
    Program program(services.services);
    program.app.ScaleAtStart = scale;
    if (scale != remembered)
        QTimer::singleShot(0, &app, [&services, remembered, scale] {
            trap(services.services, nullptr, [&] {
                if (DisplayScale::firstFallback(remembered, scale))
                    MsgBox(
                        services.services, nullptr,
                        QStringLiteral("表示倍率%1%ではウィンドウがこの画面に入らないので、%2%で表示します。")
                            .arg(remembered)
                            .arg(scale),
                        MsgButtons::Ok, MsgIcon::Information, AppTitle);
            });
        });
    modJapan::Main(program);
    return 0;
}
