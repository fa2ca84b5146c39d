#include "record/LogParser.h"
#include "record/MissCsv.h"
#include "record/MissStatistics.h"
#include "ui/RichTextBox.h"

#include <QtTest>

using namespace Record;

namespace {

const QString Stars(45, QLatin1Char('*'));
const QString Seq = QStringLiteral("市区町村名問題順次モード");
const QString Rnd = QStringLiteral("市区町村名問題ランダムモード");

// One entry as the game writes it, without the line break before it.
QString entry(const QString &head, const QString &caption, const QStringList &misses, int total,
              bool normal = true)
{
    QString text = head + QLatin1Char('\n') + QLatin1Char('\t') + caption +
                   (normal ? QStringLiteral("  $$$$$") : QString()) + QLatin1Char('\n');
    if (misses.isEmpty()) {
        text +=
            normal
                ? QString(49, QLatin1Char(' ')) + QString::number(total) + QStringLiteral("問 全問正解")
                : QString(45, QLatin1Char(' ')) + QString::number(total) + QStringLiteral("問 リトライ正解");
        return text + QLatin1Char('\n') + Stars;
    }
    text += QStringLiteral("\n解 答\t  誤 答\n") + Stars + QLatin1Char('\n');
    for (const QString &miss : misses)
        text += miss + QStringLiteral("\n\n");
    return text + QString(48, QLatin1Char(' ')) + QStringLiteral("間違い  ") +
           QString::number(misses.size()) + QLatin1Char('/') + QString::number(total) + QLatin1Char('\n') +
           Stars;
}

QString head(const QString &name = QStringLiteral("たろう"),
             const QString &when = QStringLiteral("2024/05/07\t9:05:07"))
{
    return name + QLatin1Char('\t') + when;
}

QString kindName(GameKind kind)
{
    switch (kind) {
    case GameKind::Sequential:
        return QStringLiteral("seq");
    case GameKind::Random:
        return QStringLiteral("rnd");
    case GameKind::Normal:
        return QStringLiteral("normal");
    case GameKind::Retry:
        return QStringLiteral("retry");
    case GameKind::Practice:
        return QStringLiteral("practice");
    }
    return QString();
}

// "player date time kind questions right>given,...", one string per game.
QStringList describe(const QList<PlayedGame> &games)
{
    QStringList out;
    for (const PlayedGame &game : games) {
        QStringList misses;
        for (const Miss &miss : game.misses)
            misses << miss.right + QLatin1Char('>') + miss.given;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(game.player, game.date.toString(Qt::ISODate),
                        game.time.toString(QStringLiteral("H:mm:ss")), kindName(game.kind),
                        QString::number(game.questions), misses.join(QLatin1Char(',')));
    }
    return out;
}

QString readLog(const QString &path)
{
    RichTextBox box;
    box.LoadFile(path);
    return box.text();
}

QStringList tableNames()
{
    QStringList names;
    for (int i = 1; i <= 59; ++i)
        names << QStringLiteral("町%1").arg(i);
    names[0] = QStringLiteral("福島市");
    names[2] = QStringLiteral("伊達市");
    names[8] = QStringLiteral("郡山市");
    return names;
}

} // namespace

class TestLearnerRecord : public QObject
{
    Q_OBJECT

  private slots:
    void parsesEntries_data();
    void parsesEntries();
    void readsLegacyLogs_data();
    void readsLegacyLogs();
    void countsOfTheFixtureLog_data();
    void countsOfTheFixtureLog();
    void practicePicksTheMostMissedInTableOrderAmongEquals();
    void csvBytes();
    void setsOfCaptions_data();
    void setsOfCaptions();
    void aNameSharedBySetsIsCountedApart();
};

