// Opening the municipality database and its table, with the real file and with
// broken ones.
#include "FakeServices.h"
#include "SourceTowns.h"
#include "TestFolder.h"

#include "app/AppError.h"
#include "app/AppState.h"
#include "app/Trap.h"
#include "data/Connection.h"
#include "data/RecordSet.h"
#include "data/TownData.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// One row for a tyouson fixture. id is a QVariant so that a row can hold an integer, a double,
// text or an int-typed null, which the bad-database cases need.
struct Town
{
    QVariant id;
    QString name;
};
// Registered so QList<Town> can be a test data column.
Q_DECLARE_METATYPE(Town)

namespace {

// Builds the 59 rows a valid table needs: Ids 1 to 59 in order, each with a distinct short name.
// Each refusal case starts from this list and changes one thing.
QList<Town> realTowns()
{
    // Stand-ins are enough for the table's shape; the real names are checked elsewhere.
    QList<Town> towns;
    for (int id = 1; id <= 59; ++id)
        towns.append({id, QStringLiteral("町%1").arg(id)});
    return towns;
}

// Writes an SQLite file with the given statements, then the towns into "tyouson"
// if a create statement for it is among them.
void makeDatabase(const QString &path, const QStringList &statements, const QList<Town> &towns)
{
    // Removing the file first makes the fixture start empty, instead of adding to the database
    // file the test folder already holds.
    QFile::remove(path);
    // A fixed connection name, released by removeDatabase at the end so the next call can add it
    // again. The inner block destroys db and query before that release.
    const QString name = QStringLiteral("fixture");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("fixture: %s", qPrintable(db.lastError().text()));
        // One transaction holds the statements and the inserts, and is committed after the last
        // insert.
        QSqlQuery query(db);
        // Fixtures need no durability; syncing each insert makes the test crawl.
        query.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        db.transaction();
        for (const QString &statement : statements) {
            // Any fixture failure stops the whole run, because the comparisons that follow would
            // mean nothing on a broken file.
            if (!query.exec(statement))
                qFatal("fixture: %s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        }
        // Rows are inserted only when some statement mentions tyouson. The values are bound by
        // position, so in the name-before-Id case the first value goes into 市区町村.
        if (statements.join(' ').contains(QLatin1String("tyouson"))) {
            for (const Town &town : towns) {
                query.prepare(QStringLiteral("INSERT INTO tyouson VALUES (?, ?)"));
                query.addBindValue(town.id);
                query.addBindValue(town.name);
                if (!query.exec())
                    qFatal("fixture insert: %s", qPrintable(query.lastError().text()));
            }
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A table with the field names the loader expects, Id first.
const QString PlainTable = QStringLiteral("CREATE TABLE tyouson (\"Id\" INTEGER, \"市区町村\" TEXT)");

// SHA-256 of the whole file, or an empty array if it cannot be opened. Tests compare the digest
// before and after to show the file was not written.
QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Each slot works on its own TestFolder and AppState, so no database state carries over between
// slots.
class TestTownDatabase : public QObject
{
    Q_OBJECT

private slots:
    void loadCreatesTheUnopenedTableAndEmptyLists();
    void missingFileIsReportedAndNotCreated();
    void anyProgramFolderName_data();
    void anyProgramFolderName();
    void badDatabasesAreRefused_data();
    void badDatabasesAreRefused();
    void longestNamesAreAccepted();
    void realTableIsTheMunicipalities();
    void reopeningEveryGameReplacesTheTable();
    void databaseFileIsNeverWritten();
    void closeReleasesTableAndLists();
    void closeBeforeTheFirstGame();
};

// After openDatabase the connection is open and points at kestoradaze.mdb inside AppFolder.
// TownTable exists but is not opened, and TableOpen is false. MissList and RetryList are two
// different objects, each open and empty, with the two fields shown.
void TestTownDatabase::loadCreatesTheUnopenedTableAndEmptyLists()
{
    TestFolder folder;
    AppState app;
    app.AppFolder = folder.path();
    openDatabase(app);
    QVERIFY(app.dbConnection && app.dbConnection->isOpen());
    QCOMPARE(app.dbConnection->ConnectionString,
             "provider=microsoft.jet.oledb.4.0;data source=" + folder.path() + "/kestoradaze.mdb");
    QVERIFY(app.TownTable);
    QVERIFY(!app.TownTable->isOpen());
    QVERIFY(!app.TableOpen);
    for (RecordSet *list : {app.MissList.get(), app.RetryList.get()}) {
        QVERIFY(list && list->isOpen());
        QCOMPARE(list->recordCount(), 0);
        QCOMPARE(list->fields().size(), 2);
        QCOMPARE(list->fields()[0].name, QStringLiteral("ID"));
        QCOMPARE(list->fields()[0].type, RecordSet::FieldType::Integer);
        QCOMPARE(list->fields()[1].name, QStringLiteral("市区町村"));
        QCOMPARE(list->fields()[1].type, RecordSet::FieldType::Text);
        QCOMPARE(list->fields()[1].size, 50);
    }
    QVERIFY(app.MissList != app.RetryList);
}

// trap catches the error that openDatabase throws and shows it through fake.services, where the
// test reads it. Exactly one message names the full path, the connection stays closed, and no file
// is created.
void TestTownDatabase::missingFileIsReportedAndNotCreated()
{
    TestFolder folder;
    folder.remove("kestoradaze.mdb");
    FakeServices fake;
    AppState app;
    app.AppFolder = folder.path();
    trap(fake.services, nullptr, [&] { openDatabase(app); });
    QCOMPARE(fake.messages.texts(),
             QStringList{QStringLiteral("ファイル '%1' が見つかりません。").arg(folder.file("kestoradaze.mdb"))});
    QVERIFY(!QFile::exists(folder.file("kestoradaze.mdb")));
    QVERIFY(!app.dbConnection->isOpen());

    // Later table operations fail in their own procedures.
    fake.messages.clear();
    rsOPEN(app, fake.services, nullptr);
    QCOMPARE(fake.messages.shown.size(), 1);
    QVERIFY(!app.TableOpen);
    QVERIFY(!QFile::exists(folder.file("kestoradaze.mdb")));
}

// The folder's path goes into the connection string, so spaces, Japanese, semicolons and text
// shaped like a key must still name the right file.
void TestTownDatabase::anyProgramFolderName_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::newRow("spaces and Japanese") << "ズンケラ の フォルダ";
    QTest::newRow("semicolon") << "games;old";
    QTest::newRow("looks like a key") << "x;data source=elsewhere";
#ifndef Q_OS_WIN // no quote in a Windows name
    QTest::newRow("quote and equals") << "it's=\"here\"";
#endif
}

// The real file is copied into a subfolder with the row's name. Opening it and the table must show
// no message and give 59 records.
void TestTownDatabase::anyProgramFolderName()
{
    QFETCH(QString, folderName);
    TestFolder folder;
    const QString programFolder = folder.file(folderName);
    QVERIFY(QDir().mkpath(programFolder));
    QVERIFY(QFile::copy(folder.file("kestoradaze.mdb"), programFolder + "/kestoradaze.mdb"));
    FakeServices fake;
    {
        // Closed at the end: Windows deletes no file that is open.
        AppState app;
        app.AppFolder = programFolder;
        trap(fake.services, nullptr, [&] { openDatabase(app); });
        rsOPEN(app, fake.services, nullptr);
        QCOMPARE(fake.messages.texts(), QStringList());
        QCOMPARE(app.TownTable->recordCount(), 59);
    }

    // A missing file is named by its full path, whatever the folder's name.
    QFile::remove(programFolder + "/kestoradaze.mdb");
    AppState again;
    again.AppFolder = programFolder;
    trap(fake.services, nullptr, [&] { openDatabase(again); });
    QCOMPARE(fake.messages.texts(),
             QStringList{QStringLiteral("ファイル '%1' が見つかりません。").arg(programFolder + "/kestoradaze.mdb")});
}

// With no statements, rawBytes is written as the file as it is. Otherwise an SQLite fixture is
// built from the statements and towns. failsAtLoad decides whether openDatabase or rsOPEN reports
// the message.
void TestTownDatabase::badDatabasesAreRefused_data()
{
    QTest::addColumn<QByteArray>("rawBytes"); // the file as is, instead of a database
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QList<Town>>("towns");
    QTest::addColumn<bool>("failsAtLoad"); // else when the table is opened
    QTest::addColumn<QString>("message");   // %1: the file's path

    const QString unrecognised = QStringLiteral("データベース形式 '%1' を認識できません。");
    const QString noTable = QStringLiteral("入力テーブルまたはクエリ 'tyouson' が見つかりませんでした。");
    const QString refused = QStringLiteral("テーブル 'tyouson' が正しくありません: ");

    // A text file and a damaged header are refused as soon as the file is opened. An empty file
    // and a database without tyouson open fine and fail only when the table is opened.
    QTest::newRow("text file") << QByteArray("this is not a database\n") << QStringList() << QList<Town>()
                               << true << unrecognised;
    QTest::newRow("damaged header") << QByteArray("SQLite format 3").append(4096, '\x7f') << QStringList()
                                    << QList<Town>() << true << unrecognised;
    QTest::newRow("empty file") << QByteArray() << QStringList() << QList<Town>() << false << noTable;
    QTest::newRow("no table tyouson")
        << QByteArray() << QStringList{"CREATE TABLE towns (Id INTEGER, name TEXT)"} << QList<Town>() << false
        << noTable;

    // Record-count checks: 58, 60 and 0 rows, each message naming the count it found.
    QList<Town> towns = realTowns();
    towns.removeLast();
    QTest::newRow("58 records") << QByteArray() << QStringList{PlainTable} << towns << false
                                << refused + QStringLiteral("レコードが 58 件あります (59 件のはずです)。");
    towns = realTowns();
    towns.append({60, QStringLiteral("町60")});
    QTest::newRow("60 records") << QByteArray() << QStringList{PlainTable} << towns << false
                                << refused + QStringLiteral("レコードが 60 件あります (59 件のはずです)。");
    QTest::newRow("no records") << QByteArray() << QStringList{PlainTable} << QList<Town>() << false
                                << refused + QStringLiteral("レコードが 0 件あります (59 件のはずです)。");

    // Replaces the row at 1-based position row, so the message cites the same number. For example,
    // withRow(59, {60, "町59"}) gives "59 行目" with Id '60'.
    const auto withRow = [](int row, const Town &town) {
        QList<Town> list = realTowns();
        list[row - 1] = town;
        return list;
    };
    // Ids that are out of range, text, null or not whole all get the same range message, with the
    // value as text. The null shows as ''.
    QTest::newRow("Id 0") << QByteArray() << QStringList{PlainTable} << withRow(1, {0, "町1"}) << false
                          << refused + QStringLiteral("1 行目の Id '0' が 1 から 59 の範囲にありません。");
    QTest::newRow("Id 60") << QByteArray() << QStringList{PlainTable} << withRow(59, {60, "町59"}) << false
                           << refused + QStringLiteral("59 行目の Id '60' が 1 から 59 の範囲にありません。");
    QTest::newRow("Id -3") << QByteArray() << QStringList{PlainTable} << withRow(2, {-3, "町2"}) << false
                           << refused + QStringLiteral("2 行目の Id '-3' が 1 から 59 の範囲にありません。");
    QTest::newRow("Id text") << QByteArray() << QStringList{PlainTable} << withRow(3, {"三", "町3"}) << false
                             << refused + QStringLiteral("3 行目の Id '三' が 1 から 59 の範囲にありません。");
    QTest::newRow("Id missing") << QByteArray() << QStringList{PlainTable}
                                << withRow(4, {QVariant(QMetaType(QMetaType::Int)), "町4"}) << false
                                << refused + QStringLiteral("4 行目の Id '' が 1 から 59 の範囲にありません。");
    QTest::newRow("Id not whole") << QByteArray() << QStringList{PlainTable} << withRow(5, {4.5, "町5"})
                                  << false
                                  << refused + QStringLiteral("5 行目の Id '4.5' が 1 から 59 の範囲にありません。");
    // Row 59 gets Id 58, so 58 appears twice and 59 never appears. The message names the
    // duplicate, not the missing Id.
    QTest::newRow("duplicate Id") << QByteArray() << QStringList{PlainTable} << withRow(59, {58, "町59"})
                                  << false << refused + QStringLiteral("Id 58 が重複しています。");
    // Fifty-one characters is refused, while longestNamesAreAccepted shows that 50 passes. An
    // empty name is refused on its own.
    QTest::newRow("name of 51 characters")
        << QByteArray() << QStringList{PlainTable} << withRow(10, {10, QString(51, QChar(0x753A))}) << false
        << refused + QStringLiteral("Id 10 の市区町村名が 50 文字を超えています。");
    QTest::newRow("empty name") << QByteArray() << QStringList{PlainTable} << withRow(11, {11, QString()})
                                << false << refused + QStringLiteral("Id 11 の市区町村名が空です。");
    QTest::newRow("no name field")
        << QByteArray() << QStringList{"CREATE TABLE tyouson (\"Id\" INTEGER, \"名前\" TEXT)"} << realTowns()
        << false << refused + QStringLiteral("フィールド '市区町村' がありません。");
    // The values are swapped as well as the columns, so each named field holds the right data and
    // only the column order differs. The message cites Id '町1', which shows the loader reads Id
    // from the first column, not by name.
    QTest::newRow("name before Id")
        << QByteArray() << QStringList{"CREATE TABLE tyouson (\"市区町村\" TEXT, \"Id\" INTEGER)"}
        << [] {
               QList<Town> swapped;
               for (const Town &t : realTowns())
                   swapped.append({t.name, t.id.toString()});
               return swapped;
           }()
        << false << refused + QStringLiteral("1 行目の Id '町1' が 1 から 59 の範囲にありません。");
}

// Every row ends with the same check: the file's digest is unchanged, whether it failed at load or
// at the table.
void TestTownDatabase::badDatabasesAreRefused()
{
    QFETCH(QByteArray, rawBytes);
    QFETCH(QStringList, statements);
    QFETCH(QList<Town>, towns);
    QFETCH(bool, failsAtLoad);
    QFETCH(QString, message);

    TestFolder folder;
    const QString path = folder.file("kestoradaze.mdb");
    if (statements.isEmpty())
        folder.write("kestoradaze.mdb", rawBytes);
    else
        makeDatabase(path, statements, towns);
    const QByteArray before = digest(path);
    // Only the unrecognised-format message has a %1, which is filled with the file's path.
    const QString expected = message.contains(QLatin1String("%1")) ? message.arg(path) : message;

    FakeServices fake;
    AppState app;
    app.AppFolder = folder.path();
    trap(fake.services, nullptr, [&] { openDatabase(app); });
    if (failsAtLoad) {
        QCOMPARE(fake.messages.texts(), QStringList{expected});
    } else {
        QCOMPARE(fake.messages.texts(), QStringList());
        // The table object from before rsOPEN is kept, to show that the refused table does not
        // replace it.
        RecordSet *unopened = app.TownTable.get();
        rsOPEN(app, fake.services, nullptr);
        QCOMPARE(fake.messages.texts(), QStringList{expected});
        // The message box title is checked only on the table path, through the first shown
        // message.
        QCOMPARE(fake.messages.shown.first().title, QStringLiteral("Zunkera"));
        // The refused table never becomes the game's table.
        QVERIFY(!app.TableOpen);
        QCOMPARE(app.TownTable.get(), unopened);
        QVERIFY(!app.TownTable->isOpen());
        app.dbConnection->close();
    }
    QCOMPARE(digest(path), before);
}

// The first and last rows get 50-character names, one Japanese and one Latin. The name check reads
// the first record, because a freshly opened table stands on Id 1.
void TestTownDatabase::longestNamesAreAccepted()
{
    TestFolder folder;
    QList<Town> towns = realTowns();
    towns[0].name = QString(50, QChar(0x753A));
    towns[58].name = QString(50, QLatin1Char('z'));
    makeDatabase(folder.file("kestoradaze.mdb"), {PlainTable}, towns);
    FakeServices fake;
    AppState app;
    app.AppFolder = folder.path();
    openDatabase(app);
    rsOPEN(app, fake.services, nullptr);
    QCOMPARE(fake.messages.texts(), QStringList());
    QVERIFY(app.TableOpen);
    QCOMPARE(app.TownTable->field(TownData::NameField).toString(), QString(50, QChar(0x753A)));

    // The longest name still fits a working list.
    appendCopy(*app.MissList, *app.TownTable);
    QCOMPARE(app.MissList->field(QStringLiteral("市区町村")).toString().size(), 50);
}

// On the real file: 59 records, a first field named Id in any case, and Ids 1 to 59 in table
// order. The names must equal those returned by sourceTownNames, whose why argument holds the
// reason when it returns nothing.
void TestTownDatabase::realTableIsTheMunicipalities()
{
    TestFolder folder;
    FakeServices fake;
    AppState app;
    app.AppFolder = folder.path();
    openDatabase(app);
    rsOPEN(app, fake.services, nullptr);
    QCOMPARE(fake.messages.texts(), QStringList());
    QVERIFY(app.TableOpen);
    RecordSet &table = *app.TownTable;
    QCOMPARE(table.recordCount(), 59);
    QCOMPARE(table.fields()[0].name.compare(QStringLiteral("Id"), Qt::CaseInsensitive), 0);

    QStringList names;
    table.moveFirst();
    // id and the cursor advance together, so the 59th moveNext leaves the table at eof.
    for (int id = 1; id <= 59; ++id, table.moveNext()) {
        QCOMPARE(table.field(0).toInt(), id);
        names.append(table.field(TownData::NameField).toString());
    }
    QVERIFY(table.eof());

    QCOMPARE(names.mid(0, 3), (QStringList{"福島市", "二本松市", "伊達市"}));
    QCOMPARE(names.mid(56, 3), (QStringList{"新地町", "飯舘村", "いわき市"}));
    QString why;
    const QStringList source = sourceTownNames(&why);
    QVERIFY2(!source.isEmpty(), qPrintable(why));
    QCOMPARE(names, source);
}

// move(59) from the first record reaches eof. A second rsOPEN must give a table standing on Id 1
// again.
void TestTownDatabase::reopeningEveryGameReplacesTheTable()
{
    TestFolder folder;
    FakeServices fake;
    AppState app;
    app.AppFolder = folder.path();
    openDatabase(app);
    rsOPEN(app, fake.services, nullptr);
    app.TownTable->moveFirst();
    app.TownTable->move(59);
    QVERIFY(app.TownTable->eof());
    rsOPEN(app, fake.services, nullptr);
    QCOMPARE(fake.messages.texts(), QStringList());
    // A freshly opened table stands on its first record.
    QVERIFY(!app.TownTable->eof());
    QCOMPARE(app.TownTable->field(0).toInt(), 1);
    QCOMPARE(app.TownTable->recordCount(), 59);
}

// The file is made read-only for owner, group and others. Three games of opening the table and
// copying every record, then rsClose and closing the connection, must show no message, leave the
// digest unchanged and add no file beside it.
void TestTownDatabase::databaseFileIsNeverWritten()
{
    TestFolder folder;
    const QString path = folder.file("kestoradaze.mdb");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray before = digest(path);
    const QStringList filesBefore = QDir(folder.path()).entryList(QDir::Files, QDir::Name);

    FakeServices fake;
    {
        AppState app;
        app.AppFolder = folder.path();
        openDatabase(app);
        for (int game = 0; game < 3; ++game) {
            rsOPEN(app, fake.services, nullptr);
            for (app.TownTable->moveFirst(); !app.TownTable->eof(); app.TownTable->moveNext())
                appendCopy(*app.MissList, *app.TownTable);
        }
        rsClose(app, fake.services, nullptr);
        app.dbConnection->close();
    }
    QCOMPARE(fake.messages.texts(), QStringList());
    QCOMPARE(digest(path), before);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name), filesBefore);
}

// rsClose sets TownTable and both lists to null but leaves the connection open. Closing the
// connection is a separate step.
void TestTownDatabase::closeReleasesTableAndLists()
{
    TestFolder folder;
    FakeServices fake;
    AppState app;
    app.AppFolder = folder.path();
    openDatabase(app);
    rsOPEN(app, fake.services, nullptr);
    appendCopy(*app.MissList, *app.TownTable);
    rsClose(app, fake.services, nullptr);
    QCOMPARE(fake.messages.texts(), QStringList());
    QVERIFY(!app.TownTable);
    QVERIFY(!app.MissList);
    QVERIFY(!app.RetryList);
    QVERIFY(app.dbConnection->isOpen());
    app.dbConnection->close();
    QVERIFY(!app.dbConnection->isOpen());
}

void TestTownDatabase::closeBeforeTheFirstGame()
{
    // The table was never opened: only the lists are closed, and nothing fails.
    TestFolder folder;
    FakeServices fake;
    AppState app;
    app.AppFolder = folder.path();
    openDatabase(app);
    // rsClose must succeed with a table that was never opened.
    rsClose(app, fake.services, nullptr);
    QCOMPARE(fake.messages.texts(), QStringList());
    QVERIFY(!app.TownTable && !app.MissList && !app.RetryList);
}

// Runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestTownDatabase)
#include "tst_towndatabase.moc"
