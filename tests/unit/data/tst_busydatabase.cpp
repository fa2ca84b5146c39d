// The municipality database while another process writes it, or after one
// died in the middle of a write: the player is told which, at once.
#include "FailureOf.h"
#include "TestFolder.h"
#include "data/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

#include <cstdio>

namespace {

QString connectionStringOf(const QString &path)
{
    return QStringLiteral("provider=microsoft.jet.oledb.4.0;data source=") + path;
}

// A writer that changes the table and dies before it commits, leaving a
// journal that must be rolled back.
int writeAndHang(const QString &path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        db.setDatabaseName(path);
        if (!db.open())
            return 1;
        QSqlQuery query(db);
        // A tiny cache makes the changed pages reach the file before the commit.
        query.exec(QStringLiteral("PRAGMA cache_size=1"));
        query.exec(QStringLiteral("BEGIN"));
        query.exec(QStringLiteral("UPDATE tyouson SET 市区町村 = 市区町村 || 'x'"));
        query.exec(QStringLiteral("CREATE TABLE filler(x)"));
        for (int i = 0; i < 200; ++i)
            query.exec(QStringLiteral("INSERT INTO filler VALUES(randomblob(2000))"));
        std::fputs("written\n", stdout);
        std::fflush(stdout);
        QThread::sleep(60);
    }
    return 0;
}

} // namespace

class BusyDatabaseTest : public QObject
{
    Q_OBJECT

  private slots:
    // Locked by a writer: reported without the long wait, and fine once the
    // writer has let go.
    void lockedByAnotherWriter()
    {
        TestFolder folder;
        const QString path = folder.file(QStringLiteral("kestoradaze.mdb"));
        {
            QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("w"));
            writer.setDatabaseName(path);
            QVERIFY(writer.open());
            QSqlQuery hold(writer);
            QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));

            Connection connection;
            connection.ConnectionString = connectionStringOf(path);
            QElapsedTimer waited;
            waited.start();
            QCOMPARE(failureOf([&] { connection.open(); }),
                     QStringLiteral("データベース '%1' は他のプログラムが使用中です。").arg(path));
            // The old wait was five seconds; this one is a blink.
            QVERIFY2(waited.elapsed() < 2500, qPrintable(QString::number(waited.elapsed())));
            QVERIFY(!connection.isOpen());

            QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
            hold = QSqlQuery();
            writer.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("w"));
        Connection connection;
        connection.ConnectionString = connectionStringOf(path);
        connection.open();
        QVERIFY(connection.hasTable(QStringLiteral("tyouson")));
    }

    // A writer that died halfway: the file needs recovery, which a read-only
    // program must not attempt; the file and its journal are left as they are.
    void leftWithAHotJournal()
    {
        TestFolder folder;
        const QString path = folder.file(QStringLiteral("kestoradaze.mdb"));
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-and-hang"), path});
        QVERIFY(writer.waitForReadyRead(20000));
        writer.kill();
        QVERIFY(writer.waitForFinished());
        const QString journal = path + QStringLiteral("-journal");
        QVERIFY(QFile::exists(journal));
        const QByteArray database = folder.read(QStringLiteral("kestoradaze.mdb"));
        const QByteArray journalBytes = folder.read(QStringLiteral("kestoradaze.mdb-journal"));

        Connection connection;
        connection.ConnectionString = connectionStringOf(path);
        QCOMPARE(
            failureOf([&] { connection.open(); }),
            QStringLiteral("データベース '%1' は書き込みの途中で中断されたため、修復が必要です。").arg(path));
        QCOMPARE(folder.read(QStringLiteral("kestoradaze.mdb")), database);
        QCOMPARE(folder.read(QStringLiteral("kestoradaze.mdb-journal")), journalBytes);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--write-and-hang") == 0)
        return writeAndHang(QString::fromLocal8Bit(argv[2]));
    BusyDatabaseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_busydatabase.moc"
