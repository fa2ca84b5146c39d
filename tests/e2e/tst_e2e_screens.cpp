#include "Desktop.h"
#include "MapCheck.h"
#include "Player.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QtTest>

namespace {

// A player whose name is remembered (Enter alone passes the name dialog) and
// who chose this zoom.
void rememberNameAndZoom(Desktop &desktop, const QString &percent)
{
    QSettings settings(desktop.settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Startup/chkname"), QStringLiteral("true"));
    settings.setValue(QStringLiteral("Startup/txtname"), QStringLiteral("taro"));
    settings.setValue(QStringLiteral("Startup/scale"), percent);
}

QByteArray where(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toUtf8();
}

} // namespace

// The game on the common screens of today, under a window manager: the whole
// main window with its title bar, the start panel inside it, and a game that
// starts with marker 1 blinking where it belongs. Each screen has a display
// of its own; a case ends with the program killed, as the log is not its subject.
class TestE2eScreens : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void playableOnEveryScreen_data();
    void playableOnEveryScreen();
    void zoomedWindowsOnTheScreen();
    void zoomTooLargeGivesWayOnce();

  private:
    QImage m_shot;
};

void TestE2eScreens::initTestCase()
{
    const QStringList missing = Desktop::missingTools({"import"});
    if (!missing.isEmpty())
        QSKIP(qPrintable("missing tools for end-to-end tests: " + missing.join(' ')));
}

void TestE2eScreens::cleanup()
{
    if (QTest::currentTestFailed() && !m_shot.isNull())
        m_shot.save(QDir::temp().filePath(
            QStringLiteral("zunkera-e2e-screen-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));
    m_shot = QImage();
}

void TestE2eScreens::playableOnEveryScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("scale");
    QTest::newRow("1024x768") << QSize(1024, 768) << 1;
    QTest::newRow("1280x800") << QSize(1280, 800) << 1;
    QTest::newRow("1366x768") << QSize(1366, 768) << 1;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 1;
    QTest::newRow("2560x1440") << QSize(2560, 1440) << 1;
    QTest::newRow("3840x2160 at scale 2") << QSize(3840, 2160) << 2;
}

void TestE2eScreens::playableOnEveryScreen()
{
    QFETCH(QSize, screen);
    QFETCH(int, scale);
    Desktop desktop(screen, scale);
    Player player(desktop);
    QVERIFY2(desktop.start(), desktop.error());
    if (!player.startAndLogIn(QStringLiteral("taro"))) {
        const QString why = QString::fromUtf8(player.error());
        m_shot = desktop.screenshot();
        QFAIL(qPrintable(
            why +
            QStringLiteral("; program %1, its output: ").arg(desktop.isRunning() ? "running" : "ended") +
            desktop.programOutput()));
    }
    const QString main = player.mainWindow();

    // The name dialog stands 1500 twips below the top, centred by its frame.
    const QRect login = player.loginFrame();
    QCOMPARE(login.top(), 1500 / 15 * scale);
    QVERIFY2(qAbs(login.center().x() - (screen.width() - 1) / 2) <= scale,
             qPrintable(QStringLiteral("name dialog from %1 to %2").arg(login.left()).arg(login.right())));

    // The title bar on the screen, the whole window on it where it fits and
    // centred, else at the left edge.
    const QRect frame = desktop.frame(main);
    const QRect window = desktop.geometry(main);
    const QString where = QStringLiteral("frame %1,%2 %3x%4")
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height());
    QVERIFY2(frame.top() < window.top(), qPrintable("no title bar: " + where));
    QVERIFY2(frame.top() == 0, qPrintable(where));
    QVERIFY2(frame.bottom() < screen.height(), qPrintable(where));
    if (frame.width() <= screen.width()) {
        QVERIFY2(frame.left() >= 0 && frame.right() < screen.width(), qPrintable(where));
        QVERIFY2(qAbs(frame.left() - (screen.width() - frame.width()) / 2) <= 1, qPrintable(where));
    } else {
        QVERIFY2(frame.left() == 0, qPrintable(where));
    }

    // The start panel is inside the client area where the player can reach
    // it: random order and OK, clicked at their places, start a game.
    const QRect panel(startPanelLeft(screen.width() / scale) / 15, 1700 / 15, 5565 / 15, 4140 / 15);
    QVERIFY2(QRect(0, 0, 15420 / 15, Place::MainClientHeight).contains(panel),
             qPrintable(QStringLiteral("start panel at %1").arg(panel.x())));
    const int logicalWidth = screen.width() / scale;
    QVERIFY2(player.clickMain(Place::randomOption(logicalWidth)), desktop.error());
    QVERIFY2(player.clickMain(Place::startOk(logicalWidth)), desktop.error());
    QVERIFY2(player.waitForCaption(QStringLiteral("市区町村名問題ランダムモード")), player.error());
    const QImage shot = desktop.screenshot();
    QVERIFY2(!shot.isNull(), desktop.error());
    m_shot = shot;

    // The map at the screen's own resolution.
    const QPoint origin = player.clientOrigin();
    const QString picture = desktop.file(scale == 2 ? "kestoraken@2x.jpg" : "kestoraken.jpg");
    const QString map = checkMapPicture(shot, origin, QImage(picture), scale);
    QVERIFY2(map.isEmpty(), qPrintable(map));

    // The first question of a random game is marker 1: it blinks at its place.
    const QRect spot(origin + markerCentre(1) * scale - QPoint(1, 1), QSize(3, 3));
    bool shown = false, hidden = false;
    QElapsedTimer timer;
    timer.start();
    while (!(shown && hidden) && timer.elapsed() < 10000) {
        const QImage seen = desktop.screenshot(spot);
        QVERIFY2(!seen.isNull(), desktop.error());
        bool blue = true;
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x)
                blue = blue && nearColour(seen.pixel(x, y), markerFill(1));
        (blue ? shown : hidden) = true;
        QTest::qWait(40 + int(timer.elapsed() % 70));
    }
    QVERIFY2(shown, "marker 1 never showed at its place");
    QVERIFY2(hidden, "marker 1 did not blink");
    desktop.kill();
}

