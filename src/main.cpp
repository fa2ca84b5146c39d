#include "app/Program.h"
#include "app/modJapan.h"
#include "ui/Fonts.h"
#include "ui/RealServices.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zunkera"));
    // As in the menu: the 32 px drawing for small sizes, the 256 px one above.
    QIcon icon(QStringLiteral(":/airplane-icon.png"));
    icon.addFile(QStringLiteral(":/zunkera.png"));
    QApplication::setWindowIcon(icon);
    Fonts::installFontSubstitutes();

    RealServices services;
    Program program(services.services);
    modJapan::Main(program);
    return 0;
}
