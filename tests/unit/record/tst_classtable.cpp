#include "FixtureTowns.h"
#include "record/ClassCsv.h"
#include "record/ClassTable.h"
#include "record/LogParser.h"

#include <QFile>
#include <QtTest>

using namespace Record;

namespace {

// Three players: 佐藤花子 twelve normal games of the specified set, 山田太郎
// two with a retry and a practice, 鈴木一郎 one game of 東京都.
QList<PlayedGame> fixture()
{
    QFile file(QStringLiteral(ZUNKERA_TEST_DATA "/record/three-players.txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture log");
    return parseLog(QString::fromUtf8(file.readAll()));
}

QString describe(const ClassRow &row, const QString &set)
{
    return QStringList{
        row.player,         QString::number(row.normalGames),     QString::number(row.perfectGames),
        row.lastPlayedText, averageText(row.recentAverageMisses), mostMissedText(row, set),
        lastSetText(row)}
        .join(QStringLiteral(" | "));
}

} // namespace

class TestClassTable : public QObject
{
    Q_OBJECT

  private slots:
    void rowsOfTheFixture_data();
    void rowsOfTheFixture();
    void lastPlayedIsTheLastGameInTheLog();
    void csvBytes();
};

void TestClassTable::rowsOfTheFixture_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("rows");

    // Players in the order they first played. Towns missed equally often: the
    // one missed last first. The average is of the last ten normal games
    // (佐藤花子: 5 misses in them, 15 in all twelve).
    QTest::newRow("specified set")
        << "07" << fixtureTownNames()
        << QStringList{
               QStringLiteral(
                   "佐藤花子 | 12 | 5 | 2024/05/02 | 0.5 | 福島市 5回、町14 2回、町13 2回 | 0/59（0.0%）"),
               QStringLiteral(
                   "山田太郎 | 2 | 0 | 2024/05/03 | 2.5 | 伊達市 3回、郡山市 3回、福島市 1回 | 2/59（3.4%）"),
               QStringLiteral(
                   "鈴木一郎 | 1 | 0 | 2024/05/04 | 2.0 | 港区（東京都） 1回、千代田区（東京都） 1回 | —")};
    // Towns of other sets than the chosen one are named with their set; a miss
    // of a name not in the set's table is no miss of its towns (港区 is left
    // out of this table).
    QTest::newRow("東京都")
        << "13"
        << QStringList{QStringLiteral("千代田区"), QStringLiteral("中央区"), QStringLiteral("新宿区"),
                       QStringLiteral("文京区")}
        << QStringList{
               QStringLiteral("佐藤花子 | 12 | 5 | 2024/05/02 | 0.5 | "
                              "福島市（福島県） 5回、町14（福島県） 2回、町13（福島県） 2回 | —"),
               QStringLiteral("山田太郎 | 2 | 0 | 2024/05/03 | 2.5 | "
                              "伊達市（福島県） 3回、郡山市（福島県） 3回、福島市（福島県） 1回 | —"),
               QStringLiteral("鈴木一郎 | 1 | 0 | 2024/05/04 | 2.0 | 港区 1回、千代田区 1回 | 1/4（25.0%）")};
}

void TestClassTable::rowsOfTheFixture()
{
    QFETCH(QString, set);
    QFETCH(QStringList, names);
    QFETCH(QStringList, rows);

    const QList<ClassRow> table = classTable(fixture(), set, names);
    QStringList got;
    for (const ClassRow &row : table)
        got << describe(row, set);
    QCOMPARE(got, rows);
    QCOMPARE(table[0].lastPlayed, QDateTime(QDate(2024, 5, 2), QTime(10, 0)));
    QVERIFY(classTable({}, set, names).isEmpty());
}

void TestClassTable::lastPlayedIsTheLastGameInTheLog()
{
    // A retry after the last normal game is still playing; a date that cannot
    // be read is shown as written.
    QList<PlayedGame> games = fixture().mid(0, 1);
    PlayedGame retry = games[0];
    retry.kind = GameKind::Retry;
    retry.date = QDate(2024, 6, 30);
    retry.time = QTime(8, 0);
    games << retry;
    QCOMPARE(classTable(games, SpecifiedSet, fixtureTownNames())[0].lastPlayedText,
             QStringLiteral("2024/06/30"));
    QCOMPARE(classTable(games, SpecifiedSet, fixtureTownNames())[0].normalGames, 1);
    games[1].date = QDate();
    games[1].dateText = QStringLiteral("30.6.24");
    const ClassRow row = classTable(games, SpecifiedSet, fixtureTownNames())[0];
    QCOMPARE(row.lastPlayedText, QStringLiteral("30.6.24"));
    QVERIFY(!row.lastPlayed.isValid());
}

void TestClassTable::csvBytes()
{
    QList<ClassRow> rows = classTable(fixture(), SpecifiedSet, fixtureTownNames());
    rows[0].player = QStringLiteral("佐藤\"花子\", 2組");
    // The player and the prefecture on every row, as the miss table's files
    // have them; numbers as numbers, nothing for what is not known.
    const QByteArray expected =
        QStringLiteral(
            "プレイヤー,都道府県,通常ゲーム,全問正解,最後に遊んだ日,平均間違い（直近10ゲーム）,"
            "よく間違える市区町村,最後のゲームの間違い,間違いの割合\r\n"
            "\"佐藤\"\"花子\"\", 2組\",福島県,12,5,2024/05/02,0.5,福島市 5回、町14 2回、町13 2回,0,0.0%\r\n"
            "山田太郎,福島県,2,0,2024/05/03,2.5,伊達市 3回、郡山市 3回、福島市 1回,2,3.4%\r\n"
            "鈴木一郎,福島県,1,0,2024/05/04,2.0,港区（東京都） 1回、千代田区（東京都） 1回,,\r\n")
            .toUtf8();
    QCOMPARE(classCsv(rows, SpecifiedSet, QStringLiteral("福島県")), expected);
    QCOMPARE(classCsvName(QStringLiteral("北海道（道東）"), QDate(2026, 12, 13)),
             QStringLiteral("クラス成績_北海道（道東）_2026-12-13.csv"));
}

QTEST_GUILESS_MAIN(TestClassTable)
#include "tst_classtable.moc"
