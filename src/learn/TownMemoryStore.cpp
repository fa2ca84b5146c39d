#include "learn/TownMemoryStore.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
#include <utility>
#include <vector>

namespace Learn {

namespace {

QAtomicInteger<int> connectionCounter;

constexpr int SchemaVersion = 1;
// Another copy of the program writes one answer in milliseconds; a file
// held longer than this is held by something else.
constexpr int BusyTimeoutMs = 5000;

const QStringList Schema = {
    QStringLiteral("CREATE TABLE memory (player TEXT NOT NULL, set_id TEXT NOT NULL, town TEXT NOT NULL,"
                   " stability REAL NOT NULL, difficulty REAL NOT NULL, last_answer INTEGER NOT NULL,"
                   " PRIMARY KEY (player, set_id, town)) WITHOUT ROWID"),
    QStringLiteral("CREATE TABLE answer (id INTEGER PRIMARY KEY, player TEXT NOT NULL, set_id TEXT NOT NULL,"
                   " town TEXT NOT NULL, right INTEGER NOT NULL, answered_at INTEGER NOT NULL,"
                   " mode TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"),
    QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion),
};

// What a file of ours answers; a file of another schema fails one of them.
const QStringList SchemaProbes = {
    QStringLiteral("SELECT player, set_id, town, stability, difficulty, last_answer FROM memory LIMIT 0"),
    QStringLiteral("SELECT id, player, set_id, town, right, answered_at, mode FROM answer LIMIT 0"),
    QStringLiteral("SELECT key, value FROM meta LIMIT 0"),
};

const QString BuiltKey = QStringLiteral("built_from_log");

struct Key
{
    QString player, setId, town;
    bool operator==(const Key &o) const { return player == o.player && setId == o.setId && town == o.town; }
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.player, key.setId, key.town);
}

Grade gradeOf(bool right)
{
    return right ? Grade::Good : Grade::Again;
}

} // namespace

QString TownMemoryStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zunkera/progress.sqlite");
}

TownMemoryStore::TownMemoryStore(const QString &path)
    : m_path(path)
    , m_name(QStringLiteral("zunkera-memory-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (openFile() == State::Unreadable) {
        // Only one copy of the program moves it aside and makes the new
        // file; the others then find that one.
        QLockFile lock(m_path + QStringLiteral(".lock"));
        if (!lock.tryLock(2 * BusyTimeoutMs))
            fail(QStringLiteral("cannot lock ") + lock.fileName());
        else if (openFile() == State::Unreadable && moveAside() && openFile() == State::Unreadable)
            fail(QStringLiteral("the new file cannot be read"));
    }
    if (!m_error.isEmpty())
        closeFile();
}

TownMemoryStore::~TownMemoryStore()
{
    closeFile();
}

bool TownMemoryStore::fail(const QString &what)
{
    m_error = what;
    return false;
}

TownMemoryStore::State TownMemoryStore::openFile()
{
    State state = State::Failed;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(m_path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
        if (!db.open())
            fail(db.lastError().text());
        else
            state = probe();
    }
    if (state != State::Ready)
        closeFile();
    return state;
}

void TownMemoryStore::closeFile()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

bool TownMemoryStore::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QString TownMemoryStore::errorString() const
{
    return m_error;
}

// What the file is; made now where it was empty.
TownMemoryStore::State TownMemoryStore::probe()
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    const auto failed = [&] { return failure(q.lastError()); };
    // SQLite reads the file only now.
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return failed();
    const int version = q.value(0).toInt();
    if (version > SchemaVersion) {
        // A newer version's memory: kept as it is for that version.
        fail(QStringLiteral("made by a newer version of the program"));
        return State::Failed;
    }
    // Nothing is written to a file before it is known to be ours: one moved
    // aside stays as it was found.
    if (version == 0) {
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next())
            return failed();
        // Tables with no version are another program's.
        if (q.value(0).toInt() != 0)
            return State::Unreadable;
    } else {
        for (const QString &statement : SchemaProbes) {
            if (!q.exec(statement))
                return failed();
        }
    }
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        return failed();
    if (version == 0)
        return createSchema(q);
    return State::Ready;
}

