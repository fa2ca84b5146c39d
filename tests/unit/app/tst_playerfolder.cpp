/*
 * Tests PlayerFolder::layOut, which copies an installed folder into a per-player folder and
 * returns a list of problems, empty when all went well. init builds a fresh fake installation
 * before each test: program, Qt library, plugin, database, atlas and log files, all dated to one
 * fixed install time. The tests cover a first copy that leaves the program files out, a log that
 * is never replaced whatever stands in its place, upgrades that renew only copies older than the
 * installed files, and problems reported for a missing source or a blocked target.
 */
#include "app/PlayerFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates parent folders as needed, writes the bytes and, given a valid time, back-dates the file.
// An invalid time leaves the time of writing.
void write(const QString &path, const QByteArray &bytes, const QDateTime &modified = QDateTime())
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // Written out first, or closing would date it now.
    QVERIFY(file.flush());
    if (modified.isValid())
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// A missing or unreadable file reads as the text (none), so a failed comparison shows that instead
// of an empty array.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// The one install time given to every installed file; tests shift it by days to make copies older
// or newer than the installation.
const QDateTime Installed = QDateTime::fromSecsSinceEpoch(1700000000);

} // namespace

// The program folder a Windows player gets at start, from the installed one.
class TestPlayerFolder : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void firstStartCopiesTheFilesButNotTheProgram();
    void theLogIsNeverReplaced_data();
    void theLogIsNeverReplaced();
    void anUpgradeRenewsOlderCopiesOnly();
    void problemsAreSaid();

  private:
    // Paths inside the fake installation; an empty name gives the folder itself.
    QString installed(const QString &name = QString()) const { return m_dir.filePath("installed/" + name); }
    QString player(const QString &name = QString()) const
    {
        // The player folder copies the Windows local application data layout beneath the temporary
        // directory.
        return m_dir.filePath("AppData/Local/Zunkera/" + name);
    }

    QTemporaryDir m_dir;
};

void TestPlayerFolder::init()
{
    QVERIFY(m_dir.isValid());
    // The temporary directory lives as long as the test object, so each test wipes and recreates
    // it to start from the installed files alone.
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
    write(installed("zunkera.exe"), "MZ program", Installed);
    write(installed("Qt6Core.dll"), "MZ library", Installed);
    write(installed("platforms/qwindows.dll"), "MZ plugin", Installed);
    write(installed("kestoradaze.mdb"), "SQLite format 3", Installed);
    write(installed("japan.atlas"), "atlas 1", Installed);
    write(installed("Wmiss.rtf"), "{\\rtf1 empty}", Installed);
}

void TestPlayerFolder::firstStartCopiesTheFilesButNotTheProgram()
{
    // An empty list means layOut reported no problems.
    QCOMPARE(PlayerFolder::layOut(installed(), player()), QStringList());
    QStringList files = QDir(player()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    files.sort();
    // Only data files arrive: the exe, the Qt library and the platforms plugin folder are left
    // out. QStringList::sort is case-sensitive, so Wmiss.rtf sorts before japan.atlas.
    QCOMPARE(files, (QStringList{"Wmiss.rtf", "japan.atlas", "kestoradaze.mdb"}));
    QCOMPARE(read(player("japan.atlas")), QByteArray("atlas 1"));
    QCOMPARE(read(player("Wmiss.rtf")), QByteArray("{\\rtf1 empty}"));
    // The log is the player's to write, even from a read-only installation.
    QVERIFY(QFile::setPermissions(installed("Wmiss.rtf"), QFile::ReadOwner));
    QVERIFY(QFile::remove(player("Wmiss.rtf")));
    QCOMPARE(PlayerFolder::layOut(installed(), player()), QStringList());
    // The new copy must be writable, so it cannot keep the read-only permission of its source.
    QVERIFY(QFileInfo(player("Wmiss.rtf")).isWritable());

    // A second start changes nothing.
    const QDateTime copied = QFileInfo(player("japan.atlas")).lastModified();
    QCOMPARE(PlayerFolder::layOut(installed(), player()), QStringList());
    // An unchanged modification time shows the atlas was not copied again.
    QCOMPARE(QFileInfo(player("japan.atlas")).lastModified(), copied);
}

void TestPlayerFolder::theLogIsNeverReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a log with games, older than the installed one") << "games";
    QTest::newRow("an empty file") << "empty";
    QTest::newRow("a folder in its place") << "folder";
#ifndef Q_OS_WIN
    QTest::newRow("a link to nowhere") << "dangling link";
#endif
}