void TestLearnerRecord::parsesEntries_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<QStringList>("games");

    const QString a =
        entry(head(), Seq, {QStringLiteral("福島市\tふくしま"), QStringLiteral("郡山市\t")}, 59);
    const QString aGame = QStringLiteral("たろう 2024-05-07 9:05:07 seq 59 福島市>ふくしま,郡山市>");

    QTest::newRow("empty log") << QString() << QStringList();
    QTest::newRow("empty document line") << QStringLiteral("\r\n") << QStringList();
    QTest::newRow("normal with misses") << QLatin1Char('\n') + a << QStringList{aGame};
    QTest::newRow("CR LF breaks")
        << QString(QLatin1Char('\n') + a).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))
        << QStringList{aGame};
    QTest::newRow("random perfect") << QLatin1Char('\n') + entry(head(), Rnd, {}, 59)
                                    << QStringList{QStringLiteral("たろう 2024-05-07 9:05:07 rnd 59 ")};
    QTest::newRow("retry with a miss")
        << QLatin1Char('\n') + entry(head(), QStringLiteral("  ") + Seq + QStringLiteral("リトライ"),
                                     {QStringLiteral("伊達市\tだて")}, 2, false)
        << QStringList{QStringLiteral("たろう 2024-05-07 9:05:07 retry 2 伊達市>だて")};
    QTest::newRow("retry perfect") << QLatin1Char('\n') +
                                          entry(head(), QStringLiteral("  リトライ"), {}, 3, false)
                                   << QStringList{QStringLiteral("たろう 2024-05-07 9:05:07 retry 3 ")};
    QTest::newRow("practice") << QLatin1Char('\n') + entry(head(), QStringLiteral("  苦手練習"),
                                                           {QStringLiteral("郡山市\tx")}, 10, false)
                              << QStringList{
                                     QStringLiteral("たろう 2024-05-07 9:05:07 practice 10 郡山市>x")};
    QTest::newRow("two players, entries joined")
        << QLatin1Char('\n') + a + QLatin1Char('\n') +
               entry(head(QStringLiteral("花子"), QStringLiteral("2024/5/8\t14:30:00")), Rnd, {}, 59)
        << QStringList{aGame, QStringLiteral("花子 2024-05-08 14:30:00 rnd 59 ")};
    QTest::newRow("answer holding a TAB keeps it")
        << QLatin1Char('\n') + entry(head(), Seq, {QStringLiteral("福島市\ta\tb")}, 59)
        << QStringList{QStringLiteral("たろう 2024-05-07 9:05:07 seq 59 福島市>a\tb")};
    QTest::newRow("edited caption still a normal game")
        << QLatin1Char('\n') + entry(head(), QStringLiteral("私のゲーム"), {}, 59)
        << QStringList{QStringLiteral("たろう 2024-05-07 9:05:07 normal 59 ")};

    // Text a player added by hand: what is not understood is passed over.
    QString noted = a;
    noted.insert(noted.indexOf(QStringLiteral("郡山市")), QStringLiteral("ここは難しい！\n\n"));
    QTest::newRow("note inside the misses")
        << QStringLiteral("メモ\n") + noted + QStringLiteral("\nおわり") << QStringList{aGame};
    QTest::newRow("blank lines between entries")
        << QStringLiteral("\n\n\n") + a + QStringLiteral("\n\n\n") + a << QStringList{aGame, aGame};
    QString cut = a;
    cut.truncate(cut.indexOf(QStringLiteral("郡山市")));
    QTest::newRow("entry cut short, next one read") << QLatin1Char('\n') + cut + a << QStringList{aGame};
    QTest::newRow("entry cut short at the end") << QLatin1Char('\n') + cut << QStringList();
    QTest::newRow("name line without its mode line")
        << QLatin1Char('\n') + head() + QLatin1Char('\n') + a << QStringList{aGame};
    QTest::newRow("time that is no time")
        << QLatin1Char('\n') +
               entry(head(QStringLiteral("たろう"), QStringLiteral("2024/05/07\t25:99:00")), Seq, {}, 59)
        << QStringList();
    QTest::newRow("date in another form")
        << QLatin1Char('\n') +
               entry(head(QStringLiteral("たろう"), QStringLiteral("7.5.2024\t9:05:07")), Seq, {}, 59)
        << QStringList{QStringLiteral("たろう  9:05:07 seq 59 ")};
    QTest::newRow("huge count")
        << QLatin1Char('\n') +
               entry(head(), Seq, {}, 59).replace(QStringLiteral("59問"), QStringLiteral("99999999999999問"))
        << QStringList{QStringLiteral("たろう 2024-05-07 9:05:07 seq 0 ")};
    QTest::newRow("garbage") << QStringLiteral("\t\t\n\t\n*****\n間違い  3/4\n59問 全問正解\n\x01\xff")
                             << QStringList();
}

