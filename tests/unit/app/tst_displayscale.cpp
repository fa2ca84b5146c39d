// The zoom of every window: what is remembered and what Qt is given at start.
#include "app/DisplayScale.h"
#include "app/Settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// init gives each test an empty settings scope, so a zoom saved by one test never reaches the
// next.
class TestDisplayScale : public QObject
{
    Q_OBJECT

  private slots:
    void init()
    {
        // Resetting the pointer destroys the previous temporary directory together with whatever
        // was saved in it.
        m_settings.reset(new QTemporaryDir);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings->path());
#ifdef Q_OS_WIN
        // The registry has no folder to move: what the game keeps there is cleared.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TheKestora")).clear();
#endif
    }

    void factorOverTheEnvironment_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<QByteArray>("factor");
        // The zoom is multiplied with a usable environment factor: 150 over 2 gives 3 and 125 over
        // 1.2 gives 1.5. At 100 the environment's own value comes back unchanged, and unreadable,
        // zero or negative values are ignored.
        QTest::newRow("100: nothing set") << 100 << QByteArray() << QByteArray();
        QTest::newRow("100: the desktop's own kept") << 100 << QByteArray("2") << QByteArray("2");
        QTest::newRow("125") << 125 << QByteArray() << QByteArray("1.25");
        QTest::newRow("150") << 150 << QByteArray() << QByteArray("1.5");
        QTest::newRow("200") << 200 << QByteArray() << QByteArray("2");
        QTest::newRow("150 over 2") << 150 << QByteArray("2") << QByteArray("3");
        QTest::newRow("125 over 1.2") << 125 << QByteArray("1.2") << QByteArray("1.5");
        QTest::newRow("unreadable one ignored") << 150 << QByteArray("big") << QByteArray("1.5");
        QTest::newRow("zero ignored") << 200 << QByteArray("0") << QByteArray("2");
        QTest::newRow("negative ignored") << 200 << QByteArray("-1") << QByteArray("2");
    }

    void factorOverTheEnvironment()
    {
        QFETCH(int, percent);
        QFETCH(QByteArray, environment);
        QFETCH(QByteArray, factor);
        QCOMPARE(DisplayScale::scaleFactor(percent, environment), factor);
    }

    void rememberedChoice_data()
    {
        QTest::addColumn<QString>("stored"); // null: nothing stored
        QTest::addColumn<int>("percent");
        QTest::newRow("nothing stored") << QString() << 100;
        QTest::newRow("125") << "125" << 125;
        QTest::newRow("150") << "150" << 150;
        QTest::newRow("200") << "200" << 200;
        // Stored text that is no choice, such as 175, 1000 or 150%, falls back to 100.
        QTest::newRow("not a choice") << "175" << 100;
        QTest::newRow("too large") << "1000" << 100;
        QTest::newRow("not a number") << "150%" << 100;
        QTest::newRow("empty") << "" << 100;
    }

    void rememberedChoice()
    {
        QFETCH(QString, stored);
        QFETCH(int, percent);
        // A null row stores no key at all, unlike the empty row, which stores an empty string.
        if (!stored.isNull())
            SaveSetting(QStringLiteral("TheKestora"), QStringLiteral("Startup"), QStringLiteral("scale"),
                        stored);
        QCOMPARE(DisplayScale::saved(), percent);
    }

    void savedChoiceIsKeptBesideTheName()
    {
        DisplayScale::save(150);
        // The choice sits under Startup/scale in the TheKestora settings, the same place
        // SaveSetting writes to.
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TheKestora"));
        QCOMPARE(store.value(QStringLiteral("Startup/scale")).toString(), QStringLiteral("150"));
        QCOMPARE(DisplayScale::saved(), 150);
    }

    void appliedBeforeStart()
    {
        // The test changes QT_SCALE_FACTOR in this process, so the earlier value, or its absence,
        // is put back at the end.
        const QByteArray before = qgetenv("QT_SCALE_FACTOR");
        const bool wasSet = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");

        // The default leaves Qt exactly as it was.
        qunsetenv("QT_SCALE_FACTOR");
        QCOMPARE(DisplayScale::applyBeforeStart(), 100);
        QVERIFY(!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));

        // A saved 150 with no factor set puts 1.5 into QT_SCALE_FACTOR.
        DisplayScale::save(150);
        QCOMPARE(DisplayScale::applyBeforeStart(), 150);
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("1.5"));

        // With the desktop's 2 already present, 125 multiplies it: 2 × 1.25 = 2.5.
        qputenv("QT_SCALE_FACTOR", "2");
        DisplayScale::save(125);
        QCOMPARE(DisplayScale::applyBeforeStart(), 125);
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2.5"));

        if (wasSet)
            qputenv("QT_SCALE_FACTOR", before);
        else
            qunsetenv("QT_SCALE_FACTOR");
    }

    // The main window is 1028 x 557 at 100 %; a window manager adds a title bar.
    void largestThatFits_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<double>("desktopScale");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QList<int>>("fitting");
        QTest::addColumn<int>("largest");
        // At 125 the window is 1285 × 696, inside 1366 × 768; at 150 it is 1542 wide and does not
        // fit.
        QTest::newRow("1366 x 768") << QSize(1366, 768) << 1.0 << QSize() << QList<int>{100, 125} << 125;
        // The 32-pixel title bar pushes 125 past the 728 free rows, leaving only 100.
        QTest::newRow("1366 x 728, a panel and a title bar")
            << QSize(1366, 728) << 1.0 << QSize(0, 32) << QList<int>{100} << 100;
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 1.0 << QSize() << QList<int>{100, 125, 150}
                                     << 150;
        // 200 needs exactly 1028 × 2 by 557 × 2, that is 2056 × 1114, so equal room fits and one
        // pixel less does not.
        QTest::newRow("2056 x 1114 exactly")
            << QSize(2056, 1114) << 1.0 << QSize() << QList<int>{100, 125, 150, 200} << 200;
        QTest::newRow("a pixel narrower")
            << QSize(2055, 1114) << 1.0 << QSize() << QList<int>{100, 125, 150} << 150;
        // With a desktop scale of 2, 200 would need 1028 × 2 × 2 = 4112 pixels across, more than
        // 3840, while 150 needs 3084.
        QTest::newRow("3840 x 2160 at scale 2")
            << QSize(3840, 2160) << 2.0 << QSize() << QList<int>{100, 125, 150} << 150;
        QTest::newRow("3840 x 2160 at scale 1")
            << QSize(3840, 2160) << 1.0 << QSize() << QList<int>{100, 125, 150, 200} << 200;
        // When nothing fits, largestFitting still answers 100.
        QTest::newRow("too small for any") << QSize(800, 600) << 1.0 << QSize() << QList<int>{} << 100;
    }

    void largestThatFits()
    {
        QFETCH(QSize, available);
        QFETCH(double, desktopScale);
        QFETCH(QSize, frame);
        QFETCH(QList<int>, fitting);
        QFETCH(int, largest);
        DisplayScale::Room room;
        room.window = QSize(1028, 557);
        // Rows without a frame give an invalid QSize, which is taken here as 0 × 0.
        room.frame = frame.isValid() ? frame : QSize(0, 0);
        room.available = available;
        room.desktopScale = desktopScale;
        QList<int> fits;
        // Choices are tried in their listed order, so fits keeps that order for the comparison.
        for (int percent : DisplayScale::Choices)
            if (DisplayScale::fits(percent, room))
                fits << percent;
        QCOMPARE(fits, fitting);
        QCOMPARE(DisplayScale::largestFitting(room), largest);
    }

    // A restart at a smaller zoom goes back to the desktop's own factor and
    // puts the smaller zoom over it, for that start only.
    void restartAtASmallerZoom()
    {
        const QByteArray before = qgetenv("QT_SCALE_FACTOR");
        const bool wasSet = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
        // Desktop factor 2 with a saved 200 gives 4, and remembered also reports the saved 200.
        qputenv("QT_SCALE_FACTOR", "2");
        DisplayScale::save(200);
        int remembered = 0;
        QCOMPARE(DisplayScale::applyBeforeStart(&remembered), 200);
        QCOMPARE(remembered, 200);
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("4"));

        // prepareRestart(150, 200) puts back the desktop's own 2. The next start then applies 150
        // over it, giving 3, while the saved choice stays 200.
        DisplayScale::prepareRestart(150, 200);
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
        QCOMPARE(DisplayScale::applyBeforeStart(&remembered), 150);
        QCOMPARE(remembered, 200);
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("3"));
        QCOMPARE(DisplayScale::saved(), 200);

        // The next start is at the remembered zoom again; from a desktop of
        // its own scale 1 the factor goes away.
        qunsetenv("QT_SCALE_FACTOR");
        QCOMPARE(DisplayScale::applyBeforeStart(&remembered), 200);
        // From a desktop scale of 1, a restart at 100 leaves QT_SCALE_FACTOR unset instead of
        // setting it to 1.
        DisplayScale::prepareRestart(100, 200);
        QVERIFY(!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
        QCOMPARE(DisplayScale::applyBeforeStart(&remembered), 100);
        QVERIFY(!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));

        // Never a larger one than remembered, nor one that is no choice.
        for (const char *asked : {"200", "175", "x"}) {
            DisplayScale::save(150);
            // ZUNKERA_ZOOM asks for a restart zoom. 200 lies above the saved 150, while 175 and x
            // are no choices, so each start stays at 150 and the variable is removed.
            qputenv("ZUNKERA_ZOOM", asked);
            QCOMPARE(DisplayScale::applyBeforeStart(&remembered), 150);
            QVERIFY(!qEnvironmentVariableIsSet("ZUNKERA_ZOOM"));
        }

        if (wasSet)
            qputenv("QT_SCALE_FACTOR", before);
        else
            qunsetenv("QT_SCALE_FACTOR");
    }

    void fallbackToldOnce()
    {
        // Saving a zoom resets what firstFallback remembers; each new pair of saved and fallback
        // zoom counts as news once.
        DisplayScale::save(200);
        QVERIFY(DisplayScale::firstFallback(200, 150));
        QVERIFY(!DisplayScale::firstFallback(200, 150));
        // Another screen, another fallback: told again.
        QVERIFY(DisplayScale::firstFallback(200, 125));
        QVERIFY(!DisplayScale::firstFallback(200, 125));
        // A zoom chosen anew makes a later fallback news again.
        DisplayScale::save(200);
        QVERIFY(DisplayScale::firstFallback(200, 125));
    }

  private:
    std::unique_ptr<QTemporaryDir> m_settings;
};

QTEST_GUILESS_MAIN(TestDisplayScale)
#include "tst_displayscale.moc"
