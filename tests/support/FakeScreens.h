#pragma once

#include <QApplication>
#include <QtTest>

// Windows laid out on the offscreen platform's screens described in a file
// of tests/data (sizes, pixel ratios), with no scale factor taken from the
// environment the tests run in.
inline void useFakeScreens(const char *configFile)
{
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + ZUNKERA_TEST_DATA "/" + configFile);
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

// The main() of a GUI test on such screens, at 96 dpi.
template <class Test> int runOnFakeScreens(const char *configFile, int argc, char *argv[])
{
    useFakeScreens(configFile);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