// Unreadable bytes, or tables not ours (SQLITE_ERROR: no such table or
// column), are a file to move aside; anything else, a file busy or out of
// reach, is left as it is.
TownMemoryStore::State TownMemoryStore::failure(const QSqlError &error)
{
    const int primary = error.nativeErrorCode().toInt() % 256;
    if (primary == 1 || primary == 11 || primary == 26)
        return State::Unreadable;
    fail(error.text());
    return State::Failed;
}

TownMemoryStore::State TownMemoryStore::createSchema(QSqlQuery &q)
{
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failure(q.lastError());
    const auto rollBack = [&](State state) {
        q.exec(QStringLiteral("ROLLBACK"));
        return state;
    };
    // Another copy may have made it while this one waited.
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return rollBack(failure(q.lastError()));
    if (q.value(0).toInt() == 0) {
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next())
            return rollBack(failure(q.lastError()));
        // Tables with no version are another program's.
        if (q.value(0).toInt() != 0)
            return rollBack(State::Unreadable);
        for (const QString &statement : Schema) {
            if (!q.exec(statement)) {
                fail(q.lastError().text());
                return rollBack(State::Failed);
            }
        }
    }
    q.finish();
    if (!q.exec(QStringLiteral("COMMIT")))
        return rollBack(failure(q.lastError()));
    return State::Ready;
}

// The unreadable file and its write-ahead log under one new name each: an old
// log left beside a new file would be replayed into it.
bool TownMemoryStore::moveAside()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = m_path + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(m_path, target))
        return fail(QStringLiteral("cannot move the unreadable %1 aside").arg(m_path));
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(m_path + suffix))
            QFile::rename(m_path + suffix, target + suffix);
    }
    m_movedAside = target;
    return true;
}

bool TownMemoryStore::needsBuilding() const
{
    return isOpen() && !builtFromLog().isValid();
}

QDateTime TownMemoryStore::builtFromLog() const
{
    if (!isOpen())
        return {};
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.prepare(QStringLiteral("SELECT value FROM meta WHERE key = ?"));
    q.addBindValue(BuiltKey);
    if (!q.exec() || !q.next())
        return {};
    return QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong());
}

bool TownMemoryStore::answer(const QString &player, const QString &setId, const QString &town, bool right,
                             const QDateTime &when, const QString &mode)
{
    if (!isOpen())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    // Immediate: two copies of the program reading the same memory before
    // either writes would lose one answer.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        m_error = q.lastError().text();
        return false;
    }
    const auto rollBack = [&] {
        m_error = q.lastError().text();
        q.exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    q.prepare(QStringLiteral("SELECT stability, difficulty, last_answer FROM memory WHERE player = ? AND "
                             "set_id = ? AND town = ?"));
    q.addBindValue(player);
    q.addBindValue(setId);
    q.addBindValue(town);
    if (!q.exec())
        return rollBack();
    Memory memory;
    if (q.next())
        memory = {q.value(0).toDouble(), q.value(1).toDouble(),
                  QDateTime::fromMSecsSinceEpoch(q.value(2).toLongLong())};
    q.finish();
    memory = answered(memory, gradeOf(right), when);

    q.prepare(QStringLiteral("INSERT OR REPLACE INTO memory (player, set_id, town, stability, difficulty,"
                             " last_answer) VALUES (?, ?, ?, ?, ?, ?)"));
    for (const QVariant &value :
         {QVariant(player), QVariant(setId), QVariant(town), QVariant(memory.stability),
          QVariant(memory.difficulty), QVariant(when.toMSecsSinceEpoch())})
        q.addBindValue(value);
    if (!q.exec())
        return rollBack();
    q.prepare(QStringLiteral(
        "INSERT INTO answer (player, set_id, town, right, answered_at, mode) VALUES (?, ?, ?, ?, ?, ?)"));
    for (const QVariant &value : {QVariant(player), QVariant(setId), QVariant(town), QVariant(right ? 1 : 0),
                                  QVariant(when.toMSecsSinceEpoch()), QVariant(mode)})
        q.addBindValue(value);
    if (!q.exec() || !q.exec(QStringLiteral("COMMIT")))
        return rollBack();
    return true;
}