void TestPlayerFolder::theLogIsNeverReplaced()
{
    QFETCH(QString, kind);
    const QString log = player("Wmiss.rtf");
    const QByteArray games = "{\\rtf1 たろう 2024/05/07 ...}";
    QVERIFY(QDir().mkpath(player()));
    // Each row puts something different where the log goes. The games row is dated 30 days before
    // the install, so going by age alone it would be renewed; the link row points at a file that
    // does not exist.
    if (kind == "games")
        write(log, games, Installed.addDays(-30));
    else if (kind == "empty")
        write(log, QByteArray());
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(log));
    else
        QVERIFY(QFile::link(m_dir.filePath("nowhere.rtf"), log));

    // Whatever stands in the log's place, it is not counted as a problem.
    QCOMPARE(PlayerFolder::layOut(installed(), player()), QStringList());
    const QFileInfo after(log);
    // Each kind must be left exactly as it was: same contents, still empty, still a folder, or
    // still the same link to nowhere.
    if (kind == "games")
        QCOMPARE(read(log), games);
    else if (kind == "empty")
        QCOMPARE(after.size(), 0);
    else if (kind == "folder")
        QVERIFY(after.isDir());
    else
        QCOMPARE(after.symLinkTarget(), m_dir.filePath("nowhere.rtf"));
    // The rest is laid out all the same.
    QCOMPARE(read(player("japan.atlas")), QByteArray("atlas 1"));
}

void TestPlayerFolder::anUpgradeRenewsOlderCopiesOnly()
{
    QCOMPARE(PlayerFolder::layOut(installed(), player()), QStringList());
    // Written with no date, so the log counts as newer than the installed one.
    write(player("Wmiss.rtf"), "{\\rtf1 games}");
    // The player's own map, put there after the installation.
    write(player("kestoradaze.mdb"), "the player's own", Installed.addDays(1));

    // Ten days after the install, which makes the upgraded files newer than every copy the player
    // has so far.
    const QDateTime upgraded = Installed.addDays(10);
    write(installed("japan.atlas"), "atlas 2", upgraded);
    write(installed("kestoradaze.mdb"), "SQLite format 3, new", upgraded);
    write(installed("Wmiss.rtf"), "{\\rtf1 new empty}", upgraded);
    // A file new in the upgrade has no copy yet, so it is simply added.
    write(installed("drop.WAV"), "RIFF new sound", upgraded);

    QCOMPARE(PlayerFolder::layOut(installed(), player()), QStringList());
    QCOMPARE(read(player("japan.atlas")), QByteArray("atlas 2"));
    QCOMPARE(read(player("drop.WAV")), QByteArray("RIFF new sound"));
    QCOMPARE(read(player("Wmiss.rtf")), QByteArray("{\\rtf1 games}"));
    // Older than the upgrade, so renewed: only a file newer than the
    // installed one is taken for the player's.
    QCOMPARE(read(player("kestoradaze.mdb")), QByteArray("SQLite format 3, new"));
    // Now dated a minute after the upgrade, newer than the installed database, so the next layOut
    // leaves it alone.
    write(player("kestoradaze.mdb"), "the player's own", upgraded.addSecs(60));
    QCOMPARE(PlayerFolder::layOut(installed(), player()), QStringList());
    QCOMPARE(read(player("kestoradaze.mdb")), QByteArray("the player's own"));
}

void TestPlayerFolder::problemsAreSaid()
{
    // A missing installation gives one problem naming its path, and the player folder is not
    // created.
    const QStringList none = PlayerFolder::layOut(m_dir.filePath("not-installed"), player());
    QCOMPARE(none.size(), 1);
    QVERIFY2(none.first().contains("not-installed"), qPrintable(none.first()));
    QVERIFY(!QFileInfo::exists(player()));

    // A file where the player's folder should be.
    write(m_dir.filePath("AppData/Local/Zunkera"), "in the way");
    // With a plain file at that path the folder cannot be made; one problem is reported, naming
    // the blocked folder.
    const QStringList blocked = PlayerFolder::layOut(installed(), player());
    QCOMPARE(blocked.size(), 1);
    QVERIFY2(blocked.first().contains("Zunkera"), qPrintable(blocked.first()));
}

QTEST_GUILESS_MAIN(TestPlayerFolder)
#include "tst_playerfolder.moc"
