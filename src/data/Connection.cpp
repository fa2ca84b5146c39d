#include "data/Connection.h"

#include "app/AppError.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QAtomicInteger<int> connectionCounter;
}

Connection::Connection()
    : m_name(QStringLiteral("zunkera-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

Connection::~Connection()
{
    close();
}

QString Connection::dataSourceOf(const QString &connectionString)
{
    // The file comes last, and a folder's name may itself hold ';' or look like
    // a key: the first key found starts the path, which runs to the end.
    static const QRegularExpression key(QStringLiteral("(^|;)\\s*data source="),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = key.match(connectionString);
    if (!match.hasMatch())
        return QString();
    QString path = connectionString.mid(match.capturedEnd());
    if (path.endsWith(QLatin1Char(';')))
        path.chop(1);
    return path;
}

void Connection::open()
{
    const QString path = dataSourceOf(ConnectionString);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        throw Errors::fileNotFound(path);
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    // Another process writing the file holds it for moments; one that holds
    // it longer is reported at once rather than waited for.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=200"));
    const auto unrecognised = [&] {
        return AppError(QStringLiteral("データベース形式 '%1' を認識できません。").arg(path));
    };
    if (!db.open()) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        if (!info.isReadable())
            throw Errors::fileAccess(path);
        throw unrecognised();
    }
    // SQLite opens lazily: the first read tells whether this is a database at all.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString code = probe.lastError().nativeErrorCode();
        probe = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        // SQLITE_BUSY, SQLITE_LOCKED: another process is writing it.
        const int primary = code.toInt() % 256;
        if (primary == 5 || primary == 6)
            throw AppError(QStringLiteral("データベース '%1' は他のプログラムが使用中です。").arg(path));
        // SQLITE_READONLY_ROLLBACK, _RECOVERY: a writer stopped halfway left a
        // journal that only a writable connection can roll back.
        if (code == QLatin1String("776") || code == QLatin1String("264"))
            throw AppError(
                QStringLiteral("データベース '%1' は書き込みの途中で中断されたため、修復が必要です。")
                    .arg(path));
        throw unrecognised();
    }
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

bool Connection::hasTable(const QString &table) const
{
    return isOpen() && database().tables().contains(table, Qt::CaseInsensitive);
}

QSqlDatabase Connection::database() const
{
    if (!isOpen())
        throw AppError(QStringLiteral("オブジェクトが閉じている場合は、操作は許可されません。"));
    return QSqlDatabase::database(m_name, false);
}
