// 表示倍率 offers only the zooms at which the main window fits the screen it
// stands on: a laptop's 1366 x 768, a desktop's 1920 x 1080, and a 4K screen
// whose desktop already draws everything twice as large.
#include "FakeScreens.h"
#include "GameFixture.h"
#include "ui/FrmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWindow>
#include <QtTest>

namespace {

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

} // namespace

class ZoomChoicesTest : public QObject
{
    Q_OBJECT

  private slots:
    void greyedWhereTheWindowDoesNotFit_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QList<int>>("offered");
        QTest::newRow("1366 x 768") << "Laptop" << QList<int>{100, 125};
        QTest::newRow("1920 x 1080") << "Desktop" << QList<int>{100, 125, 150};
        // 3840 x 2160 pixels at the desktop's scale of 2: 200 % would be 4,112 wide.
        QTest::newRow("3840 x 2160 at scale 2") << "4K" << QList<int>{100, 125, 150};
    }

    void greyedWhereTheWindowDoesNotFit()
    {
        QFETCH(QString, screen);
        QFETCH(QList<int>, offered);
        GameFixture game;
        FrmMain &m = game.main;
        QScreen *target = screenNamed(screen);
        QVERIFY(target);
        m.windowHandle()->setScreen(target);
        m.move(target->geometry().topLeft());
        QTRY_COMPARE(m.screen(), target);

        // The 200 % the player chose elsewhere stays ticked, greyed or not.
        m.scaleChoice(200)->setChecked(true);
        m.mnuScale->popup(target->geometry().center());
        QList<int> enabled;
        for (QAction *entry : m.scaleChoices->actions()) {
            const int percent = entry->data().toInt();
            if (entry->isEnabled()) {
                enabled << percent;
                QCOMPARE(entry->toolTip(), entry->text()); // no reason of its own
            } else {
                QCOMPARE(entry->toolTip(),
                         QStringLiteral("%1%ではウィンドウがこの画面に入りません").arg(percent));
            }
        }
        m.mnuScale->hide();
        QCOMPARE(enabled, offered);
        QVERIFY(m.scaleChoice(200)->isChecked());
        // What is offered fits: the same window drawn at that zoom.
        const QSize available = target->availableGeometry().size() * target->devicePixelRatio();
        const QSize window = m.frameGeometry().size() * target->devicePixelRatio();
        QVERIFY(available.width() >= window.width() * offered.last() / 100);
        QVERIFY(available.height() >= window.height() * offered.last() / 100);
    }
};

int main(int argc, char *argv[])
{
    return runOnFakeScreens<ZoomChoicesTest>("screens/three-desktops.json", argc, argv);
}

#include "tst_zoomchoices.moc"
