// Builds the municipality database from its SQL text: makedb SQL_FILE DB_FILE
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: makedb SQL_FILE DB_FILE\n";
        return 2;
    }
    QFile sql(QString::fromLocal8Bit(argv[1]));
    if (!sql.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "makedb: cannot read " << sql.fileName() << "\n";
        return 1;
    }
    const QString target = QString::fromLocal8Bit(argv[2]);
    // The old file is removed so the database is built from scratch rather than added to.
    QFile::remove(target);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(target);
        if (!db.open()) {
            QTextStream(stderr) << "makedb: " << db.lastError().text() << "\n";
            return 1;
        }
        // All statements go into one transaction and are committed together at the end.
        db.transaction();
        // Each non-blank line not starting with "--" is run as one complete statement.
        const QStringList lines = QString::fromUtf8(sql.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QString statement = line.trimmed();
            if (statement.isEmpty() || statement.startsWith(QLatin1String("--")))
                continue;
            QSqlQuery query(db);
            if (!query.exec(statement)) {
                QTextStream(stderr) << "makedb: " << query.lastError().text() << "\n";
                // An early return leaves the transaction uncommitted.
                return 1;
            }
        }
        db.commit();
        db.close();
    }
    // The connection is removed only after the block ends, once the QSqlDatabase object in it is
    // gone, as Qt requires.
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    return 0;
}
