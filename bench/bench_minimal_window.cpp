// The yardstick for start-up time: a minimal Qt program that shows one small
// window with the same title as the game's first window.
#include <QApplication>
#include <QDialog>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QDialog window;
    window.setWindowTitle(QStringLiteral("ログイン"));
    window.resize(250, 155);
    window.show();
    return app.exec();
}