// A player on 1920 x 1080 who chose 150 %: the program starts at that zoom,
// and the main and record windows stand wholly on the screen, frames included.
void TestE2eScreens::zoomedWindowsOnTheScreen()
{
    const QRect screen(0, 0, 1920, 1080);
    Desktop desktop(screen.size());
    QVERIFY2(desktop.start(), desktop.error());
    rememberNameAndZoom(desktop, QStringLiteral("150"));
    QVERIFY2(desktop.launch(), desktop.error());
    const QString login = desktop.waitForWindow(QStringLiteral("ログイン"));
    QVERIFY2(!login.isEmpty() && desktop.focus(login), desktop.error());
    QVERIFY2(desktop.key(QStringLiteral("Return")) && desktop.waitUntilGone(login), desktop.error());
    const QString main = desktop.waitForWindow(QStringLiteral("Zunkera"));
    QVERIFY2(!main.isEmpty(), desktop.error());
    m_shot = desktop.screenshot();

    // The client area of 1028 pixels drawn 1.5 times as wide.
    const QRect window = desktop.geometry(main);
    QVERIFY2(qAbs(window.width() - 1542) <= 1, where(window).constData());
    const QRect frame = desktop.frame(main);
    QVERIFY2(screen.contains(frame), where(frame).constData());

    QVERIFY2(desktop.focus(main) && desktop.key(QStringLiteral("F5")), desktop.error());
    const QString record = desktop.waitForWindow(QStringLiteral("苦手分析"));
    QVERIFY2(!record.isEmpty(), desktop.error());
    // Its frame arrives with the window manager's first move, and the window is placed again by it.
    QTRY_VERIFY_WITH_TIMEOUT(screen.contains(desktop.frame(record)), 5000);
    m_shot = desktop.screenshot();
    const QRect recordFrame = desktop.frame(record);
    QVERIFY2(recordFrame.height() > screen.height() * 3 / 4, where(recordFrame).constData());
    desktop.kill();
}

// A player who chose 200 % on a large screen starts on a laptop's 1366 x 768:
// the program starts at 125 %, the largest zoom whose window fits, says so
// the first time, and only the first time; 200 % stays remembered.
void TestE2eScreens::zoomTooLargeGivesWayOnce()
{
    const QRect screen(0, 0, 1366, 768);
    Desktop desktop(screen.size());
    QVERIFY2(desktop.start(), desktop.error());
    rememberNameAndZoom(desktop, QStringLiteral("200"));
    for (const bool first : {true, false}) {
        QVERIFY2(desktop.launch(), desktop.error());
        const QString login = desktop.waitForWindow(QStringLiteral("ログイン"));
        QVERIFY2(!login.isEmpty(), desktop.error());
        if (first) {
            const QString told = desktop.waitForWindow(QStringLiteral("Zunkera"), 5000);
            QVERIFY2(!told.isEmpty(), desktop.error());
            m_shot = desktop.screenshot();
            QVERIFY2(desktop.focus(told) && desktop.key(QStringLiteral("Return")) &&
                         desktop.waitUntilGone(told),
                     desktop.error());
        } else {
            QTest::qWait(1000);
            QVERIFY(desktop.windows(QStringLiteral("Zunkera")).isEmpty());
        }
        QVERIFY2(desktop.focus(login) && desktop.key(QStringLiteral("Return")) &&
                     desktop.waitUntilGone(login),
                 desktop.error());
        const QString main = desktop.waitForWindow(QStringLiteral("Zunkera"));
        QVERIFY2(!main.isEmpty(), desktop.error());
        m_shot = desktop.screenshot();
        // The client area of 1028 pixels at 125 %, the whole frame on the screen.
        const QRect window = desktop.geometry(main);
        QVERIFY2(qAbs(window.width() - 1285) <= 1, where(window).constData());
        const QRect frame = desktop.frame(main);
        QVERIFY2(screen.contains(frame), where(frame).constData());
        desktop.kill();
        QSettings settings(desktop.settingsFile(), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("Startup/scale")).toString(), QStringLiteral("200"));
    }
}

QTEST_GUILESS_MAIN(TestE2eScreens)
#include "tst_e2e_screens.moc"