void TestLearnerRecord::parsesEntries()
{
    QFETCH(QString, log);
    QFETCH(QStringList, games);
    QCOMPARE(describe(parseLog(log)), games);
}

void TestLearnerRecord::readsLegacyLogs_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("games");
    QTest::newRow("rich-text control, Shift-JIS")
        << QStringLiteral("rtf/legacy-log.rtf")
        << QStringList{QStringLiteral("山田太郎 2024-05-07 9:05:07 rnd 59 表町>ソボマ,十日町>予能ｱア")};
    QTest::newRow("word processor") << QStringLiteral("rtf/wordprocessor.rtf") << QStringList();
    QTest::newRow("two players, Shift-JIS")
        << QStringLiteral("record/two-players-legacy.rtf")
        << QStringList{
               QStringLiteral("山田太郎 2024-05-01 9:00:00 seq 59 伊達市>だて,郡山市>,福島市>ふくしま"),
               QStringLiteral("山田太郎 2024-05-01 9:10:00 retry 3 郡山市>こおりやま"),
               QStringLiteral("佐藤花子 2024-05-02 10:00:00 rnd 59 "),
               QStringLiteral("山田太郎 2024-05-03 8:00:00 rnd 59 伊達市>だて,郡山市>"),
               QStringLiteral("山田太郎 2024-05-03 8:05:00 retry 2 "),
               QStringLiteral("佐藤花子 2024-05-04 7:00:00 seq 59 福島市>福嶋市"),
               QStringLiteral("山田太郎 2024-05-05 12:00:00 practice 3 郡山市>郡山")};
}

void TestLearnerRecord::readsLegacyLogs()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, games);
    QCOMPARE(describe(parseLog(readLog(QStringLiteral(ZUNKERA_TEST_DATA "/") + fixture))), games);
}

void TestLearnerRecord::countsOfTheFixtureLog_data()
{
    QTest::addColumn<QString>("player");   // "*" for everyone
    QTest::addColumn<QList<int>>("games"); // normal, perfect, retry, practice
    QTest::addColumn<double>("average");
    QTest::addColumn<QStringList>("missed"); // id name misses last-date answer

    QTest::newRow("山田太郎") << QStringLiteral("山田太郎") << QList<int>{2, 0, 2, 1} << 2.5
                              << QStringList{QStringLiteral("1 福島市 1 2024/05/01 ふくしま"),
                                             QStringLiteral("3 伊達市 2 2024/05/03 だて"),
                                             QStringLiteral("9 郡山市 4 2024/05/05 （空欄）")};
    QTest::newRow("佐藤花子") << QStringLiteral("佐藤花子") << QList<int>{2, 1, 0, 0} << 0.5
                              << QStringList{QStringLiteral("1 福島市 1 2024/05/04 福嶋市")};
    // Answers given equally often: the later one.
    QTest::newRow("全員") << QStringLiteral("*") << QList<int>{4, 1, 2, 1} << 1.5
                          << QStringList{QStringLiteral("1 福島市 2 2024/05/04 福嶋市"),
                                         QStringLiteral("3 伊達市 2 2024/05/03 だて"),
                                         QStringLiteral("9 郡山市 4 2024/05/05 （空欄）")};
    QTest::newRow("unknown player") << QStringLiteral("誰か") << QList<int>{0, 0, 0, 0} << -1.0
                                    << QStringList();
}

