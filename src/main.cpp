#include "app/DisplayScale.h"
#include "app/Program.h"
#include "app/QtTranslations.h"
#include "app/modJapan.h"
#include "ui/Fonts.h"
#include "ui/RealServices.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QTimer>

int main(int argc, char *argv[])
{
    // Qt takes the scale of every window only as the application is made.
    const int scale = DisplayScale::applyBeforeStart();
    // Reading the system's font configuration takes milliseconds: it is read
    // while the application connects to the display.
    Fonts::ConfigurationLoader fonts;
    QApplication app(argc, argv);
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

    RealServices services;
    Program program(services.services);
    program.app.ScaleAtStart = scale;
    modJapan::Main(program);
    return 0;
}
