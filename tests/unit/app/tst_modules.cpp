/*
 * Tests that optional libraries arrive only through Modules at run time. The program binary must
 * not link the sound, chart, audio server or network libraries at start. Sound commands must go
 * through a loaded sound module, while a missing or unloadable module gives exactly one warning
 * and silence. The miss chart must work from a folder with no modules. WarningLog installs a
 * handler that records Qt warnings into a shared list for its lifetime, and cleanup resets the
 * module folder after each test.
 */
#include "app/Modules.h"
#include "sound/SoundModule.h"
#include "ui/MissChart.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Shared by keepWarnings and the tests; each new WarningLog clears it, so it holds only warnings
// raised since then.
QStringList warnings;

// Only warnings are kept. Debug, info and critical messages are dropped here and are not passed on
// to the previous handler.
void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
}

// Collects the warnings given while it lives.
struct WarningLog
{
    WarningLog()
    {
        warnings.clear();
        // The previous handler is saved so the destructor can put it back when the log goes out of
        // scope.
        previous = qInstallMessageHandler(keepWarnings);
    }
    ~WarningLog() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

} // namespace

class TestModules : public QObject
{
    Q_OBJECT

  private slots:
    void cleanup();
    void theStartLoadsNeitherSoundNorChartLibraries();
    void soundPlaysThroughTheModule();
    void withoutTheSoundModuleTheGameIsSilent_data();
    void withoutTheSoundModuleTheGameIsSilent();
    void theChartNeedsNoModule();
};

void TestModules::cleanup()
{
    Modules::setFolder(QString());
}

void TestModules::theStartLoadsNeitherSoundNorChartLibraries()
{
    QProcess ldd;
    // ldd lists the shared libraries the dynamic loader resolves for the binary, which are the
    // ones loaded before main runs.
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(ZUNKERA_PROGRAM_DIR "/zunkera")});
    QVERIFY(ldd.waitForFinished(10000));
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    // Widgets must be listed, which shows the output is a real listing, so the absences checked
    // below mean something.
    QVERIFY2(libraries.contains(QLatin1String("libQt6Widgets")), qPrintable(libraries));
    // Each of these may arrive only later through a module. A substring match also catches names
    // carrying a version suffix.
    for (const char *late : {"libQt6Multimedia", "libQt6Charts", "libpulse", "libQt6Network"})
        QVERIFY2(!libraries.contains(QLatin1String(late)), late);
}

void TestModules::soundPlaysThroughTheModule()
{
    Modules::setFolder(QStringLiteral(ZUNKERA_PROGRAM_DIR "/modules"));
    WarningLog log;
    SoundModule sound;
    const QString file = QStringLiteral(ZUNKERA_PROGRAM_DIR "/good2.WAV");
    // A full run of commands, including a play after close, must never fall back to the silent
    // path.
    for (const char *command : {"Open", "play", "prev", "stop", "close", "play"})
        sound.command(QStringLiteral("MMCgood"), QLatin1String(command), file);
    // The silent path announces itself with a warning starting No sound, so its absence shows the
    // module loaded and took every command.
    QVERIFY2(!warnings.join('\n').contains(QLatin1String("No sound")), qPrintable(warnings.join('\n')));

    QString error;
    // Asks Modules for the factory symbol in the module named sound, typed as the declared
    // function; a null result leaves the reason in error.
    auto *create = Modules::entry<decltype(zunkeraSoundOutput)>(QStringLiteral("sound"), "zunkeraSoundOutput", &error);
    QVERIFY2(create, qPrintable(error));
    // The output made by the factory is owned here and deleted at scope end. A null output would
    // mean the module loaded but made nothing.
    std::unique_ptr<SoundOutput> output(create());
    QVERIFY(output);
}

void TestModules::withoutTheSoundModuleTheGameIsSilent_data()
{
    QTest::addColumn<QByteArray>("moduleFile"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    // These bytes are a sound file header, not a library, so the module file exists but cannot be
    // loaded.
    QTest::newRow("not a library") << QByteArray("RIFF....WAVEfmt ");
}

void TestModules::withoutTheSoundModuleTheGameIsSilent()
{
    QFETCH(QByteArray, moduleFile);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Only the non-empty row writes the file; the missing row leaves the folder empty.
    if (!moduleFile.isEmpty()) {
        QFile file(folder.filePath(QStringLiteral("zunkera-sound.so")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(moduleFile);
    }
    Modules::setFolder(folder.path());

    WarningLog log;
    SoundModule sound;
    const QString file = QStringLiteral(ZUNKERA_PROGRAM_DIR "/good2.WAV");
    for (const char *command : {"Open", "play", "stop", "close"})
        sound.command(QStringLiteral("MMCgood"), QLatin1String(command), file);
    // Said once, naming the module, however many commands follow.
    QCOMPARE(warnings.size(), 1);
    // The warning must start with the silent marker and name the module, so the player sees which
    // file is absent.
    QVERIFY2(warnings[0].startsWith(QLatin1String("No sound:")) && warnings[0].contains(QLatin1String("zunkera-sound")),
             qPrintable(warnings[0]));
}

void TestModules::theChartNeedsNoModule()
{
    // A program folder with no modules at all, as a Windows one is.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Modules::setFolder(folder.path());
    WarningLog log;
    QWidget window;
    QWidget *chart = MissChart::create(&window);
    // The chart is built from an empty module folder, yet it must still be the in-program view
    // type.
    auto *view = qobject_cast<MissChart::View *>(chart);
    QVERIFY(view);
    QCOMPARE(view->title(), QStringLiteral("通常ゲーム 1回ごとの間違い（少ないほど良い）"));
    // Shown twice: the second set of games replaces the first.
    MissChart::show(chart, {{4, QStringLiteral("2024/05/01")}, {1, QStringLiteral("2024/05/02")}});
    MissChart::show(chart, {{0, QStringLiteral("2024/05/01")},
                            {3, QStringLiteral("2024/05/02")},
                            {2, QStringLiteral("2024/05/03")}});
    // Points are numbered from 1 in game order with the miss count as height. Only the second
    // call's three games remain, so the first call's two points are gone.
    QCOMPARE(view->points(), (QList<QPointF>{{1, 0}, {2, 3}, {3, 2}}));
    // No warning may be raised while building and filling the chart.
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

QTEST_MAIN(TestModules)
#include "tst_modules.moc"