void TestLearnerRecord::countsOfTheFixtureLog()
{
    QFETCH(QString, player);
    QFETCH(QList<int>, games);
    QFETCH(double, average);
    QFETCH(QStringList, missed);

    const QList<PlayedGame> log =
        parseLog(readLog(QStringLiteral(ZUNKERA_TEST_DATA "/record/two-players-legacy.rtf")));
    QCOMPARE(players(log), (QStringList{QStringLiteral("山田太郎"), QStringLiteral("佐藤花子")}));
    const MissStatistics stats =
        statistics(log, tableNames(), player == QLatin1String("*") ? std::nullopt : std::optional(player));

    QCOMPARE((QList<int>{stats.summary.normalGames, stats.summary.perfectGames, stats.summary.retryGames,
                         stats.summary.practiceGames}),
             games);
    QCOMPARE(stats.summary.averageMisses.value_or(-1), average);
    // Four normal games at most: the last ten are all of them.
    QCOMPARE(stats.summary.recentAverageMisses.value_or(-1), average);
    QCOMPARE(stats.normalGames.size(), games[0]);
    QCOMPARE(stats.towns.size(), 59);
    QStringList got;
    for (const TownMisses &town : stats.towns) {
        QCOMPARE(town.name, tableNames()[town.id - 1]);
        if (town.misses > 0)
            got << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(town.id)
                       .arg(town.name)
                       .arg(town.misses)
                       .arg(town.lastDateText, answerText(town));
        else
            QVERIFY(town.lastDateText.isEmpty() && answerText(town).isEmpty());
    }
    QCOMPARE(got, missed);
}

void TestLearnerRecord::practicePicksTheMostMissedInTableOrderAmongEquals()
{
    // Town n is missed n mod 4 times in a practice game; the normal games miss
    // a name that is not in the table, which counts for the games but for no town.
    const QStringList names = tableNames();
    QStringList misses;
    for (int id = 1; id <= 59; ++id) {
        for (int k = 0; k < id % 4; ++k)
            misses << names[id - 1] + QStringLiteral("\tx");
    }
    QString log;
    for (int game = 0; game < 12; ++game)
        log += QLatin1Char('\n') +
               entry(head(), Seq, QStringList(game < 2 ? 0 : game, QStringLiteral("表町\tx")), 59);
    log += QLatin1Char('\n') + entry(head(), QStringLiteral("  苦手練習"), misses, 10, false);

    const MissStatistics stats = statistics(parseLog(log), names, std::nullopt);
    QCOMPARE(stats.summary.normalGames, 12);
    QCOMPARE(stats.summary.perfectGames, 2);
    QCOMPARE(stats.summary.retryGames, 0);
    QCOMPARE(stats.summary.practiceGames, 1);
    QCOMPARE(*stats.summary.averageMisses, double(2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11) / 12);
    QCOMPARE(*stats.summary.recentAverageMisses, double(2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11) / 10);

    QStringList order;
    for (const TownMisses &town : practiceTowns(stats))
        order << QString::number(town.id) + QLatin1Char(':') + QString::number(town.misses);
    QCOMPARE(order,
             (QStringList{"3:3", "7:3", "11:3", "15:3", "19:3", "23:3", "27:3", "31:3", "35:3", "39:3"}));
    QCOMPARE(practiceTowns(stats, 100).size(), 59 - 59 / 4);
    QCOMPARE(practiceTowns(stats, 100).last().id, 57);
    QVERIFY(practiceTowns(statistics({}, names, std::nullopt)).isEmpty());
}

