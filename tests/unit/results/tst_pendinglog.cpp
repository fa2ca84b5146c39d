// Games that end while the shared log cannot take them are kept in the
// player's own data folder and added by a later save, each exactly once,
// whatever another account does to the log and wherever a copy is killed.
// Each copy of the game runs as its own account, in a process of its own.
#include "Accounts.h"
#include "LogWriters.h"
#include "results/PendingEntries.h"
#include "results/ResultsLog.h"
#include "results/RtfWriter.h"
#include "results/Seiseki.h"
#include "ui/RichTextBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Accounts;
using LogWriters::entry;
using LogWriters::tagsIn;

// Ends count games of the player, numbered from first, as the end of a game
// saves them; prints "saved", "kept" or "lost" for each. 0 when every game
// was saved or kept.
int endGames(const QString &log, const QString &dataFolder, const QString &player, int first, int count)
{
    int result = 0;
    std::puts("ending");
    std::fflush(stdout);
    for (int i = first; i < first + count; ++i) {
        RichTextBox loaded;
        RichTextBox saving;
        try {
            appendOrKeep(loaded, saving, entry(player, i), log, PendingEntries(log, player, dataFolder));
            std::puts("saved");
        } catch (const AppError &error) {
            const bool kept = error.description().endsWith(PendingEntries::keptMessage());
            std::puts(kept ? "kept" : "lost");
            std::fprintf(stderr, "%s\n", error.what());
            result = kept ? result : 1;
        }
        std::fflush(stdout);
    }
    return result;
}

// Holds a read lock on the whole log until killed, as any account that can
// read it can.
int readLock(const QString &log)
{
    const int fd = ::open(QFile::encodeName(log).constData(), O_RDONLY | O_CLOEXEC);
    struct flock whole = {};
    whole.l_type = F_RDLCK;
    whole.l_whence = SEEK_SET;
    if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
        std::perror("read lock");
        return 1;
    }
    std::puts("holding");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

QString textOf(const QString &path)
{
    RichTextBox box;
    box.LoadFile(path);
    return box.text();
}

QStringList numbered(const QString &tag, int from, int to)
{
    QStringList tags;
    for (int i = from; i <= to; ++i)
        tags << QStringLiteral("%1 %2").arg(tag).arg(i);
    return tags;
}

bool giveAll(const QString &folder, uid_t account)
{
    return QProcess::execute(
               QStringLiteral("chown"),
               {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(account).arg(Pupils), folder}) == 0;
}

} // namespace

class PendingLogTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    QString m_log;
    QString m_annasData;

    // A log in a folder of the teacher's that the pupils' group writes and
    // everyone may read, and Anna's own data folder.
    void shareFolder(const QByteArray &log = Rtf::write(QString()))
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        m_folder = m_dir->filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkdir(m_folder));
        m_log = m_folder + QStringLiteral("/Wmiss.rtf");
        writeLog(log);
        QVERIFY(give(m_folder, Teacher, 02775));
        m_annasData = m_dir->filePath(QStringLiteral("anna/.local/share/zunkera/pending"));
        QVERIFY(QDir().mkpath(m_annasData));
        QVERIFY(giveAll(m_dir->filePath(QStringLiteral("anna")), Anna));
        QVERIFY(give(m_dir->filePath(QStringLiteral("anna")), Anna, 0700));
    }

    void writeLog(const QByteArray &bytes)
    {
        QFile file(m_log);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QVERIFY(give(m_log, Teacher, 0664));
    }

    PendingEntries annasPending() const { return PendingEntries(m_log, QStringLiteral("Anna"), m_annasData); }

    QStringList endGamesAsAnna(int first, int count)
    {
        QProcess anna;
        start(anna, Anna, QCoreApplication::applicationFilePath(),
              {QStringLiteral("--end-games"), m_log, m_annasData, QStringLiteral("Anna"),
               QString::number(first), QString::number(count)});
        if (!anna.waitForFinished(120000))
            return {QStringLiteral("hung")};
        QStringList said =
            QString::fromUtf8(anna.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        said.removeAll(QStringLiteral("ending"));
        return said;
    }

  private slots:
    void init()
    {
        if (!Accounts::available())
            QSKIP("only the superuser can play as other accounts");
    }

    // An account outside the group holds a read lock on the log while Anna
    // ends three games: they are kept, hers alone; once the lock is gone her
    // next game adds them in order, then its own.
    void outsidersReadLockLosesNoGame()
    {
        shareFolder();
        if (QTest::currentTestFailed())
            return;
        QProcess stranger;
        start(stranger, Stranger, QCoreApplication::applicationFilePath(),
              {QStringLiteral("--read-lock"), m_log});
        QVERIFY(stranger.waitForReadyRead(10000));
        QCOMPARE(stranger.readAllStandardOutput(), QByteArrayLiteral("holding\n"));

        QCOMPARE(endGamesAsAnna(0, 3), QStringList({"kept", "kept", "kept"}));
        QCOMPARE(textOf(m_log), QString());
        QCOMPARE(annasPending().entries().value_or(QStringList()),
                 QStringList({entry("Anna", 0), entry("Anna", 1), entry("Anna", 2)}));
        struct stat kept;
        QCOMPARE(::stat(QFile::encodeName(annasPending().filePath()).constData(), &kept), 0);
        QCOMPARE(kept.st_uid, uid_t(Anna));
        QCOMPARE(kept.st_mode & 07777, mode_t(0600));
        QCOMPARE(QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Wmiss.rtf")});

        ::kill(pid_t(stranger.processId()), SIGKILL);
        QVERIFY(stranger.waitForFinished());
        QCOMPARE(endGamesAsAnna(3, 1), QStringList{"saved"});
        QCOMPARE(tagsIn(textOf(m_log)), numbered(QStringLiteral("Anna"), 0, 3));
        QVERIFY(!annasPending().any());
        // Nothing more to add: the next game adds itself alone.
        QCOMPARE(endGamesAsAnna(4, 1), QStringList{"saved"});
        QCOMPARE(tagsIn(textOf(m_log)), numbered(QStringLiteral("Anna"), 0, 4));
    }

    // Anna's copy is killed at any moment of a save that adds three kept
    // games: the next save leaves each of them in the log exactly once, in
    // order, and the killed game at most once. The state a kill right after
    // the log took them leaves (in the log and still kept) is made on purpose
    // first, as kills seldom fall into so short a moment.
    void killDuringTheAddDoublesAndLosesNothing()
    {
        QString history;
        for (int i = 0; i < 20000; ++i)
            history += entry(QStringLiteral("Old"), i);
        const QByteArray old = Rtf::write(history);
        shareFolder(old);
        if (QTest::currentTestFailed())
            return;
        const int runs = qEnvironmentVariableIsSet("ZUNKERA_PENDING_KILLS")
                             ? qEnvironmentVariableIntValue("ZUNKERA_PENDING_KILLS")
                             : 40;
        QString kept;
        for (int k = 0; k < 3; ++k)
            kept += entry(QStringLiteral("Kept"), k);
        const auto keepThree = [&] {
            if (!annasPending().forget())
                return false;
            for (int k = 0; k < 3; ++k)
                annasPending().add(entry(QStringLiteral("Kept"), k));
            return giveAll(m_dir->filePath(QStringLiteral("anna")), Anna);
        };
        const auto verifyLog = [&](const QString &game) {
            const QString text = textOf(m_log);
            QVERIFY(text.startsWith(history));
            QCOMPARE(tagsIn(text.mid(history.size())), numbered(QStringLiteral("Kept"), 0, 2) << game);
            QVERIFY(!annasPending().any());
        };

        writeLog(Rtf::write(history + kept));
        QVERIFY(keepThree());
        QCOMPARE(endGamesAsAnna(0, 1), QStringList{"saved"});
        verifyLog(QStringLiteral("Anna 0"));
        if (QTest::currentTestFailed())
            return;

        // How long an undisturbed save takes once the copy runs, to spread the kills over it.
        writeLog(old);
        QVERIFY(keepThree());
        QElapsedTimer clock;
        QProcess timed;
        start(timed, Anna, QCoreApplication::applicationFilePath(),
              {QStringLiteral("--end-games"), m_log, m_annasData, QStringLiteral("Anna"), "0", "1"});
        QVERIFY(timed.waitForReadyRead(10000));
        clock.start();
        QVERIFY(timed.waitForFinished());
        const qint64 save = clock.nsecsElapsed() / 1000;
        verifyLog(QStringLiteral("Anna 0"));
        if (QTest::currentTestFailed())
            return;

        int before = 0;
        int between = 0;
        int after = 0;
        for (int run = 0; run < runs; ++run) {
            writeLog(old);
            QVERIFY(keepThree());
            QProcess anna;
            start(anna, Anna, QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--end-games"), m_log, m_annasData, QStringLiteral("Anna"),
                   QString::number(100 + run), QStringLiteral("1")});
            QVERIFY(anna.waitForReadyRead(10000));
            ::usleep(useconds_t(QRandomGenerator::global()->bounded(quint32(save + 1))));
            ::kill(pid_t(anna.processId()), SIGKILL);
            QVERIFY(anna.waitForFinished());
            const bool taken = textOf(m_log).contains(kept);
            (taken ? (annasPending().any() ? between : after) : before) += 1;

            QCOMPARE(endGamesAsAnna(run, 1), QStringList{"saved"});
            const QString text = textOf(m_log);
            QVERIFY(text.startsWith(history));
            QStringList expected = numbered(QStringLiteral("Kept"), 0, 2);
            if (taken)
                expected << QStringLiteral("Anna %1").arg(100 + run);
            QCOMPARE(tagsIn(text.mid(history.size())), expected << QStringLiteral("Anna %1").arg(run));
            QVERIFY(!annasPending().any());
        }
        // Where the kills fell, for whoever reads the test's output.
        qInfo("%d kills in a save of %lld us: %d before the log took the games, %d after it but before "
              "they were forgotten, %d after both",
              runs, save, before, between, after);
    }

    // At the next start the kept games go in if the log takes them, and a
    // busy log keeps the start from waiting long.
    void keptGamesGoInAtTheNextStart()
    {
        shareFolder(Rtf::write(entry(QStringLiteral("Old"), 0)));
        if (QTest::currentTestFailed())
            return;
        // The default data folder, here and in the copy that starts.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
        const PendingEntries pending(m_log, QStringLiteral("Anna"));
        QVERIFY(pending.filePath().startsWith(m_dir->filePath(QStringLiteral("data/zunkera/pending/"))));
        for (int k = 0; k < 2; ++k)
            pending.add(entry(QStringLiteral("Kept"), k));
        {
            const LogLock busy(m_log);
            QProcess starting;
            starting.start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--start"), m_log, QStringLiteral("Anna")});
            QVERIFY(starting.waitForFinished(5000));
            QCOMPARE(starting.exitCode(), 0);
        }
        QCOMPARE(tagsIn(textOf(m_log)), QStringList{"Old 0"});
        QCOMPARE(pending.entries()->size(), 2);

        addKeptEntriesAtStart(m_log, QStringLiteral("Anna"));
        QCOMPARE(tagsIn(textOf(m_log)), QStringList({"Old 0", "Kept 0", "Kept 1"}));
        QVERIFY(!pending.any());
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const auto arg = [&](int i) { return QString::fromLocal8Bit(argv[i]); };
    if (argc == 7 && qstrcmp(argv[1], "--end-games") == 0)
        return endGames(arg(2), arg(3), arg(4), atoi(argv[5]), atoi(argv[6]));
    if (argc == 3 && qstrcmp(argv[1], "--read-lock") == 0)
        return readLock(arg(2));
    if (argc == 4 && qstrcmp(argv[1], "--start") == 0) {
        try {
            addKeptEntriesAtStart(arg(2), arg(3));
        } catch (const AppError &) {
        }
        return 0;
    }
    PendingLogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pendinglog.moc"