bool TownMemoryStore::rebuild(const QList<TownAnswer> &answers)
{
    if (!isOpen())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        m_error = q.lastError().text();
        return false;
    }
    const auto rollBack = [&] {
        m_error = q.lastError().text();
        q.exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    q.prepare(QStringLiteral("SELECT count(*) FROM meta WHERE key = ?"));
    q.addBindValue(BuiltKey);
    if (!q.exec() || !q.next())
        return rollBack();
    if (q.value(0).toInt() > 0) {
        q.finish();
        return q.exec(QStringLiteral("COMMIT")) || rollBack();
    }
    // Answers given in games since the file was made come after the log's;
    // the log's are not kept in the history, the log itself holds them.
    QList<TownAnswer> all = answers;
    if (!q.exec(
            QStringLiteral("SELECT player, set_id, town, right, answered_at, mode FROM answer ORDER BY id")))
        return rollBack();
    while (q.next())
        all.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toBool(),
                    QDateTime::fromMSecsSinceEpoch(q.value(4).toLongLong()), q.value(5).toString()});
    // Times as UTC instants: local times cost a look at the time zone in
    // every comparison, and a log implies hundreds of thousands of answers.
    // The answers of one game share one time.
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(all.size());
    QDateTime previous;
    qint64 msecs = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QDateTime &when = all[i].when;
        if (i == 0 || when.date() != previous.date() || when.time() != previous.time() ||
            when.timeSpec() != previous.timeSpec()) {
            previous = when;
            msecs = when.toMSecsSinceEpoch();
        }
        order.emplace_back(msecs, i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QHash<Key, Memory> memories;
    for (const auto &[at, i] : order) {
        const TownAnswer &a = all[i];
        Memory &memory = memories[{a.player, a.setId, a.town}];
        memory = answered(memory, gradeOf(a.right), QDateTime::fromMSecsSinceEpoch(at, Qt::UTC));
    }

    if (!q.exec(QStringLiteral("DELETE FROM memory")))
        return rollBack();
    q.prepare(QStringLiteral("INSERT INTO memory (player, set_id, town, stability, difficulty, last_answer)"
                             " VALUES (?, ?, ?, ?, ?, ?)"));
    for (auto it = memories.cbegin(); it != memories.cend(); ++it) {
        q.bindValue(0, it.key().player);
        q.bindValue(1, it.key().setId);
        q.bindValue(2, it.key().town);
        q.bindValue(3, it->stability);
        q.bindValue(4, it->difficulty);
        q.bindValue(5, it->last.toMSecsSinceEpoch());
        if (!q.exec())
            return rollBack();
    }
    q.prepare(QStringLiteral("INSERT INTO meta (key, value) VALUES (?, ?)"));
    q.addBindValue(BuiltKey);
    q.addBindValue(QString::number(QDateTime::currentMSecsSinceEpoch()));
    if (!q.exec() || !q.exec(QStringLiteral("COMMIT")))
        return rollBack();
    return true;
}

QHash<QString, Memory> TownMemoryStore::memories(const QString &player, const QString &setId) const
{
    QHash<QString, Memory> result;
    if (!isOpen())
        return result;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT town, stability, difficulty, last_answer FROM memory WHERE player = ? AND set_id = ?"));
    q.addBindValue(player);
    q.addBindValue(setId);
    if (!q.exec())
        return result;
    while (q.next())
        result.insert(q.value(0).toString(), {q.value(1).toDouble(), q.value(2).toDouble(),
                                              QDateTime::fromMSecsSinceEpoch(q.value(3).toLongLong())});
    return result;
}

} // namespace Learn
