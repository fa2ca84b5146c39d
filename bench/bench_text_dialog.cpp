// A second yardstick for start-up time: a bare Qt dialog with the name
// dialog's title, controls and texts in the same face. It pays what any window
// with text pays before it is shown (the font configuration, the font, the
// accessibility bus), which the minimal window does not.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QDialog window;
    window.setWindowTitle(QStringLiteral("ログイン"));
    window.setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    window.setFixedSize(250, 155);
    (new QLabel(QStringLiteral("名　前:"), &window))->setGeometry(7, 10, 72, 18);
    (new QLineEdit(&window))->setGeometry(86, 8, 155, 23);
    (new QCheckBox(QStringLiteral("名前を保存"), &window))->setGeometry(12, 72, 102, 19);
    (new QPushButton(QStringLiteral("OK"), &window))->setGeometry(42, 124, 76, 26);
    (new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), &window))->setGeometry(150, 124, 76, 26);
    window.show();
    return app.exec();
}
