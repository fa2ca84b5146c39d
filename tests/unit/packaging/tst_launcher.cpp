/*
 * Runs the packaged launcher script from an installed tree built in a fresh temporary directory,
 * then checks the per-player folder it leaves. init builds the tree under "root" before every row;
 * install writes the launcher to usr/bin/zunkera and, under usr/lib/zunkera, a program script that
 * records its working directory and arguments, plus data files and an empty log. run starts the
 * launcher with a controlled environment and stores its exit code and standard error in members.
 * problemWithFolder reads those members and the record file, so it must follow the run it judges.
 */
#include "ReadOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>

// The launcher of the per-player program folder, run from an installed tree
// whose program is a stand-in that records where and how it was started.
class TestLauncher : public QObject
{
    Q_OBJECT

  private slots:
    // Runs before every data row, so each row gets its own empty temporary tree with a fresh
    // install under "root".
    void init();
    void firstRunMakesThePlayersFolder_data();
    void firstRunMakesThePlayersFolder();
    void laterRunsKeepWhatThePlayerHas_data();
    void laterRunsKeepWhatThePlayerHas();
    void linksFollowAnUpgrade_data();
    void linksFollowAnUpgrade();
    void refusesWithoutStartingTheProgram_data();
    void refusesWithoutStartingTheProgram();

  private:
    // Every path in the tests is relative to the temporary directory; run passes an empty name to
    // get the directory itself.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void install(const QString &root);
    // Returns false only when the launcher does not end in time; a non-zero exit still returns
    // true and is judged through m_exitCode.
    bool run(const QProcessEnvironment &env, const QString &root = QStringLiteral("root"));
    QProcessEnvironment environment(const QString &home) const;
    // playersOwn names one installed file that the player has replaced, so it is not required to
    // be a link.
    QString problemWithFolder(const QString &folder, const QString &root = QStringLiteral("root"),
                              const QString &playersOwn = QString());

    // Replaced in init, which deletes the previous row's tree.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Stays -1 when the launcher crashed, so it can never match ProgramExitCode.
    int m_exitCode = -1;
    // Standard error of the last run, shown in failure messages and checked for the launcher's own
    // message prefix.
    QString m_errors;
    // Set only when run returns false.
    QString m_failure;
};

namespace {

// The log template installed as Wmiss.rtf; the first run must leave the player a writable file
// with exactly these bytes.
const QByteArray EmptyLog =
    "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0 MS UI Gothic;}}\\f0\\fs18 \\par }";
// Written over the player's log between runs; comparing it afterwards shows a later run or an
// upgrade left the log alone.
const QByteArray History = "{\\rtf1\\ansi\\ansicpg932 \\par played 59 \\par}";
// The first name is the program script itself; install writes the others with content "name 1", so
// a file replaced by an upgrade reads differently through its link.
const QStringList ProgramFiles = {"zunkera", "kestoradaze.mdb", "kestoraken.jpg", "good2.WAV"};
// Non-zero and apart from any refusal's code, so a passed-on program exit is told from both
// success and the launcher's own failure.
constexpr int ProgramExitCode = 7;

// Truncates, and fails when the file cannot be opened or the write is short.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// An unreadable or missing file, and a directory, all read as empty bytes.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a run leaves: names, link targets, bytes and permissions.
QStringList snapshot(const QString &folder)
{
    // One line per entry; equal lists before and after a run mean nothing was renamed, retargeted,
    // rewritten or had its permissions changed.
    QStringList state;
    // System keeps dangling links in the list, and sorting by name makes two snapshots comparable
    // line by line.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Link target is empty for a plain file; for a link the bytes are read through it, so a change
    // to either the link or its target shows.
    for (const QFileInfo &entry : entries)
        state << entry.fileName() + " -> " + entry.symLinkTarget() + " " +
                     QString::number(int(entry.permissions()), 16) + " " +
                     QString::fromLatin1(read(entry.filePath()).toHex());
    return state;
}

} // namespace

void TestLauncher::init()
{
    // Assigning the new directory destroys the previous one and its contents.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Every test starts from a tree installed under "root"; linksFollowAnUpgrade installs a second
    // one itself.
    install(QStringLiteral("root"));
}

