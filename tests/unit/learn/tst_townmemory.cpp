// The memory of every town must survive two copies of the program writing at
// once, kills in the middle of an answer, and a file that is no database.
#include "learn/TownMemoryStore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdio>

using Learn::Memory;
using Learn::TownMemoryStore;

namespace {

// One moment in local time, used by both the parent and the child processes, so both compute the
// same answer times.
const QDateTime Start(QDate(2026, 4, 6), QTime(9, 0));
const QString Player = QStringLiteral("たろう");
// answerNumber cycles through these five towns, so every town receives many answers.
const QStringList Towns = {QStringLiteral("伊達市"), QStringLiteral("福島市"), QStringLiteral("郡山市"),
                           QStringLiteral("相馬市"), QStringLiteral("二本松市")};

// The test's own look at the file, past the store.
class RawFile
{
  public:
    // Opens a separate SQLite connection to the same file, with a 5000 ms busy timeout so reads
    // wait out another writer's lock instead of failing. The connection name contains the object's
    // address, so two RawFiles alive at once, such as the temporaries in a single test, never
    // share a connection.
    explicit RawFile(const QString &path)
        : m_name(QStringLiteral("raw-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        db.open();
    }
    // Removing the named connection closes it. Each method's query is local and gone by then, so
    // no query still holds the connection.
    ~RawFile() { QSqlDatabase::removeDatabase(m_name); }

    // Returns the first column of the first row. If the statement fails or gives no row, it
    // returns the error text instead, so a failed comparison shows the reason. Statements with no
    // result, such as CREATE TABLE, also take that branch, and databaseOf ignores the value.
    QVariant value(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        if (!q.exec(sql) || !q.next())
            return q.lastError().text();
        return q.value(0);
    }

    // Every town's memory replayed from the history in the order written.
    QHash<QString, Memory> replayed(const QString &player, const QString &setId) const
    {
        // Feeds each stored answer through Learn::answered in the order the rows were inserted,
        // mapping right to Good and wrong to Again, with times read back as milliseconds since the
        // epoch. The result is the memory the store should hold if no answer was lost or
        // reordered.
        QHash<QString, Memory> memories;
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(QStringLiteral("SELECT town, right, answered_at FROM answer WHERE player = ? AND set_id = ?"
                                 " ORDER BY id"));
        q.addBindValue(player);
        q.addBindValue(setId);
        q.exec();
        while (q.next()) {
            // operator[] creates a default Memory the first time a town appears.
            Memory &m = memories[q.value(0).toString()];
            m = Learn::answered(m, q.value(1).toBool() ? Learn::Grade::Good : Learn::Grade::Again,
                                QDateTime::fromMSecsSinceEpoch(q.value(2).toLongLong()));
        }
        return memories;
    }

  private:
    QString m_name;
};

// Two hashes are the same when they hold the same towns, with fuzzy-equal stability and difficulty
// and exactly equal last times. A town missing from b is compared against a default Memory.
bool sameMemories(const QHash<QString, Memory> &a, const QHash<QString, Memory> &b)
{
    if (a.size() != b.size())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const Memory other = b.value(it.key());
        if (!qFuzzyCompare(it->stability, other.stability) ||
            !qFuzzyCompare(it->difficulty, other.difficulty) || it->last != other.last)
            return false;
    }
    return true;
}

// Answer i goes to town i mod 5, is wrong when i is a multiple of 3, and comes 7 seconds after the
// one before, always in set 07. For example, i = 3 answers 相馬市 wrong at Start plus 21 s.
bool answerNumber(TownMemoryStore &store, int i, const QString &mode)
{
    return store.answer(Player, QStringLiteral("07"), Towns[i % Towns.size()], i % 3 != 0,
                        Start.addSecs(i * 7), mode);
}

// A copy of the program answering: `count` answers (forever if 0) once told
// to start, each one's number printed once it is written.
int answerAsChild(const QString &path, int count, const QString &mode)
{
    // Runs in the child process. It returns 2 if the store does not open, 3 if stdin closes before
    // the go line, 1 if an answer is not written, and 0 otherwise.
    TownMemoryStore store(path);
    if (!store.isOpen())
        return 2;
    // Tells the parent the store is open; the parent's waitForReadyRead returns once this line
    // arrives.
    std::puts("ready");
    std::fflush(stdout);
    char go[8];
    // Only a counted run waits for go; the endless run used by the kill test starts writing at
    // once.
    if (count > 0 && !std::fgets(go, sizeof go, stdin))
        return 3;
    for (int i = 0; count == 0 || i < count; ++i) {
        if (!answerNumber(store, i, mode))
            return 1;
        // Printed only after answer returns true, and flushed at once, so every number the parent
        // reads belongs to an answer the store reported written, even if the child is killed right
        // after.
        std::printf("%d\n", i + 1);
        std::fflush(stdout);
    }
    return 0;
}

QByteArray garbage()
{
    // 8192 bytes of a fixed pattern, the same on every run, so the copy that is moved aside can be
    // compared byte for byte.
    QByteArray bytes(8192, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 37 % 251);
    return bytes;
}

// A database file made by hand from these statements.
QByteArray databaseOf(const QStringList &statements)
{
    // The file is built in its own temporary directory, read back whole, and the directory is
    // removed on return; only the bytes are kept.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.sqlite"));
    {
        // Scoped so the connection is closed before the file is read.
        RawFile raw(path);
        for (const QString &s : statements)
            raw.value(s);
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

class TestTownMemory : public QObject
{
    Q_OBJECT

  private slots:
    // Answers from two players and two sets go in through one store, are read back through a
    // second store on the same file, and must come back separately.
    void keepsEachPlayersMemoryOfEachSet()
    {
        QTemporaryDir dir;
        // These subdirectories do not exist in the fresh temporary directory, yet opening must
        // succeed.
        const QString path = dir.filePath(QStringLiteral("data/zunkera/progress.sqlite"));
        // A name that would break SQL put together as text.
        const QString other = QStringLiteral("x'); DROP TABLE memory; --");
        {
            TownMemoryStore store(path);
            QVERIFY2(store.isOpen(), qPrintable(store.errorString()));
            QVERIFY(store.movedAside().isEmpty());
            // A new file has nothing built from the log yet.
            QVERIFY(store.needsBuilding());
            // The mode is stored with each answer, but the normal miss and the retry right still
            // fold into one memory.
            QVERIFY(store.answer(Player, "07", "伊達市", false, Start, "normal"));
            QVERIFY(store.answer(Player, "07", "伊達市", true, Start.addSecs(60), "retry"));
            QVERIFY(store.answer(Player, "01a", "伊達市", true, Start, "normal"));
            QVERIFY(store.answer(other, "07", "伊達市", true, Start.addDays(2), "normal"));
        }
        // A second store is opened after the first is destroyed, to show that the answers reached
        // the file.
        TownMemoryStore store(path);
        const Memory fresh;
        const Memory missedThenRight = Learn::answered(Learn::answered(fresh, Learn::Grade::Again, Start),
                                                       Learn::Grade::Good, Start.addSecs(60));
        QVERIFY(sameMemories(store.memories(Player, "07"), {{"伊達市", missedThenRight}}));
        QVERIFY(sameMemories(store.memories(Player, "01a"),
                             {{"伊達市", Learn::answered(fresh, Learn::Grade::Good, Start)}}));
        QVERIFY(sameMemories(store.memories(other, "07"),
                             {{"伊達市", Learn::answered(fresh, Learn::Grade::Good, Start.addDays(2))}}));
        // A set with no answers gives an empty hash.
        QVERIFY(store.memories(Player, "13").isEmpty());
        // The file is in write-ahead-log mode, which lets readers work while one writer holds the
        // file.
        QCOMPARE(RawFile(path).value("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
        // All four answers are kept as rows, including the one with the hostile name.
        QCOMPARE(RawFile(path).value("SELECT count(*) FROM answer").toInt(), 4);
    }

    // The log's answers come first, answers given since after them; a second
    // copy building later changes nothing.
    void buildsOnceFromTheLogAndKeepsLaterAnswers()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("progress.sqlite"));
        TownMemoryStore store(path);
        // An answer given before the rebuild, three days after the log's answers.
        QVERIFY(store.answer(Player, "07", "福島市", false, Start.addDays(3), "practice"));
        const QList<Learn::TownAnswer> log = {{Player, "07", "福島市", true, Start, "normal"},
                                              {Player, "07", "郡山市", false, Start, "normal"}};
        // rebuild puts the log's answers before the answer already given, so 福島市 is Good at Start
        // and then Again three days later.
        QVERIFY(store.rebuild(log));
        QVERIFY(!store.needsBuilding());
        QVERIFY(store.builtFromLog().isValid());
        const Memory fresh;
        const QHash<QString, Memory> expected = {
            {"福島市", Learn::answered(Learn::answered(fresh, Learn::Grade::Good, Start), Learn::Grade::Again,
                                       Start.addDays(3))},
            {"郡山市", Learn::answered(fresh, Learn::Grade::Again, Start)}};
        QVERIFY(sameMemories(store.memories(Player, "07"), expected));
        // A second store on the same file sees that it is already built. Its rebuild returns true,
        // yet the memories are unchanged.
        TownMemoryStore second(path);
        QVERIFY(!second.needsBuilding());
        QVERIFY(second.rebuild({{Player, "07", "相馬市", true, Start, "normal"}}));
        QVERIFY(sameMemories(store.memories(Player, "07"), expected));
    }

    void twoCopiesLoseNoAnswer()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("progress.sqlite"));
        QVERIFY(TownMemoryStore(path).isOpen());
        // Each child writes 200 answers.
        constexpr int Each = 200;
        QProcess copies[2];
        for (int c = 0; c < 2; ++c) {
            // Starts this test program again as a child with --answer, which main sends to
            // answerAsChild; the mode copy0 or copy1 marks each child's rows.
            copies[c].start(QCoreApplication::applicationFilePath(),
                            {"--answer", path, QString::number(Each), QStringLiteral("copy%1").arg(c)});
            QVERIFY(copies[c].waitForStarted());
            // Waits for the child's ready line, so both stores are open before either starts
            // writing.
            QVERIFY(copies[c].waitForReadyRead(10000));
        }
        // Both told before either is waited for: each starts the moment it reads it.
        for (QProcess &copy : copies) {
            copy.write("go\n");
            QVERIFY(copy.waitForBytesWritten());
        }
        for (QProcess &copy : copies) {
            // Two minutes allows for the children waiting on each other's locks.
            QVERIFY(copy.waitForFinished(120000));
            QCOMPARE(copy.exitCode(), 0);
        }
        RawFile raw(path);
        QCOMPARE(raw.value("SELECT count(*) FROM answer").toInt(), 2 * Each);
        // copy0 has all 200 of its rows, so neither child's writes replaced the other's.
        QCOMPARE(raw.value("SELECT count(*) FROM answer WHERE mode = 'copy0'").toInt(), Each);
        // Each memory holds every answer to it, in the order they were written.
        QVERIFY(sameMemories(TownMemoryStore(path).memories(Player, "07"), raw.replayed(Player, "07")));
        QCOMPARE(raw.value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    }

    // Each round starts an endless child and kills it at a random moment up to 0.1 s after it is
    // ready. It then checks that the file still opens in place and passes the integrity check. The
    // file must hold every answer the child reported plus at most the one it was writing, and the
    // memories must still match the replayed history.
    void killDuringAnswersLosesAtMostThatAnswer()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("progress.sqlite"));
        QVERIFY(TownMemoryStore(path).isOpen());
        int kills = 50;
        // ZUNKERA_MEMORY_KILLS, when set above zero, replaces the default of 50 rounds.
        if (qEnvironmentVariableIntValue("ZUNKERA_MEMORY_KILLS") > 0)
            kills = qEnvironmentVariableIntValue("ZUNKERA_MEMORY_KILLS");
        int before = 0;
        int inFlightKept = 0;
        for (int k = 0; k < kills; ++k) {
            QProcess copy;
            copy.start(QCoreApplication::applicationFilePath(), {"--answer", path, "0", "killed"});
            QVERIFY(copy.waitForStarted());
            QVERIFY(copy.waitForReadyRead(10000));
            // Waits between 0 and 99999 microseconds, so the kill lands at a different point of an
            // answer each time.
            QThread::usleep(QRandomGenerator::global()->bounded(100000));
#ifdef Q_OS_WIN
            copy.kill(); // TerminateProcess: no chance to clean up either
#else
            ::kill(static_cast<pid_t>(copy.processId()), SIGKILL);
#endif
            QVERIFY(copy.waitForFinished());
            const QList<QByteArray> lines = copy.readAllStandardOutput().trimmed().split('\n');
            // The last line is the number of answers reported written. If none was reported, it is
            // the ready line, whose toInt gives 0.
            const int written = lines.last().toInt(); // 0 after "ready"
            // A fresh store must open the killed child's file without moving it aside.
            TownMemoryStore store(path);
            QVERIFY2(store.isOpen(), qPrintable(store.errorString()));
            QVERIFY(store.movedAside().isEmpty());
            RawFile raw(path);
            QCOMPARE(raw.value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
            const int after = raw.value("SELECT count(*) FROM answer").toInt();
            // One answer more than reported means the kill came after the row was committed but
            // before its number was printed.
            QVERIFY2(after == before + written || after == before + written + 1,
                     qPrintable(QStringLiteral("%1 answers before, %2 written, %3 kept")
                                    .arg(before)
                                    .arg(written)
                                    .arg(after)));
            inFlightKept += after == before + written + 1 ? 1 : 0;
            QVERIFY(sameMemories(store.memories(Player, "07"), raw.replayed(Player, "07")));
            // The count carries over, because the next child keeps adding to the same file.
            before = after;
        }
        qInfo("%d kills, %d answers kept; %d times one more than the copy had reported (the one in flight)",
              kills, before, inFlightKept);
        // Over all the rounds, at least one answer must have been kept.
        QVERIFY(before > 0);
    }

    void unreadableFileIsMovedAsideAndKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("movedAside");
        // Unusable files are moved aside: random bytes, a SQLite file with other tables, and a
        // file with user_version 1 that lacks the store's tables.
        QTest::newRow("garbage bytes") << garbage() << true;
        QTest::newRow("another program's database") << databaseOf({"CREATE TABLE town (name TEXT)"}) << true;
        QTest::newRow("our version, tables missing")
            << databaseOf({"CREATE TABLE memory (player TEXT)", "PRAGMA user_version = 1"}) << true;
        // An empty file is not moved; the store opens on it in place.
        QTest::newRow("empty file") << QByteArray() << false;
    }

    void unreadableFileIsMovedAsideAndKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, movedAside);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("progress.sqlite"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        TownMemoryStore store(path);
        QVERIFY2(store.isOpen(), qPrintable(store.errorString()));
        QCOMPARE(!store.movedAside().isEmpty(), movedAside);
        if (movedAside) {
            // The moved copy keeps the original bytes unchanged.
            QFile kept(store.movedAside());
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), bytes);
        }
        // Whether the file was moved aside or started empty, the store begins fresh and needs
        // building.
        QVERIFY(store.needsBuilding());
        QVERIFY(store.rebuild({{Player, "07", "伊達市", false, Start, "normal"}}));
        QCOMPARE(store.memories(Player, "07").size(), 1);
        // Once the file has been rebuilt, opening it again moves nothing.
        QVERIFY(TownMemoryStore(path).movedAside().isEmpty());
    }

    // A newer version's file is neither used nor moved.
    void newerFileIsLeftAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("progress.sqlite"));
        // A file whose user_version of 99 is higher than any version this store accepts.
        const QByteArray newer = databaseOf({"CREATE TABLE memory2 (x)", "PRAGMA user_version = 99"});
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(newer);
        }
        TownMemoryStore store(path);
        // The store refuses to open, gives a reason, and then rejects answers.
        QVERIFY(!store.isOpen());
        QVERIFY(!store.errorString().isEmpty());
        QVERIFY(!store.answer(Player, "07", "伊達市", true, Start, "normal"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), newer);
        // No moved-aside copy appears: the directory holds only the original file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"progress.sqlite"});
    }
};

int main(int argc, char *argv[])
{
    // Created before either branch, because applicationFilePath and the SQL driver need an
    // application object.
    QCoreApplication app(argc, argv);
    // Exactly four arguments, --answer followed by the path, count and mode, select the child
    // role. Anything else runs the tests, with argv passed on for QTest's options.
    if (argc == 5 && qstrcmp(argv[1], "--answer") == 0)
        return answerAsChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
                             QString::fromLocal8Bit(argv[4]));
    TestTownMemory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_townmemory.moc"
