// Record sets: the in-memory working lists and the municipality table.
#include "TestFolder.h"

#include "app/AppError.h"
#include "data/Connection.h"
#include "data/RecordSet.h"
#include "data/TownData.h"

#include "FailureOf.h"

#include <QtTest>

#include <functional>

using RecordSetOp = std::function<void(RecordSet &)>;
// Registers the operation type so QFETCH can carry a record-set operation as a data column, which
// lets unknownFieldFails and unopenedRecordSetRefusesEverything run one body for many calls.
Q_DECLARE_METATYPE(RecordSetOp)

namespace {

// Expected failure text whenever an operation needs a current record and there is none, as on an
// empty list or after the cursor has passed the last record.
const QString NoCurrentRecord = QStringLiteral("BOF と EOF のいずれかが True になっているか、または現在のレコードが"
                                               "削除されています。要求された操作には、現在のレコードが必要です。");
// Expected failure text for any operation, including close, on a record set that was never opened
// or has been closed.
const QString Closed = QStringLiteral("オブジェクトが閉じている場合は、操作は許可されません。");
// Expected failure text for a field name or ordinal the record set does not have.
const QString NotFound = QStringLiteral("要求された名前、または序数に対応する項目がコレクションで見つかりません。");
// The town-name field, used as the second field of every list built here and read by name in
// contents.
const QString Name = TownData::NameField;

// A list holding the given (id, name) records, filled the way the game fills it.
std::unique_ptr<RecordSet> listOf(const QList<QPair<int, QString>> &records)
{
    // Each record is written into this source through addNew, setField and update, then appendCopy
    // copies the record just updated. The source must be opened first, because an unopened record
    // set refuses every call. The source names its first field Id while the working lists name it
    // ID, and the value still arrives, as appendCopyKeepsOrderAndCounts checks.
    RecordSet source;
    source.appendField(QStringLiteral("Id"), RecordSet::FieldType::Integer);
    source.appendField(Name, RecordSet::FieldType::Text);
    source.open();
    auto list = newWorkingList();
    for (const auto &record : records) {
        source.addNew();
        source.setField(QStringLiteral("Id"), record.first);
        source.setField(Name, record.second);
        source.update();
        appendCopy(*list, source);
    }
    return list;
}

// Reads each record as an (id, name) pair, the id by ordinal 0 and the name by field name. The
// empty check must come first, because moveFirst on an empty list fails with NoCurrentRecord
// instead of leaving eof set. The walk leaves the list at eof, so a caller that reads fields
// afterwards must call moveFirst again.
QList<QPair<int, QString>> contents(RecordSet &list)
{
    QList<QPair<int, QString>> out;
    if (list.recordCount() == 0)
        return out;
    for (list.moveFirst(); !list.eof(); list.moveNext())
        out.append({list.field(0).toInt(), list.field(Name).toString()});
    return out;
}

} // namespace

// Each slot builds its own lists or opens its own table, so no slot depends on the cursor position
// another one left behind.
class TestRecordSet : public QObject
{
    Q_OBJECT

private slots:
    void emptyListHasNoFirstRecord();
    void appendCopyKeepsOrderAndCounts();
    void fieldsByOrdinalAndByNameInAnyCase_data();
    void fieldsByOrdinalAndByNameInAnyCase();
    void unknownFieldFails_data();
    void unknownFieldFails();
    void nameLongerThan50IsRefused();
    void walkingPastTheEndFails();
    void recreateEmptiesAList();
    void unopenedRecordSetRefusesEverything_data();
    void unopenedRecordSetRefusesEverything();
    void movesAnnounceTheCurrentRecord();

    void tableFirstRecordAndForward59_data();
    void tableFirstRecordAndForward59();
    void tableCopiedIntoListKeepsTableOrder();
};

// An empty but open list reports both bof and eof. Every move and every field read, by ordinal or
// by name, fails with the no-current-record text, not with the closed text.
void TestRecordSet::emptyListHasNoFirstRecord()
{
    auto list = newWorkingList();
    QVERIFY(list->isOpen());
    QCOMPARE(list->recordCount(), 0);
    QVERIFY(list->bof());
    QVERIFY(list->eof());
    QCOMPARE(failureOf([&] { list->moveFirst(); }), NoCurrentRecord);
    QCOMPARE(failureOf([&] { list->moveNext(); }), NoCurrentRecord);
    QCOMPARE(failureOf([&] { list->field(0); }), NoCurrentRecord);
    QCOMPARE(failureOf([&] { list->field(Name); }), NoCurrentRecord);
}

