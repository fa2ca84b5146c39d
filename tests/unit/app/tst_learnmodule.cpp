/*
 * Checks that the learning windows come from a library loaded at run time. With the module folder
 * set to the built modules, the library is absent until a learning menu action fires, and one
 * window is then reused across modes. With an empty folder, a learning action gives one message
 * naming the library and no window, and a normal game still runs. Each test sets the folder before
 * building the GameFixture, and cleanup resets it afterwards.
 */
#include "GameFixture.h"
#include "app/Modules.h"
#include "ui/FrmMain.h"
#include "ui/LearnModule.h"

#include <QAction>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QFile>
#endif

namespace {

// Whether the learning module is loaded into the process.
bool learnModuleLoaded()
{
#ifdef Q_OS_WIN
    // On Windows the library is looked up by file name among the modules already in the process; a
    // null handle means it is not loaded.
    return GetModuleHandleW(L"zunkera-learn.dll") != nullptr;
#else
    // Elsewhere the process's memory map lists every mapped shared object by path, so the
    // library's file name appearing there means it has been loaded.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/zunkera-learn.so");
#endif
}

} // namespace

// The learning windows come from their module, as the program loads it.
class TestLearnModule : public QObject
{
    Q_OBJECT

  private slots:
    // Resetting the folder after every test keeps one test's module folder from carrying into the
    // next.
    void cleanup() { Modules::setFolder(QString()); }
    void windowsComeFromTheModuleOnFirstUse();
    void withoutTheModuleTheMenuSaysWhy();
};

void TestLearnModule::windowsComeFromTheModuleOnFirstUse()
{
    Modules::setFolder(QStringLiteral(ZUNKERA_PROGRAM_DIR "/modules"));
    GameFixture game;
    // This is checked after the main window is built and before any menu use, so the load seen
    // below can only come from the trigger.
    QVERIFY(!learnModuleLoaded());
    game.main.mnuLearnFind->trigger();
    QVERIFY(learnModuleLoaded());
    // Any message here would be a load or open failure, and joining them into the failure text
    // shows which one.
    QVERIFY2(game.messages().isEmpty(), qPrintable(game.messages().join('\n')));
    LearnWindowApi *window = learnWindow(game.main);
    QVERIFY(window);
    QWidget *widget = window->widget();
    QVERIFY(widget->isVisible());
    QCOMPARE(widget->metaObject()->className(), "LearnWindow");
    QCOMPARE(widget->windowTitle(), QStringLiteral("学習　福島県　地図で探す"));
    // The round begins with the program's own cue.
    auto *start = widget->findChild<QWidget *>(QStringLiteral("cmdStart"));
    QVERIFY(start);
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY2(game.sounds().contains(QStringLiteral("MMCstart play")), qPrintable(game.sounds().join('\n')));

    // Another mode takes the same window.
    game.main.mnuLearnExplore->trigger();
    // The same pointer shows the second mode reused the open window instead of making another.
    QCOMPARE(learnWindow(game.main), window);
    QCOMPARE(widget->windowTitle(), QStringLiteral("学習　福島県　地図で学ぶ"));
}

void TestLearnModule::withoutTheModuleTheMenuSaysWhy()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Modules::setFolder(folder.path());
    GameFixture game;
    game.main.mnuLearnReading->trigger();
    // Exactly one message is expected, and it must name the library so the cause is visible.
    QCOMPARE(game.messages().size(), 1);
    QVERIFY2(game.messages()[0].startsWith(QStringLiteral("学習のウィンドウを開けません。")) &&
                 game.messages()[0].contains(QLatin1String("zunkera-learn")),
             qPrintable(game.messages()[0]));
    QVERIFY(!learnWindow(game.main));
    // The game itself is untouched.
    game.start(0);
    game.playNormal();
    QVERIFY(game.logText().startsWith(QStringLiteral("\r\nたろう\t")));
}

QTEST_MAIN(TestLearnModule)
#include "tst_learnmodule.moc"