// An installed tree as the package lays it out.
void TestLauncher::install(const QString &root)
{
    // root may contain blanks ("other root"), which the launcher must cope with in its paths.
    const QString bin = path(root + "/usr/bin");
    const QString lib = path(root + "/usr/lib/zunkera");
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(lib));
    // ZUNKERA_SOURCE_DIR comes from the build, so the test runs the launcher script of the source
    // tree.
    QVERIFY(QFile::copy(ZUNKERA_SOURCE_DIR "/packaging/zunkera.sh", bin + "/zunkera"));
    // Executable for its owner and for others, as an installed launcher would be.
    QVERIFY(QFile::setPermissions(bin + "/zunkera", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ReadOther | QFile::ExeOther));
    // The stand-in records its working directory and arguments, then ends
    // with a code of its own that the launcher must pass on.
    QVERIFY(write(lib + "/zunkera", "#!/bin/sh\n{ pwd -P; printf '%s\\n' \"$@\"; } > \"$RECORD\"\nexit " +
                                        QByteArray::number(ProgramExitCode) + "\n"));
    // The program script is executable by its owner only; every data file stays with default
    // permissions.
    QVERIFY(QFile::setPermissions(lib + "/zunkera", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // mid(1) skips the program script, already written above with its own content.
    for (const QString &name : ProgramFiles.mid(1))
        QVERIFY(write(lib + '/' + name, name.toUtf8() + " 1"));
    // The log template is installed but is not in ProgramFiles: the player gets a copy, not a
    // link, and problemWithFolder skips it.
    QVERIFY(write(lib + "/Wmiss.rtf", EmptyLog));
}

// Starts from an empty environment so nothing of the test runner reaches the launcher but PATH; a
// null home leaves HOME unset.
QProcessEnvironment TestLauncher::environment(const QString &home) const
{
    QProcessEnvironment env;
    // Falls back to a standard search path when the runner has none, so the shell scripts can find
    // their tools.
    env.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
    // A fixed UTF-8 locale, as the rows with blanks and Japanese in HOME and XDG_DATA_HOME need.
    env.insert("LC_ALL", "C.UTF-8");
    // The program script writes its record to the file this names.
    env.insert("RECORD", path("record"));
    if (!home.isNull())
        env.insert("HOME", path(home));
    return env;
}

bool TestLauncher::run(const QProcessEnvironment &env, const QString &root)
{
    // A record left by an earlier run would otherwise pass for this one;
    // refusesWithoutStartingTheProgram relies on its absence.
    QFile::remove(path("record"));
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    // The launcher starts in the temporary directory, not in the player's folder, so a matching
    // working directory in the record shows the launcher changed to it.
    launcher.setWorkingDirectory(path(QString()));
    // These two arguments must reach the program unchanged; problemWithFolder expects them as the
    // record's second and third lines.
    launcher.start(path(root + "/usr/bin/zunkera"), {"-style", "fusion"});
    // Twenty seconds; a launcher still running is killed and reaped before the test fails.
    if (!launcher.waitForFinished(20000)) {
        launcher.kill();
        launcher.waitForFinished();
        m_failure = "the launcher did not end";
        return false;
    }
    // A crash yields -1 rather than whatever exitCode holds then.
    m_exitCode = launcher.exitStatus() == QProcess::NormalExit ? launcher.exitCode() : -1;
    m_errors = QString::fromUtf8(launcher.readAllStandardError());
    return true;
}

// Empty when the folder holds a link to every installed file of this root,
// but for a file the player has put in place of one, and the program ran
// there with the launcher's arguments.
QString TestLauncher::problemWithFolder(const QString &folder, const QString &root, const QString &playersOwn)
{
    // Checked first: the launcher must pass on the program's exit code of 7.
    if (m_exitCode != ProgramExitCode)
        return QString("exit code %1, errors: %2").arg(m_exitCode).arg(m_errors);
    // The record holds the program's physical working directory, then one argument per line;
    // SkipEmptyParts drops the trailing newline.
    const QStringList record = QString::fromUtf8(read(path("record"))).split('\n', Qt::SkipEmptyParts);
    // canonicalFilePath is empty for a folder that does not exist, which fails below; it also
    // resolves links as pwd -P does.
    const QString expected = QFileInfo(folder).canonicalFilePath();
    if (expected.isEmpty() || record != QStringList{expected, "-style", "fusion"})
        return "the program ran as " + record.join(' ') + ", not in " + folder;
    // The canonical path of the installed directory; links are compared as exact strings to paths
    // below it.
    const QDir installed(QFileInfo(path(root + "/usr/lib/zunkera")).canonicalFilePath());
    // Files left out of the installed directory, as after the "removed" upgrade, are not checked
    // here.
    for (const QString &name : installed.entryList(QDir::Files)) {
        if (name == "Wmiss.rtf" || name == playersOwn)
            continue;
        const QFileInfo link(folder + '/' + name);
        if (!link.isSymLink())
            return name + " is not a link";
        // A link still aiming into an old tree fails here when the program was installed
        // elsewhere.
        if (link.symLinkTarget() != installed.filePath(name))
            return name + " links to " + link.symLinkTarget();
    }
    return QString();
}

void TestLauncher::firstRunMakesThePlayersFolder_data()
{
    QTest::addColumn<QString>("home");
    // A null string leaves XDG_DATA_HOME unset; an empty one sets it to empty, which the launcher
    // treats as unset.
    QTest::addColumn<QString>("dataHome"); // null: unset
    QTest::addColumn<QString>("folder");

    QTest::newRow("XDG_DATA_HOME unset") << "home" << QString() << "home/.local/share/zunkera";
    QTest::newRow("XDG_DATA_HOME set") << "home"
                                       << "data"
                                       << "data/zunkera";
    QTest::newRow("XDG_DATA_HOME empty") << "home"
                                         << ""
                                         << "home/.local/share/zunkera";
    // A relative XDG_DATA_HOME is ignored like an unset one, so the folder falls back under HOME.
    QTest::newRow("XDG_DATA_HOME relative") << "home"
                                            << "./data"
                                            << "home/.local/share/zunkera";
    // Blanks and non-ASCII characters in HOME must survive the launcher's quoting.
    QTest::newRow("home with blanks and Japanese")
        << "ホーム フォルダ/山田 太郎" << QString() << "ホーム フォルダ/山田 太郎/.local/share/zunkera";
    QTest::newRow("XDG_DATA_HOME with blanks and Japanese") << "home"
                                                            << "データ 置き場"
                                                            << "データ 置き場/zunkera";
}

void TestLauncher::firstRunMakesThePlayersFolder()
{
    QFETCH(QString, home);
    QFETCH(QString, dataHome);
    QFETCH(QString, folder);
    QVERIFY(QDir().mkpath(path(home)));
    QProcessEnvironment env = environment(home);
    // Empty and relative values are passed as written; any other is made absolute inside the
    // temporary directory.
    if (!dataHome.isNull())
        env.insert("XDG_DATA_HOME",
                   dataHome.startsWith('.') || dataHome.isEmpty() ? dataHome : path(dataHome));

    QVERIFY2(run(env), qPrintable(m_failure));
    const QString problem = problemWithFolder(path(folder));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Every installed file, the program included, must be a link in the new folder.
    for (const QString &name : ProgramFiles)
        QVERIFY2(QFileInfo(path(folder) + '/' + name).isSymLink(), qPrintable(name));
    const QFileInfo log(path(folder) + "/Wmiss.rtf");
    // The log must be a regular file of the player's, writable and byte-equal to the template.
    QVERIFY2(!log.isSymLink() && log.isFile(), "the log is not a file of the player's");
    QVERIFY(log.permissions() & QFile::WriteOwner);
    QCOMPARE(read(log.filePath()), EmptyLog);
    // Only the links and the log: the first run leaves nothing else in the folder.
    QCOMPARE(QDir(path(folder)).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
             ProgramFiles.size() + 1);
}

void TestLauncher::laterRunsKeepWhatThePlayerHas_data()
{
    // Empty for the "read-only folder" row, where the folder itself is locked.
    QTest::addColumn<QString>("name"); // the file the player has
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("linkElsewhere"); // a link of the player's to a file outside
    QTest::addColumn<bool>("readOnly");      // the file, or with name empty the folder

    QTest::newRow("log with games") << "Wmiss.rtf" << History << false << false;
    QTest::newRow("read-only log") << "Wmiss.rtf" << History << false << true;
    QTest::newRow("log that is not RTF") << "Wmiss.rtf" << QByteArray("not a log\n") << false << false;
    QTest::newRow("empty log file") << "Wmiss.rtf" << QByteArray() << false << false;
    QTest::newRow("log linked elsewhere") << "Wmiss.rtf" << History << true << false;
    QTest::newRow("map replaced by a file") << "kestoraken.jpg" << QByteArray("my own map") << false << false;
    QTest::newRow("database linked elsewhere") << "kestoradaze.mdb" << QByteArray("my db") << true << false;
    QTest::newRow("read-only folder") << QString() << QByteArray() << false << true;
}

// A first run makes the folder, then one entry is changed by hand and the second run must leave
// the whole folder as it found it.
void TestLauncher::laterRunsKeepWhatThePlayerHas()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, linkElsewhere);
    QFETCH(bool, readOnly);
    const QString folder = path("home/.local/share/zunkera");
    const QProcessEnvironment env = environment("home");
    QVERIFY(QDir().mkpath(path("home")));
    QVERIFY2(run(env), qPrintable(m_failure));
    QCOMPARE(m_exitCode, ProgramExitCode);

    const QString file = folder + '/' + name;
    if (!name.isEmpty()) {
        // Removes the link or log that the first run left before putting the player's own version
        // in its place.
        QVERIFY(QFile::remove(file));
        if (linkElsewhere) {
            QVERIFY(write(path("elsewhere"), content));
            QVERIFY(QFile::link(path("elsewhere"), file));
        } else {
            QVERIFY(write(file, content));
        }
    }
    // Held until the end of the test, so the file or folder stays read-only through the second run
    // and the snapshot.
    std::unique_ptr<ReadOnly> lock;
    if (readOnly) {
        lock = std::make_unique<ReadOnly>(name.isEmpty() ? folder : file);
        // When ReadOnly reports failure the row is skipped rather than passed.
        if (!lock->ok())
            QSKIP("cannot make a file read-only here");
    }
    const QStringList before = snapshot(folder);

    QVERIFY2(run(env), qPrintable(m_failure));
    // The player's replaced file is exempt from the link check; every other installed file must
    // still link correctly.
    const QString problem = problemWithFolder(folder, "root", name);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(snapshot(folder), before);
    // The file outside the folder that the player's link aims at must not be written through that
    // link.
    if (linkElsewhere)
        QCOMPARE(read(path("elsewhere")), content);
}