// The repeated (1, 福島市) record is kept, so appending does not remove duplicates: four appends give
// four records, in the order they were appended.
void TestRecordSet::appendCopyKeepsOrderAndCounts()
{
    const QList<QPair<int, QString>> records = {
        {44, QStringLiteral("いわき市")}, {1, QStringLiteral("福島市")}, {59, QStringLiteral("新地町")},
        {1, QStringLiteral("福島市")}};
    auto list = listOf(records);
    QCOMPARE(list->recordCount(), 4);
    QCOMPARE(contents(*list), records);

    // A second list copied record by record from the first, as a retry builds its list.
    auto copy = newWorkingList();
    // appendCopy takes the source's current record, so this cursor loop decides which records are
    // copied and in what order. The source keeps its four records afterwards.
    for (list->moveFirst(); !list->eof(); list->moveNext())
        appendCopy(*copy, *list);
    QCOMPARE(copy->recordCount(), 4);
    QCOMPARE(contents(*copy), records);
    QCOMPARE(list->recordCount(), 4);
}

// Four casings of the first field's name. The lists call that field ID, and every casing must
// reach it.
void TestRecordSet::fieldsByOrdinalAndByNameInAnyCase_data()
{
    QTest::addColumn<QString>("idName");
    QTest::newRow("Id") << "Id";
    QTest::newRow("ID") << "ID";
    QTest::newRow("id") << "id";
    QTest::newRow("iD") << "iD";
}

// Ordinal 0 and any casing of the id name reach the same field, and ordinal 1 reaches the name.
// Writing 9 through any casing of the id name is read back as 9 at ordinal 0.
void TestRecordSet::fieldsByOrdinalAndByNameInAnyCase()
{
    QFETCH(QString, idName);
    auto list = listOf({{7, QStringLiteral("大玉村")}, {8, QStringLiteral("本宮市")}});
    list->moveFirst();
    QCOMPARE(list->field(idName).toInt(), 7);
    QCOMPARE(list->field(0).toInt(), 7);
    QCOMPARE(list->field(1).toString(), QStringLiteral("大玉村"));
    list->moveNext();
    QCOMPARE(list->field(idName).toInt(), 8);
    QCOMPARE(list->field(Name).toString(), QStringLiteral("本宮市"));
    list->setField(idName, 9);
    QCOMPARE(list->field(0).toInt(), 9);
}

// Each row is a lookup that must fail. The trailing-space row shows that matching ignores case but
// not whitespace. Ordinals 2 and -1 lie just outside the two fields 0 and 1. The last row writes
// to an unknown name.
void TestRecordSet::unknownFieldFails_data()
{
    QTest::addColumn<RecordSetOp>("op");
    QTest::newRow("unknown name") << RecordSetOp([](RecordSet &rs) { rs.field(QStringLiteral("Name")); });
    QTest::newRow("name with a space") << RecordSetOp([](RecordSet &rs) { rs.field(QStringLiteral("ID ")); });
    QTest::newRow("ordinal 2") << RecordSetOp([](RecordSet &rs) { rs.field(2); });
    QTest::newRow("ordinal -1") << RecordSetOp([](RecordSet &rs) { rs.field(-1); });
    QTest::newRow("setting an unknown name")
        << RecordSetOp([](RecordSet &rs) { rs.setField(QStringLiteral("市町村"), QStringLiteral("x")); });
}

// After the failure the record still reads (7, 大玉村), so a refused setField changes nothing.
void TestRecordSet::unknownFieldFails()
{
    QFETCH(RecordSetOp, op);
    auto list = listOf({{7, QStringLiteral("大玉村")}});
    list->moveFirst();
    QCOMPARE(failureOf([&] { op(*list); }), NotFound);
    QCOMPARE(contents(*list), (QList<QPair<int, QString>>{{7, QStringLiteral("大玉村")}}));
}

// The name field holds at most 50 characters. Fifty fits. Fifty-one fails with some message, whose
// text is not checked, and the stored 50-character value stays.
void TestRecordSet::nameLongerThan50IsRefused()
{
    auto list = newWorkingList();
    list->addNew();
    list->setField(QStringLiteral("ID"), 1);
    list->setField(Name, QString(50, QChar(0x6751)));
    QCOMPARE(list->field(Name).toString(), QString(50, QChar(0x6751)));
    const QString refusal = failureOf([&] { list->setField(Name, QString(51, QChar(0x6751))); });
    QVERIFY(!refusal.isNull());
    QCOMPARE(list->field(Name).toString(), QString(50, QChar(0x6751)));

    // A 50-character name must also survive appendCopy at full length. The copied record is read
    // without a move, so the record just appended is current in the copy.
    auto copy = newWorkingList();
    auto source = listOf({{3, QString(50, QLatin1Char('a'))}});
    source->moveFirst();
    source->setField(Name, QString(50, QLatin1Char('a')));
    appendCopy(*copy, *source);
    QCOMPARE(copy->field(Name).toString().size(), 50);
}

