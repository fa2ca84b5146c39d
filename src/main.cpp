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
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/airplane-icon.png")));
    Fonts::installFontSubstitutes();

    RealServices services;
    Program program(services.services);
    modJapan::Main(program);
    return 0;
}