void TestLauncher::linksFollowAnUpgrade_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("file replaced") << "replaced";
    QTest::newRow("file added") << "added";
    QTest::newRow("file removed") << "removed";
    QTest::newRow("installed elsewhere") << "moved";
}

void TestLauncher::linksFollowAnUpgrade()
{
    QFETCH(QString, change);
    const QString folder = path("home/.local/share/zunkera");
    const QProcessEnvironment env = environment("home");
    QVERIFY(QDir().mkpath(path("home")));
    QVERIFY2(run(env), qPrintable(m_failure));
    // The player's log now differs from the template, so the upgraded run must not reset it.
    QVERIFY(write(folder + "/Wmiss.rtf", History));

    QString root = "root";
    const QString lib = path("root/usr/lib/zunkera");
    if (change == "replaced") {
        // As dpkg does: the new file is renamed over the old one.
        QVERIFY(write(lib + "/kestoradaze.mdb.new", "kestoradaze.mdb 2"));
        // A rename replaces the file's directory entry as an upgrade does; a link by path then
        // reads the new content.
        QVERIFY(::rename(QFile::encodeName(lib + "/kestoradaze.mdb.new"),
                         QFile::encodeName(lib + "/kestoradaze.mdb")) == 0);
    } else if (change == "added") {
        QVERIFY(write(lib + "/shou.jpg", "award"));
    } else if (change == "removed") {
        // Leaves the player's link to good2.WAV dangling, which the launcher must remove.
        QVERIFY(QFile::remove(lib + "/good2.WAV"));
    } else {
        // A second tree whose path holds a blank; the first stays in place, so links into it would
        // still resolve and must be retargeted.
        root = "other root";
        install(root);
    }

    QVERIFY2(run(env, root), qPrintable(m_failure));
    // Judged against the tree that ran, so every link must now aim into it.
    const QString problem = problemWithFolder(folder, root);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(read(folder + "/Wmiss.rtf"), History);
    if (change == "replaced")
        QCOMPARE(read(folder + "/kestoradaze.mdb"), QByteArray("kestoradaze.mdb 2"));
    if (change == "added")
        QCOMPARE(read(folder + "/shou.jpg"), QByteArray("award"));
    if (change == "removed")
        QVERIFY2(!QFileInfo(folder + "/good2.WAV").isSymLink(), "the link to the removed file is left");
}