// With two records, moveFirst clears bof and two moveNext calls reach eof. From there moveNext,
// move(1) and field reads all fail, eof stays set, and moveFirst recovers Id 1.
void TestRecordSet::walkingPastTheEndFails()
{
    auto list = listOf({{1, QStringLiteral("福島市")}, {2, QStringLiteral("二本松市")}});
    list->moveFirst();
    QVERIFY(!list->bof());
    list->moveNext();
    QVERIFY(!list->eof());
    list->moveNext();
    QVERIFY(list->eof());
    QCOMPARE(failureOf([&] { list->moveNext(); }), NoCurrentRecord);
    QCOMPARE(failureOf([&] { list->move(1); }), NoCurrentRecord);
    QCOMPARE(failureOf([&] { list->field(0); }), NoCurrentRecord);
    QVERIFY(list->eof());
    list->moveFirst();
    QCOMPARE(list->field(0).toInt(), 1);
}

// recreateList puts a fresh, open, empty list into the same pointer. The old records are gone and
// the new list accepts appends. An empty pointer makes recreateList fail, with a message that is
// not checked.
void TestRecordSet::recreateEmptiesAList()
{
    auto list = listOf({{1, QStringLiteral("福島市")}, {2, QStringLiteral("二本松市")}});
    recreateList(list);
    QVERIFY(list);
    QVERIFY(list->isOpen());
    QCOMPARE(list->recordCount(), 0);
    QCOMPARE(failureOf([&] { list->moveFirst(); }), NoCurrentRecord);
    appendCopy(*list, *listOf({{5, QStringLiteral("国見町")}}));
    QCOMPARE(contents(*list), (QList<QPair<int, QString>>{{5, QStringLiteral("国見町")}}));

    std::unique_ptr<RecordSet> released;
    QVERIFY(!failureOf([&] { recreateList(released); }).isNull());
}

// Every row must fail with the Closed text. This includes queries such as bof, eof and
// recordCount, close itself, and appendCopy with the closed set on either side.
void TestRecordSet::unopenedRecordSetRefusesEverything_data()
{
    QTest::addColumn<RecordSetOp>("op");
    QTest::newRow("moveFirst") << RecordSetOp([](RecordSet &rs) { rs.moveFirst(); });
    QTest::newRow("moveNext") << RecordSetOp([](RecordSet &rs) { rs.moveNext(); });
    QTest::newRow("move 0") << RecordSetOp([](RecordSet &rs) { rs.move(0); });
    QTest::newRow("move 5") << RecordSetOp([](RecordSet &rs) { rs.move(5); });
    QTest::newRow("eof") << RecordSetOp([](RecordSet &rs) { rs.eof(); });
    QTest::newRow("bof") << RecordSetOp([](RecordSet &rs) { rs.bof(); });
    QTest::newRow("recordCount") << RecordSetOp([](RecordSet &rs) { rs.recordCount(); });
    QTest::newRow("field 0") << RecordSetOp([](RecordSet &rs) { rs.field(0); });
    QTest::newRow("field by name") << RecordSetOp([](RecordSet &rs) { rs.field(TownData::NameField); });
    QTest::newRow("addNew") << RecordSetOp([](RecordSet &rs) { rs.addNew(); });
    QTest::newRow("setField") << RecordSetOp([](RecordSet &rs) { rs.setField(QStringLiteral("ID"), 1); });
    QTest::newRow("update") << RecordSetOp([](RecordSet &rs) { rs.update(); });
    QTest::newRow("close") << RecordSetOp([](RecordSet &rs) { rs.close(); });
    QTest::newRow("copied from") << RecordSetOp([](RecordSet &rs) { appendCopy(*newWorkingList(), rs); });
    QTest::newRow("copied into") << RecordSetOp([](RecordSet &rs) {
        auto source = listOf({{1, QStringLiteral("福島市")}});
        source->moveFirst();
        appendCopy(rs, *source);
    });
}

// Each operation runs against two states that must behave alike: a default-constructed RecordSet,
// and a list closed after use.
void TestRecordSet::unopenedRecordSetRefusesEverything()
{
    QFETCH(RecordSetOp, op);
    // As the table is before the first game, and as a list is after it was closed.
    RecordSet never;
    QCOMPARE(failureOf([&] { op(never); }), Closed);
    QVERIFY(!never.isOpen());

    auto closed = listOf({{1, QStringLiteral("福島市")}});
    closed->close();
    QCOMPARE(failureOf([&] { op(*closed); }), Closed);
}