void TestLearnerRecord::csvBytes()
{
    QList<TownMisses> rows;
    rows << TownMisses{9,         QStringLiteral("郡山市"), 4, QDate(2024, 5, 5), QStringLiteral("2024/05/05"),
                       QString(), QStringLiteral("こおりやまし")};
    rows << TownMisses{1,
                       QStringLiteral("福島市"),
                       2,
                       QDate(2024, 5, 4),
                       QStringLiteral("2024/05/04"),
                       QStringLiteral("福\"島\",市")};
    rows << TownMisses{3,       QStringLiteral("伊達市"),   1,
                       QDate(), QStringLiteral("7.5.2024"), QStringLiteral("だ\nて")};
    rows << TownMisses{2, QStringLiteral("二本松市"), 0, QDate(), QString(), QString()};
    const QByteArray expected = QStringLiteral("市区町村,よみ,間違い回数,最後に間違えた日,よくある誤答\r\n"
                                               "郡山市,こおりやまし,4,2024/05/05,（空欄）\r\n"
                                               "福島市,,2,2024/05/04,\"福\"\"島\"\",市\"\r\n"
                                               "伊達市,,1,7.5.2024,\"だ\nて\"\r\n"
                                               "二本松市,,0,,\r\n")
                                    .toUtf8();
    QCOMPARE(missCsv(rows), expected);
    QVERIFY(!missCsv(rows).startsWith("\xEF\xBB\xBF"));
}

void TestLearnerRecord::setsOfCaptions_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("normal");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("kind");

    QTest::newRow("specified") << Seq << true << "07" << "seq";
    QTest::newRow("specified retry") << "  " + Seq + "リトライ" << false << "07" << "retry";
    QTest::newRow("specified practice") << QStringLiteral("  苦手練習") << false << "07" << "practice";
    QTest::newRow("Tokyo") << QStringLiteral("東京都　") + Seq << true << "13" << "seq";
    QTest::newRow("Hokkaido region random") << QStringLiteral("北海道（道央）　") + Rnd << true << "01a" << "rnd";
    QTest::newRow("Tokyo retry") << "  東京都　" + Seq + "リトライ" << false << "13" << "retry";
    QTest::newRow("Tokyo practice") << QStringLiteral("  東京都　苦手練習") << false << "13" << "practice";
    // Not a set's name: the caption was edited, the game stays the specified set's.
    QTest::newRow("unknown name") << QStringLiteral("どこか　") + Seq << true << "07" << "seq";
}

void TestLearnerRecord::setsOfCaptions()
{
    QFETCH(QString, caption);
    QFETCH(bool, normal);
    QFETCH(QString, set);
    QFETCH(QString, kind);

    const QList<PlayedGame> games = parseLog(QLatin1Char('\n') + entry(head(), caption, {}, 62, normal));
    QCOMPARE(games.size(), 1);
    QCOMPARE(games[0].set, set);
    QCOMPARE(kindName(games[0].kind), kind);
}

void TestLearnerRecord::aNameSharedBySetsIsCountedApart()
{
    // 伊達市 is a city of the specified prefecture and of Hokkaido's 道央.
    const QString log = QLatin1Char('\n') + entry(head(), Seq, {QStringLiteral("伊達市\tだて")}, 59) +
                        QLatin1Char('\n') +
                        entry(head(), QStringLiteral("北海道（道央）　") + Seq,
                              {QStringLiteral("伊達市\tだてし"), QStringLiteral("札幌市\t")}, 70) +
                        QLatin1Char('\n') +
                        entry(head(), QStringLiteral("  北海道（道央）　苦手練習"),
                              {QStringLiteral("伊達市\t伊達")}, 1, false);
    const QList<PlayedGame> games = parseLog(log);
    QCOMPARE(games.size(), 3);

    const MissStatistics specified = statistics(games, tableNames(), std::nullopt);
    QCOMPARE(specified.towns[2].misses, 1);
    QCOMPARE(specified.towns[2].commonAnswer, QStringLiteral("だて"));
    QCOMPARE(specified.summary.normalGames, 1);

    const MissStatistics douou = statistics(games, {QStringLiteral("札幌市"), QStringLiteral("伊達市")},
                                            std::nullopt, QStringLiteral("01a"),
                                            {QStringLiteral("さっぽろし"), QStringLiteral("だてし")});
    QCOMPARE(douou.towns[1].misses, 2);
    QCOMPARE(douou.towns[1].reading, QStringLiteral("だてし"));
    QCOMPARE(douou.towns[0].misses, 1);
    QCOMPARE(douou.summary.normalGames, 1);
    QCOMPARE(douou.normalGames.size(), 1);
}

QTEST_MAIN(TestLearnerRecord)
#include "tst_learnerrecord.moc"
