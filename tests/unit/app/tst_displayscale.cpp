// The zoom of every window: what is remembered and what Qt is given at start.
#include "app/DisplayScale.h"
#include "app/Settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestDisplayScale : public QObject
{
    Q_OBJECT

  private slots:
    void init()
    {
        m_settings.reset(new QTemporaryDir);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings->path());
    }

    void factorOverTheEnvironment_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<QByteArray>("factor");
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
        QTest::newRow("not a choice") << "175" << 100;
        QTest::newRow("too large") << "1000" << 100;
        QTest::newRow("not a number") << "150%" << 100;
        QTest::newRow("empty") << "" << 100;
    }

    void rememberedChoice()
    {
        QFETCH(QString, stored);
        QFETCH(int, percent);
        if (!stored.isNull())
            SaveSetting(QStringLiteral("TheKestora"), QStringLiteral("Startup"), QStringLiteral("scale"),
                        stored);
        QCOMPARE(DisplayScale::saved(), percent);
    }

    void savedChoiceIsKeptBesideTheName()
    {
        DisplayScale::save(150);
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TheKestora"));
        QCOMPARE(store.value(QStringLiteral("Startup/scale")).toString(), QStringLiteral("150"));
        QCOMPARE(DisplayScale::saved(), 150);
    }

    void appliedBeforeStart()
    {
        const QByteArray before = qgetenv("QT_SCALE_FACTOR");
        const bool wasSet = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");

        // The default leaves Qt exactly as it was.
        qunsetenv("QT_SCALE_FACTOR");
        QCOMPARE(DisplayScale::applyBeforeStart(), 100);
        QVERIFY(!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));

        DisplayScale::save(150);
        QCOMPARE(DisplayScale::applyBeforeStart(), 150);
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("1.5"));

        qputenv("QT_SCALE_FACTOR", "2");
        DisplayScale::save(125);
        QCOMPARE(DisplayScale::applyBeforeStart(), 125);
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2.5"));

        if (wasSet)
            qputenv("QT_SCALE_FACTOR", before);
        else
            qunsetenv("QT_SCALE_FACTOR");
    }

  private:
    std::unique_ptr<QTemporaryDir> m_settings;
};

QTEST_GUILESS_MAIN(TestDisplayScale)
#include "tst_displayscale.moc"