// currentChanged fires once per move, so after moveFirst and moveNext the spy holds 2 emissions
// and the current record is the second one.
void TestRecordSet::movesAnnounceTheCurrentRecord()
{
    // The answer box follows the current record through this signal.
    auto list = listOf({{1, QStringLiteral("福島市")}, {2, QStringLiteral("二本松市")}});
    QSignalSpy spy(list.get(), &RecordSet::currentChanged);
    list->moveFirst();
    QCOMPARE(spy.size(), 1);
    list->moveNext();
    QCOMPARE(spy.size(), 2);
    QCOMPARE(list->field(Name).toString(), QStringLiteral("二本松市"));
}

// The table has 59 records, so from Id 1, forward 58 lands on Id 59 and forward 59 lands just past
// it. Forward 80 also stops at eof rather than failing, so moving too far is not an error.
void TestRecordSet::tableFirstRecordAndForward59_data()
{
    QTest::addColumn<int>("forward");
    QTest::addColumn<int>("idAfter"); // 0: past the last record
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("1") << 1 << 2;
    QTest::newRow("58: the last record") << 58 << 59;
    QTest::newRow("59: just past the last") << 59 << 0;
    QTest::newRow("80: still just past the last") << 80 << 0;
}

// The move itself must succeed for every row, checked through a null failure text. Only
// afterwards, at eof, do field reads and move(0) fail. moveFirst then returns to Id 1 with the
// count still 59.
void TestRecordSet::tableFirstRecordAndForward59()
{
    QFETCH(int, forward);
    QFETCH(int, idAfter);
    TestFolder folder;
    Connection connection;
    // Points the connection at the copy of kestoradaze.mdb that TestFolder provides.
    connection.ConnectionString = "provider=microsoft.jet.oledb.4.0;data source=" + folder.file("kestoradaze.mdb");
    connection.open();
    RecordSet table;
    table.openTable(connection, TownData::Table);
    QCOMPARE(table.recordCount(), 59);
    table.moveFirst();
    QCOMPARE(table.field(0).toInt(), 1);
    QCOMPARE(table.field(QStringLiteral("ID")).toInt(), 1);
    QCOMPARE(table.field(Name).toString(), QStringLiteral("福島市"));
    // failureOf gives a null string when the call throws nothing, so QVERIFY2 prints the failure
    // text only if the move fails unexpectedly.
    const QString failure = failureOf([&] { table.move(forward); });
    QVERIFY2(failure.isNull(), qPrintable(failure));
    if (idAfter == 0) {
        QVERIFY(table.eof());
        QCOMPARE(failureOf([&] { table.field(0); }), NoCurrentRecord);
        QCOMPARE(failureOf([&] { table.move(0); }), NoCurrentRecord);
    } else {
        QVERIFY(!table.eof());
        QCOMPARE(table.field(0).toInt(), idAfter);
    }
    // The next game moves back to the first record from wherever the last one ended.
    table.moveFirst();
    QCOMPARE(table.field(0).toInt(), 1);
    QCOMPARE(table.recordCount(), 59);
}

// Reaches each picked Id by moveFirst then move(id - 1), which relies on the table holding Ids 1
// to 59 in that order. For example, Id 44 is move(43). The list keeps the order of the picks: 44,
// 3, 59, 1.
void TestRecordSet::tableCopiedIntoListKeepsTableOrder()
{
    TestFolder folder;
    Connection connection;
    // Only the data source key is given, with no provider, and open must still succeed for the
    // rest of the test to run.
    connection.ConnectionString = "data source=" + folder.file("kestoradaze.mdb");
    connection.open();
    RecordSet table;
    table.openTable(connection, TownData::Table);
    auto misses = newWorkingList();
    const int picked[] = {44, 3, 59, 1};
    for (int id : picked) {
        table.moveFirst();
        table.move(id - 1);
        appendCopy(*misses, table);
    }
    QCOMPARE(misses->recordCount(), 4);
    const auto copied = contents(*misses);
    QCOMPARE(copied.size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(copied[i].first, picked[i]);
    QCOMPARE(copied[0].second, QStringLiteral("檜枝岐村"));
    QCOMPARE(copied[2].second, QStringLiteral("いわき市"));
    QCOMPARE(copied[3].second, QStringLiteral("福島市"));
}

// Runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestRecordSet)
#include "tst_recordset.moc"
