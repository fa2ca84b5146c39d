/*
 * Checks a cmake --install of the build into a prefix, both plain and staged through DESTDIR.
 * install() runs the build's cmake with a clean DESTDIR and keeps its output in m_error for the
 * failure messages. The data-driven test compares the laid-out files under DESTDIR plus prefix
 * with the build's program folder and the source's empty log, then checks the desktop entry, the
 * metainfo file and the icons. The second test installs under a path with blanks and Japanese and
 * starts the game through the entry's Exec on a virtual desktop. It then installs again over the
 * player's folder and checks that the log survives.
 */
#include "Desktop.h"
#include "Player.h"
#include "ResultsLog.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// cmake --install of this build into a prefix: the read-only program files,
// the launcher of the player's own program folder, the desktop entry that
// starts it, icons and metadata.
class TestE2eInstall : public QObject
{
    Q_OBJECT

  private slots:
    void installLaysOutTheProgram_data();
    void installLaysOutTheProgram();
    void desktopEntryStartsTheGameInThePlayersFolder();

  private:
    // True only on a normal exit with code 0; m_error then holds cmake's output, or the timeout
    // message.
    bool install(const QString &prefix, const QString &destDir = QString());
    QString m_error;
};

namespace {

// Each line is split at its first '='; lines without one are skipped, and a key seen again
// replaces the earlier value. A missing file gives an empty map, so every value compares as empty.
QMap<QString, QString> desktopEntry(const QString &path)
{
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n'))
        if (line.contains('='))
            values.insert(line.section('=', 0, 0), line.section('=', 1));
    return values;
}

// Strips one outer pair of quotes, which Exec carries when the path holds blanks; a lone '"' is
// left as it is.
QString unquoted(QString text)
{
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        text = text.mid(1, text.size() - 2);
    return text;
}

} // namespace

bool TestE2eInstall::install(const QString &prefix, const QString &destDir)
{
    QProcess cmake;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited DESTDIR would otherwise stage the "prefix" row as well.
    env.remove("DESTDIR");
    if (!destDir.isEmpty())
        env.insert("DESTDIR", destDir);
    cmake.setProcessEnvironment(env);
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(ZUNKERA_CMAKE, {"--install", ZUNKERA_BUILD_DIR, "--prefix", prefix});
    if (!cmake.waitForFinished(120000)) {
        cmake.kill();
        cmake.waitForFinished(5000);
        m_error = "cmake --install timed out";
        return false;
    }
    // The output is kept even on success, and a failed run reports it.
    m_error = QString::fromUtf8(cmake.readAll());
    return cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
}

void TestE2eInstall::installLaysOutTheProgram_data()
{
    QTest::addColumn<bool>("staged");
    QTest::newRow("prefix") << false;
    QTest::newRow("DESTDIR and prefix") << true;
}

void TestE2eInstall::installLaysOutTheProgram()
{
    QFETCH(bool, staged);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // In the staged row, the prefix under /opt is only named; CMake writes the files below
    // stage/opt/zunkera-test.
    const QString prefix = staged ? QStringLiteral("/opt/zunkera-test") : dir.filePath("prefix");
    const QString destDir = staged ? dir.filePath("stage") : QString();
    QVERIFY2(install(prefix, destDir), qPrintable(m_error));
    // With an empty destDir, root is the prefix itself.
    const QString root = destDir + prefix;

    const QString folder = root + "/lib/zunkera";
    for (const char *needed :
         {"zunkera", "kestoradaze.mdb", "kestoraken.jpg", "shou.jpg", "good2.WAV", "beste.WAV",
          "COMPLETE.WAV", "bad.wav", "dialog.WAV", "drop.WAV", "japan.atlas"})
        QVERIFY2(readFile(folder + '/' + needed) ==
                     readFile(QStringLiteral(ZUNKERA_PROGRAM_DIR "/") + needed),
                 needed);
    QVERIFY(QFileInfo(folder + "/zunkera").isExecutable());
    QVERIFY(QFileInfo(root + "/bin/zunkera").isExecutable());
    // Every player starts from the empty log, whatever the build's folder holds.
    QCOMPARE(readFile(folder + "/Wmiss.rtf"), readFile(ZUNKERA_SOURCE_DIR "/assets/Wmiss.rtf"));

    // The entry names the final place, not the staging area.
    const QMap<QString, QString> entry =
        desktopEntry(root + "/share/applications/io.github.zunkera.Zunkera.desktop");
    QCOMPARE(entry.value("Type"), QString("Application"));
    // Compared with the prefix, not root, so the staged row fails if the staging path leaks into
    // Exec.
    QCOMPARE(unquoted(entry.value("Exec")), prefix + "/bin/zunkera");
    QCOMPARE(entry.value("Icon"), QString("zunkera"));
    QVERIFY(QFile::exists(root + "/share/metainfo/io.github.zunkera.Zunkera.metainfo.xml"));

    // A missing icon loads as a null image of size 0x0, so the compare fails.
    for (int size : {32, 48, 64, 128, 256}) {
        const QImage icon(root + QString("/share/icons/hicolor/%1x%1/apps/zunkera.png").arg(size));
        QCOMPARE(icon.size(), QSize(size, size));
    }
}

void TestE2eInstall::desktopEntryStartsTheGameInThePlayersFolder()
{
    const QStringList missing = Desktop::missingTools({"Xvfb", "xdotool", "xkbcomp"});
    if (!missing.isEmpty())
        QSKIP(qPrintable("missing tools for end-to-end tests: " + missing.join(' ')));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Blanks and Japanese in the prefix, as in a player's home.
    const QString prefix = dir.filePath("インストール 先");
    QVERIFY2(install(prefix), qPrintable(m_error));
    const QMap<QString, QString> entry =
        desktopEntry(prefix + "/share/applications/io.github.zunkera.Zunkera.desktop");

    Desktop desktop;
    Player player(desktop);
    QVERIFY2(desktop.start(), desktop.error());
    // Started from a folder without game files: the launcher picks the folder.
    QVERIFY2(player.startAndLogIn("install", false, unquoted(entry.value("Exec")), prefix), player.error());
    QVERIFY2(desktop.key("Return"), desktop.error());
    QVERIFY2(player.waitForCaption("市区町村名問題順次モード"), player.error());
    // The main window's caption is the mode's by now, so a window still titled Zunkera is taken as
    // an error box.
    QVERIFY2(desktop.windows("Zunkera").isEmpty(), "an error box came up");
    QVERIFY2(player.quit(), player.error());

    const QString folder = desktop.workPath("home/.local/share/zunkera");
    QCOMPARE(QFileInfo(folder + "/kestoraken.jpg").symLinkTarget(), prefix + "/lib/zunkera/kestoraken.jpg");
    // Bytes the installer could never produce, so an overwritten log shows in the last compare.
    const QByteArray history = "{\\rtf1\\ansi\\ansicpg932 \\par played\\par}";
    {
        QFile log(folder + "/Wmiss.rtf");
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write(history);
    }
    // Installing again, as an upgrade does, leaves the player's log alone.
    QVERIFY(QFile::remove(prefix + "/lib/zunkera/kestoradaze.mdb"));
    QVERIFY2(install(prefix), qPrintable(m_error));
    QVERIFY2(QFile::exists(folder + "/kestoradaze.mdb"), "installing again did not restore the database");
    QCOMPARE(readFile(folder + "/Wmiss.rtf"), history);
}

QTEST_GUILESS_MAIN(TestE2eInstall)
#include "tst_e2e_install.moc"
