// One log shared by several accounts, as on a school computer where every
// pupil's results go to one Wmiss.rtf in one program folder: each copy of the
// game runs as its own account, in a process of its own.
#include "Accounts.h"
#include "LogWriters.h"
#include "results/ResultsLog.h"
#include "results/RtfReader.h"
#include "results/RtfWriter.h"
#include "results/Seiseki.h"
#include "ui/RichTextBox.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using namespace Accounts;
using namespace LogWriters;

// Takes the lock if it can within ms milliseconds.
int lockWithin(const QString &path, int ms)
{
    try {
        const LogLock lock(path, ms);
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

// The clear button of the cumulative view.
int clearLog(const QString &path)
{
    try {
        const LogLock lock(path);
        ResultsLog::keepBackup(path, path + QStringLiteral(".bak"));
        RichTextBox box;
        box.setText(QString());
        box.SaveFile(path);
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

// Ends games and clears the log as a pupil does, going on after a failure.
int saveAndClear(const QString &path, int saves, int clearEvery)
{
    int failed = 0;
    for (int i = 0; i < saves; ++i) {
        failed += appendMany(path, QStringLiteral("Anna"), 1);
        if ((i + 1) % clearEvery == 0)
            failed += clearLog(path);
    }
    std::printf("%d failed\n", failed);
    return 0;
}

// Exchanges each pair of names in the folder, back and forth, until killed:
// an account of the group trying to slip a link under a save at the last moment.
int swapForever(const QString &folder, const QStringList &names)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    std::vector<QByteArray> encoded;
    for (const QString &name : names)
        encoded.push_back(QFile::encodeName(name));
    std::fputs("swapping\n", stdout);
    std::fflush(stdout);
    // The links stay in place only for moments, so that most saves find the
    // log and the checks before them pass.
    const auto exchange = [&] {
        for (size_t i = 0; i + 1 < encoded.size(); i += 2)
            ::renameat2(fd, encoded[i].constData(), fd, encoded[i + 1].constData(), RENAME_EXCHANGE);
    };
    for (;;) {
        exchange();
        ::usleep(QRandomGenerator::global()->bounded(100u));
        exchange();
        ::usleep(QRandomGenerator::global()->bounded(2000u));
    }
}

bool isLink(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

QString self()
{
    return QCoreApplication::applicationFilePath();
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString textOf(const QString &path)
{
    RichTextBox box;
    box.LoadFile(path);
    return box.text();
}

QString aclOf(const QString &path)
{
    QProcess getfacl;
    getfacl.start(QStringLiteral("getfacl"), {QStringLiteral("-n"), QStringLiteral("--omit-header"), path});
    getfacl.waitForFinished();
    return QString::fromUtf8(getfacl.readAllStandardOutput());
}

QByteArray attribute(const QString &path, const char *name)
{
    char value[256];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return size < 0 ? QByteArray() : QByteArray(value, size);
}

// Where the game once put the lock of a log whose folder took no lock file:
// a name any account could take first.
QString oldTemporaryLock(const QString &path)
{
    const QByteArray key = QCryptographicHash::hash(QFile::encodeName(QFileInfo(path).canonicalFilePath()),
                                                    QCryptographicHash::Sha1)
                               .toHex()
                               .left(20);
    return QDir::tempPath() + QStringLiteral("/zunkera-log-%1.lock").arg(QString::fromLatin1(key));
}

QString accountName(uid_t account)
{
    switch (account) {
    case Teacher:
        return QStringLiteral("Teacher");
    case Anna:
        return QStringLiteral("Anna");
    case Ben:
        return QStringLiteral("Ben");
    case Cleo:
        return QStringLiteral("Cleo");
    default:
        return QStringLiteral("Stranger");
    }
}

} // namespace

class SharedLogTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    QString m_log;

    // A program folder of the teacher's, and a log the pupils' group writes.
    void shareFolder(mode_t folderMode, const QByteArray &log = Rtf::write(QString()))
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        m_folder = m_dir->filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkdir(m_folder));
        m_log = m_folder + QStringLiteral("/Wmiss.rtf");
        QFile file(m_log);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(log);
        file.close();
        QVERIFY(give(m_log, Teacher, 0664));
        QVERIFY(give(m_folder, Teacher, folderMode));
    }

    QStringList folderFiles() const
    {
        return QDir(m_folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                        QDir::NoDotAndDotDot);
    }

  private slots:
    void init()
    {
        if (!Accounts::available())
            QSKIP("only the superuser can play as other accounts");
    }

    void accountsEndingGamesTogetherLoseNoEntry_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QList<uint>>("players");
        // The teacher's saves replace the log, the pupils' write it in place.
        QTest::newRow("folder only its owner writes") << 0755 << QList<uint>{Teacher, Anna};
        QTest::newRow("folder the group writes") << 0775 << QList<uint>{Teacher, Anna};
        QTest::newRow("three accounts") << 0755 << QList<uint>{Teacher, Anna, Ben};
    }

    void accountsEndingGamesTogetherLoseNoEntry()
    {
        QFETCH(int, folderMode);
        QFETCH(QList<uint>, players);
        const int old = qEnvironmentVariableIntValue("ZUNKERA_SHARED_START");
        const int count = qEnvironmentVariableIsSet("ZUNKERA_SHARED_COUNT")
                              ? qEnvironmentVariableIntValue("ZUNKERA_SHARED_COUNT")
                              : 60;
        QString history;
        for (int i = 0; i < old; ++i)
            history += entry(QStringLiteral("Old"), i);
        shareFolder(mode_t(folderMode), Rtf::write(history));
        if (QTest::currentTestFailed())
            return;

        std::vector<std::unique_ptr<QProcess>> copies;
        for (uint player : players) {
            copies.push_back(std::make_unique<QProcess>());
            start(*copies.back(), player, self(),
                  {QStringLiteral("--append"), m_log, accountName(player), QString::number(count)});
        }
        for (auto &copy : copies) {
            QVERIFY(copy->waitForFinished(600000));
            QVERIFY2(copy->exitCode() == 0, copy->readAllStandardError().constData());
        }

        const QString text = textOf(m_log);
        QVERIFY(text.startsWith(history));
        const QStringList tags = tagsIn(text.mid(history.size()));
        QCOMPARE(tags.size(), int(players.size()) * count);
        for (uint player : players) {
            const QString name = accountName(player);
            QStringList expected;
            for (int i = 0; i < count; ++i)
                expected << QStringLiteral("%1 %2").arg(name).arg(i);
            QCOMPARE(tags.filter(QRegularExpression(QLatin1Char('^') + name + QLatin1Char(' '))), expected);
        }
        QCOMPARE(folderFiles(), QStringList{QStringLiteral("Wmiss.rtf")});
    }

    // The lock of one account keeps the others out while it lives, and a copy
    // killed in the middle of a save leaves nothing that blocks anyone.
    void deadHoldersLockIsFreeForEveryAccount()
    {
        shareFolder(0755);
        if (QTest::currentTestFailed())
            return;
        QProcess holder;
        start(holder, Teacher, self(), {QStringLiteral("--hold"), m_log, QStringLiteral("60000")});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(Accounts::run(Anna, self(), {QStringLiteral("--lock"), m_log, QStringLiteral("300")}), 1);
        ::kill(pid_t(holder.processId()), SIGKILL);
        QVERIFY(holder.waitForFinished());

        QCOMPARE(folderFiles(), QStringList{QStringLiteral("Wmiss.rtf")});
        QCOMPARE(Accounts::run(Anna, self(), {QStringLiteral("--lock"), m_log, QStringLiteral("300")}), 0);
        QCOMPARE(
            Accounts::run(Anna, self(), {QStringLiteral("--append"), m_log, QStringLiteral("Anna"), "1"}), 0);
        QCOMPARE(tagsIn(textOf(m_log)), QStringList{QStringLiteral("Anna 0")});
    }

    void plantedLocksDoNotMatter_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("folderMode");
        // Where the folder took no lock file from a pupil, the lock went to
        // the temporary folder.
        QTest::newRow("file in the temporary folder") << QStringLiteral("temporary file") << 0755;
        QTest::newRow("link in the temporary folder") << QStringLiteral("temporary link") << 0755;
        QTest::newRow("file beside the log") << QStringLiteral("beside") << 0775;
    }

    // Names another account can take first, where copies of the game once
    // looked for the lock, block nothing.
    void plantedLocksDoNotMatter()
    {
        QFETCH(QString, kind);
        QFETCH(int, folderMode);
        shareFolder(mode_t(folderMode));
        if (QTest::currentTestFailed())
            return;
        const QString temporary = oldTemporaryLock(m_log);
        QFile::remove(temporary);
        if (kind == QLatin1String("temporary file"))
            QCOMPARE(Accounts::run(Stranger, QStringLiteral("touch"), {temporary}), 0);
        else if (kind == QLatin1String("temporary link"))
            QCOMPARE(
                Accounts::run(Stranger, QStringLiteral("ln"), {QStringLiteral("-s"), "/nowhere", temporary}),
                0);
        else
            QCOMPARE(Accounts::run(Ben, QStringLiteral("touch"), {m_log + QStringLiteral(".lock")}), 0);

        QCOMPARE(Accounts::run(Anna, self(), {QStringLiteral("--lock"), m_log, QStringLiteral("300")}), 0);
        QCOMPARE(
            Accounts::run(Anna, self(), {QStringLiteral("--append"), m_log, QStringLiteral("Anna"), "1"}), 0);
        QCOMPARE(tagsIn(textOf(m_log)), QStringList{QStringLiteral("Anna 0")});
        QFile::remove(temporary);
    }

    void linkInTheSharedFolder_data()
    {
        QTest::addColumn<uint>("linkOwner");
        QTest::addColumn<bool>("followed");
        QTest::newRow("another pupil's link is refused") << uint(Ben) << false;
        QTest::newRow("the player's own link") << uint(Anna) << true;
        QTest::newRow("the folder owner's link") << uint(Teacher) << true;
    }

    // A link put in place of the log in a folder the group writes leads to a
    // file of the player's only if the player or the folder's owner made it.
    void linkInTheSharedFolder()
    {
        QFETCH(uint, linkOwner);
        QFETCH(bool, followed);
        shareFolder(0775);
        if (QTest::currentTestFailed())
            return;
        const QString home = m_dir->filePath(QStringLiteral("anna"));
        QVERIFY(QDir().mkdir(home));
        const QString report = home + QStringLiteral("/report.rtf");
        const QByteArray bold = QByteArrayLiteral("{\\rtf1\\ansi {\\b Report}\\par}");
        {
            QFile file(report);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bold);
        }
        QCOMPARE(::chown(QFile::encodeName(report).constData(), Anna, Pupils), 0);
        QVERIFY(give(home, Anna, 0700));
        QVERIFY(QFile::remove(m_log));
        QCOMPARE(Accounts::run(linkOwner, QStringLiteral("ln"), {QStringLiteral("-s"), report, m_log}), 0);

        QProcess anna;
        start(anna, Anna, self(), {QStringLiteral("--append"), m_log, QStringLiteral("Anna"), "1"});
        QVERIFY(anna.waitForFinished());
        // The game's message is the last line; Qt's warnings may come before it.
        const QString error =
            QString::fromUtf8(anna.readAllStandardError()).trimmed().split(QLatin1Char('\n')).last();
        QCOMPARE(anna.exitCode(), followed ? 0 : 1);
        QCOMPARE(QFileInfo(m_log).symLinkTarget(), report);
        if (followed) {
            QCOMPARE(tagsIn(textOf(report)), QStringList{QStringLiteral("Anna 0")});
        } else {
            QCOMPARE(error, ResultsLog::untrustedLink(m_log).description());
            QCOMPARE(bytesOf(report), bold);
        }
    }

    void aclAndModeSurviveASave_data()
    {
        QTest::addColumn<uint>("saver");
        QTest::newRow("owner: a new file replaces the log") << uint(Teacher);
        QTest::newRow("pupil named in the ACL: saved in place") << uint(Anna);
    }

    // The log gives Anna write access by its ACL and the group only read:
    // after a save Anna may still write, and the group still may not.
    void aclAndModeSurviveASave()
    {
        QFETCH(uint, saver);
        shareFolder(0755);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(
            QProcess::execute(QStringLiteral("setfacl"),
                              {QStringLiteral("-m"), QStringLiteral("u:%1:rw,g::r,o::-").arg(Anna), m_log}),
            0);
        QCOMPARE(::setxattr(QFile::encodeName(m_log).constData(), "user.zunkera", "kept", 4, 0), 0);
        const QString acl = aclOf(m_log);
        QVERIFY2(acl.contains(QStringLiteral("user:%1:rw-").arg(Anna)), qPrintable(acl));
        struct stat before;
        QCOMPARE(::stat(QFile::encodeName(m_log).constData(), &before), 0);

        QCOMPARE(Accounts::run(saver, self(), {QStringLiteral("--append"), m_log, accountName(saver), "1"}),
                 0);
        struct stat after;
        QCOMPARE(::stat(QFile::encodeName(m_log).constData(), &after), 0);
        QCOMPARE(aclOf(m_log), acl);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(attribute(m_log, "user.zunkera"), QByteArrayLiteral("kept"));

        QCOMPARE(
            Accounts::run(Anna, self(), {QStringLiteral("--append"), m_log, QStringLiteral("Anna"), "1"}), 0);
        QCOMPARE(Accounts::run(Ben, self(), {QStringLiteral("--append"), m_log, QStringLiteral("Ben"), "1"}),
                 1);
        QCOMPARE(tagsIn(textOf(m_log)).size(), 2);
    }

    // The backup a pupil's clear leaves beside the log opens it to no one
    // the log was closed to.
    void backupTakesTheLogsRights()
    {
        shareFolder(0775, Rtf::write(entry(QStringLiteral("Teacher"), 0)));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(
            QProcess::execute(QStringLiteral("setfacl"),
                              {QStringLiteral("-m"), QStringLiteral("u:%1:rw,g::r,o::-").arg(Anna), m_log}),
            0);
        const QString acl = aclOf(m_log);
        const QString history = textOf(m_log);

        QCOMPARE(Accounts::run(Anna, self(), {QStringLiteral("--clear"), m_log}), 0);
        const QString backup = m_log + QStringLiteral(".bak");
        QCOMPARE(textOf(backup), history);
        QCOMPARE(textOf(m_log), QString());
        QCOMPARE(aclOf(m_log), acl);
        // The backup is Anna's: its ACL names her owner entry, the rest is the log's.
        QCOMPARE(aclOf(backup).remove(QStringLiteral("user:%1:rw-\n").arg(Anna)),
                 QString(acl).remove(QStringLiteral("user:%1:rw-\n").arg(Anna)));
        QVERIFY(Accounts::run(Stranger, QStringLiteral("cat"), {backup}) != 0);
        QVERIFY(Accounts::run(Ben, QStringLiteral("sh"),
                              {QStringLiteral("-c"), QStringLiteral("echo x >> ") + backup}) != 0);
        QCOMPARE(Accounts::run(Anna, QStringLiteral("sh"),
                               {QStringLiteral("-c"), QStringLiteral("echo x >> ") + backup}),
                 0);
    }

    void linkSwappedInDuringSavesLeadsNowhere_data()
    {
        QTest::addColumn<uint>("saver");
        QTest::newRow("pupil, writing the log in place") << uint(Anna);
        QTest::newRow("the log's owner, replacing it") << uint(Teacher);
    }

    // Ben keeps exchanging the log and its backup with links of his to a
    // private file of the saver's: no save or clear may write into that file,
    // or give the log to the saver.
    void linkSwappedInDuringSavesLeadsNowhere()
    {
        QFETCH(uint, saver);
        shareFolder(0775, Rtf::write(entry(QStringLiteral("Teacher"), 0)));
        if (QTest::currentTestFailed())
            return;
        const QString home = m_dir->filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkdir(home));
        const QString report = home + QStringLiteral("/report.rtf");
        const QByteArray bold = QByteArrayLiteral("{\\rtf1\\ansi {\\b Report}\\par}");
        {
            QFile file(report);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bold);
        }
        QVERIFY(give(report, saver, 0600));
        QVERIFY(give(home, saver, 0700));
        const QStringList names{QStringLiteral("Wmiss.rtf"), QStringLiteral("decoy"),
                                QStringLiteral("Wmiss.rtf.bak"), QStringLiteral("decoy.bak")};
        for (const QString &decoy : {names[1], names[3]})
            QCOMPARE(Accounts::run(Ben, QStringLiteral("ln"),
                                   {QStringLiteral("-s"), report, m_folder + '/' + decoy}),
                     0);
        struct stat reportBefore;
        QCOMPARE(::stat(QFile::encodeName(report).constData(), &reportBefore), 0);

        QProcess swapper;
        start(swapper, Ben, self(), QStringList{QStringLiteral("--swap"), m_folder} + names);
        QVERIFY(swapper.waitForReadyRead(10000));
        QProcess player;
        start(player, saver, self(), {QStringLiteral("--save-and-clear"), m_log, QStringLiteral("300"), "5"});
        const bool finished = player.waitForFinished(600000);
        ::kill(pid_t(swapper.processId()), SIGKILL);
        QVERIFY(swapper.waitForFinished());
        QVERIFY(finished);
        // Whatever the swapper left exchanged goes back to its name.
        for (int i = 0; i < names.size(); i += 2) {
            const QString name = m_folder + '/' + names[i];
            const QString decoy = m_folder + '/' + names[i + 1];
            if (isLink(name) && !isLink(decoy))
                QCOMPARE(::renameat2(AT_FDCWD, QFile::encodeName(name).constData(), AT_FDCWD,
                                     QFile::encodeName(decoy).constData(), RENAME_EXCHANGE),
                         0);
        }
        qInfo("%s", player.readAllStandardOutput().trimmed().split('\n').last().constData());

        QCOMPARE(bytesOf(report), bold);
        struct stat reportAfter;
        QCOMPARE(::stat(QFile::encodeName(report).constData(), &reportAfter), 0);
        QCOMPARE(reportAfter.st_ino, reportBefore.st_ino);
        QCOMPARE(reportAfter.st_mode, reportBefore.st_mode);
        struct stat log;
        QCOMPARE(::lstat(QFile::encodeName(m_log).constData(), &log), 0);
        QCOMPARE(log.st_uid, uid_t(Teacher));
        QCOMPARE(log.st_mode, mode_t(S_IFREG | 0664));
        QVERIFY(Rtf::plainText(bytesOf(m_log)));
    }

    void logMadeByAPupilIsTheGroups_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::newRow("set-group-ID folder") << 02775;
        QTest::newRow("sticky set-group-ID folder") << 03775;
        QTest::newRow("folder without set-group-ID") << 0775;
    }

    // The first game ended in a shared folder makes the log: every other
    // pupil's game goes into it as well, and no one outside the group reads it.
    void logMadeByAPupilIsTheGroups()
    {
        QFETCH(int, folderMode);
        shareFolder(mode_t(folderMode));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QFile::remove(m_log));
        QCOMPARE(
            Accounts::run(Cleo, self(), {QStringLiteral("--append"), m_log, QStringLiteral("Cleo"), "1"}), 0);
        struct stat made;
        QCOMPARE(::stat(QFile::encodeName(m_log).constData(), &made), 0);
        QCOMPARE(made.st_uid, uid_t(Cleo));
        QCOMPARE(made.st_gid, gid_t(Pupils));
        QCOMPARE(made.st_mode, mode_t(S_IFREG | 0660));

        std::vector<std::unique_ptr<QProcess>> copies;
        for (uint player : {Anna, Ben}) {
            copies.push_back(std::make_unique<QProcess>());
            start(*copies.back(), player, self(),
                  {QStringLiteral("--append"), m_log, accountName(player), QStringLiteral("75")});
        }
        for (auto &copy : copies) {
            QVERIFY(copy->waitForFinished(600000));
            QVERIFY2(copy->exitCode() == 0, copy->readAllStandardError().constData());
        }
        QCOMPARE(tagsIn(textOf(m_log)).size(), 151);
        QVERIFY(Accounts::run(Stranger, QStringLiteral("cat"), {m_log}) != 0);
    }

    // In a sticky folder no pupil may replace another's file: the second
    // pupil's clear writes over the first one's backup instead.
    void pupilsClearOneAfterAnotherInAStickyFolder()
    {
        shareFolder(03775, Rtf::write(entry(QStringLiteral("Teacher"), 0)));
        if (QTest::currentTestFailed())
            return;
        const QString backup = m_log + QStringLiteral(".bak");
        const QString history = textOf(m_log);
        QCOMPARE(Accounts::run(Anna, self(), {QStringLiteral("--clear"), m_log}), 0);
        QCOMPARE(textOf(backup), history);
        QCOMPARE(Accounts::run(Ben, self(), {QStringLiteral("--append"), m_log, QStringLiteral("Ben"), "1"}),
                 0);
        const QString bens = textOf(m_log);

        QProcess ben;
        start(ben, Ben, self(), {QStringLiteral("--clear"), m_log});
        QVERIFY(ben.waitForFinished());
        QVERIFY2(ben.exitCode() == 0, ben.readAllStandardError().constData());
        QCOMPARE(textOf(backup), bens);
        QCOMPARE(textOf(m_log), QString());
        QCOMPARE(folderFiles(), (QStringList{QStringLiteral("Wmiss.rtf"), QStringLiteral("Wmiss.rtf.bak")}));
    }

    // A pupil may clear a log in the teacher's folder only where a backup can
    // be kept: over a backup the group may write, never without one.
    void clearWhereThePupilMakesNoFile()
    {
        shareFolder(0755, Rtf::write(entry(QStringLiteral("Teacher"), 0)));
        if (QTest::currentTestFailed())
            return;
        const QByteArray history = bytesOf(m_log);
        const QString backup = m_log + QStringLiteral(".bak");

        QProcess anna;
        start(anna, Anna, self(), {QStringLiteral("--clear"), m_log});
        QVERIFY(anna.waitForFinished());
        QCOMPARE(anna.exitCode(), 1);
        QVERIFY2(anna.readAllStandardError().contains(QFile::encodeName(backup)), "the message names the backup");
        QCOMPARE(bytesOf(m_log), history);
        QVERIFY(!QFileInfo::exists(backup));

        {
            QFile file(backup);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(100000, 'x'));
        }
        QVERIFY(give(backup, Teacher, 0664));
        QCOMPARE(Accounts::run(Anna, self(), {QStringLiteral("--clear"), m_log}), 0);
        QCOMPARE(bytesOf(backup), history);
        QCOMPARE(textOf(m_log), QString());
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (argc == 5 && qstrcmp(argv[1], "--append") == 0)
        return appendMany(path, QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    if (argc == 4 && qstrcmp(argv[1], "--hold") == 0)
        return holdLock(path, atoi(argv[3]));
    if (argc == 3 && qstrcmp(argv[1], "--clear") == 0)
        return clearLog(path);
    if (argc == 4 && qstrcmp(argv[1], "--lock") == 0)
        return lockWithin(path, atoi(argv[3]));
    if (argc == 5 && qstrcmp(argv[1], "--save-and-clear") == 0)
        return saveAndClear(path, atoi(argv[3]), atoi(argv[4]));
    if (argc > 3 && qstrcmp(argv[1], "--swap") == 0) {
        QStringList names;
        for (int i = 3; i < argc; ++i)
            names << QString::fromLocal8Bit(argv[i]);
        return swapForever(path, names);
    }
    SharedLogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedlog.moc"