void TestLauncher::refusesWithoutStartingTheProgram_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("folder cannot be made") << "blocked";
    QTest::newRow("no home") << "homeless";
    QTest::newRow("program not installed") << "uninstalled";
}

void TestLauncher::refusesWithoutStartingTheProgram()
{
    QFETCH(QString, failure);
    QProcessEnvironment env = environment("home");
    QVERIFY(QDir().mkpath(path("home")));
    if (failure == "blocked") {
        // A regular file where a directory is needed, so making the folder under it fails.
        QVERIFY(write(path("file"), "a file, not a folder"));
        env.insert("XDG_DATA_HOME", path("file/data"));
    } else if (failure == "homeless") {
        // Removed after environment() set it, leaving the launcher with no HOME at all.
        env.remove("HOME");
    } else {
        QVERIFY(QFile::remove(path("root/usr/lib/zunkera/zunkera")));
    }

    QVERIFY2(run(env), qPrintable(m_failure));
    // The launcher's own failure: neither success nor the code that the program script would
    // return.
    QVERIFY(m_exitCode != 0 && m_exitCode != ProgramExitCode);
    // The refusal must explain itself on standard error with the launcher's name as prefix.
    QVERIFY2(m_errors.contains("zunkera: "), qPrintable(m_errors));
    // run removed any old record, so its absence shows the program script never ran.
    QVERIFY2(!QFile::exists(path("record")), "the program was started");
}

// No GUI objects are used here, only QProcess and files.
QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
