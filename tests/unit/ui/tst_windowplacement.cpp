// Where windows and the start panel stand on screens of every common width.
#include "ui/WindowPlacement.h"

#include <QtTest>

class TestWindowPlacement : public QObject
{
    Q_OBJECT

  private slots:
    void windowCentredByItsFrame_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<int>("top");
        QTest::addColumn<QPoint>("expected");
        // The main window with a window manager's frame: 1034 x 599.
        const QSize main(1034, 599);
        // The expected points follow x = screen left + (screen width − frame width) / 2, rounded
        // down, and y = screen top + top. For example, 1280 gives (1280 − 1034) / 2 = 123, and
        // "below the top" gives (1280 − 487) / 2 = 396.5, so 396. A frame wider than the screen
        // gets the screen's left edge.
        QTest::newRow("1024 too narrow: left edge on the screen")
            << QRect(0, 0, 1024, 768) << main << 0 << QPoint(0, 0);
        QTest::newRow("1280") << QRect(0, 0, 1280, 800) << main << 0 << QPoint(123, 0);
        QTest::newRow("1366") << QRect(0, 0, 1366, 768) << main << 0 << QPoint(166, 0);
        QTest::newRow("1920") << QRect(0, 0, 1920, 1080) << main << 0 << QPoint(443, 0);
        QTest::newRow("exactly as wide") << QRect(0, 0, 1034, 768) << main << 0 << QPoint(0, 0);
        QTest::newRow("second screen") << QRect(1920, 0, 1280, 1024) << main << 0 << QPoint(2043, 0);
        QTest::newRow("below the top") << QRect(0, 0, 1280, 1024) << QSize(487, 578) << 33 << QPoint(396, 33);
        QTest::newRow("screen not at the top")
            << QRect(0, 200, 1280, 1024) << QSize(250, 100) << 80 << QPoint(515, 280);
    }

    void windowCentredByItsFrame()
    {
        QFETCH(QRect, screen);
        QFETCH(QSize, frame);
        QFETCH(int, top);
        QFETCH(QPoint, expected);
        const QPoint at = WindowPlacement::centred(screen, frame, top);
        QCOMPARE(at, expected);
        // Only where the frame fits is its top row required to lie wholly on the screen; at 1024
        // the frame is wider than the screen.
        if (frame.width() <= screen.width())
            QVERIFY(screen.contains(QRect(at, QSize(frame.width(), 1))));
    }

    // A window as tall as the screen stays on its available area: below the
    // top where there is room, risen where there is not.
    void tallWindowKeptOnTheAvailableArea_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1920, 1080);
        // x is always (1920 − 1000) / 2 = 460. The y values match max(area top, min(33, area
        // bottom − frame height)). For example, "risen" gives 1080 − 1060 = 20, "risen above a
        // bottom panel" gives 1040 − 1030 = 10, and an area starting at 40 gives 40.
        QTest::newRow("room below the top") << screen << QSize(1000, 900) << QPoint(460, 33);
        QTest::newRow("exactly the room") << screen << QSize(1000, 1047) << QPoint(460, 33);
        QTest::newRow("risen") << screen << QSize(1000, 1060) << QPoint(460, 20);
        QTest::newRow("risen above a bottom panel")
            << QRect(0, 0, 1920, 1040) << QSize(1000, 1030) << QPoint(460, 10);
        QTest::newRow("below a top panel") << QRect(0, 40, 1920, 1040) << QSize(1000, 600) << QPoint(460, 40);
        QTest::newRow("taller than the area: its top on it")
            << QRect(0, 40, 1920, 1040) << QSize(1000, 1200) << QPoint(460, 40);
    }

    void tallWindowKeptOnTheAvailableArea()
    {
        QFETCH(QRect, available);
        QFETCH(QSize, frame);
        QFETCH(QPoint, expected);
        // The whole screen and its available area are passed separately, with 33 as the wanted
        // top.
        QCOMPARE(WindowPlacement::centredWithin(QRect(0, 0, 1920, 1080), available, frame, 33), expected);
    }

    // The start panel (5565 twips wide) in the client area (15420 twips), by
    // the screen width as the load handler computes it.
    void startPanelKeptInTheClientArea_data()
    {
        QTest::addColumn<int>("screenPixels");
        QTest::addColumn<int>("left");
        // The starting left is (pixels × 15 − 5565) / 2, for example (15360 − 5565) / 2 = 4897 at
        // 1024. It is kept while the panel lies in 0…15420, as at 1685, where 9855 + 5565 = 15420
        // exactly. Otherwise the panel is centred at (15420 − 5565) / 2 = 4927. At 300 pixels, the
        // start of −532 is centred too.
        QTest::newRow("1024") << 1024 << 4897;
        QTest::newRow("1280") << 1280 << 6817;
        QTest::newRow("1366") << 1366 << 7462;
        QTest::newRow("1685: right edge on the client's") << 1685 << 9855;
        QTest::newRow("1686: one twip beyond, centred") << 1686 << 4927;
        QTest::newRow("1920: partly beyond, centred") << 1920 << 4927;
        QTest::newRow("2560: wholly beyond, centred") << 2560 << 4927;
        QTest::newRow("371: at the left edge") << 371 << 0;
        QTest::newRow("300: left of the client, centred") << 300 << 4927;
    }

    void startPanelKeptInTheClientArea()
    {
        QFETCH(int, screenPixels);
        QFETCH(int, left);
        // Integer division truncates, so an odd difference loses its half twip.
        QCOMPARE(WindowPlacement::keepInside((screenPixels * 15 - 5565) / 2, 5565, 15420), left);
    }
};

// Only geometry is computed, so no application object is made.
QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
