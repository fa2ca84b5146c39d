/*
 * Tests the record module on log text and on log files: parseLog turns text into PlayedGame
 * values, statistics, practiceTowns and players aggregate them, missCsv and missCsvName write a
 * player's file, and parseDate reads dates. entry and head build text in the layout the game
 * writes, and describe flattens each parsed game into one string, so most tests compare string
 * lists. Files go through RichTextBox, whose text() gives the plain text that parseLog reads;
 * pastedTextKeepsTheGame also writes through ResultsEntry::pieces and RichTextBox::SaveFile before
 * reading back.
 */
#include "FixtureTowns.h"
#include "record/LogParser.h"
#include "record/MissCsv.h"
#include "record/MissStatistics.h"
#include "results/ResultsEntry.h"
#include "ui/RichTextBox.h"

#include <QTemporaryDir>

#include <QtTest>

using namespace Record;

namespace {

// The 45-asterisk rule that closes every entry and, in one with misses, ends the heading over
// them.
const QString Stars(45, QLatin1Char('*'));
// Caption of a normal sequential game; parsed as kind "seq".
const QString Seq = QStringLiteral("市区町村名問題順次モード");
// Caption of a normal random game; parsed as kind "rnd".
const QString Rnd = QStringLiteral("市区町村名問題ランダムモード");

// One entry as the game writes it, without the line break before it.
QString entry(const QString &head, const QString &caption, const QStringList &misses, int total,
              bool normal = true)
{
    // Name line, then the caption indented by a TAB; only normal games end the caption with "
    // $$$$$".
    QString text = head + QLatin1Char('\n') + QLatin1Char('\t') + caption +
                   (normal ? QStringLiteral("  $$$$$") : QString()) + QLatin1Char('\n');
    // A perfect game has one closing line whose padding and wording differ for normal games and
    // for retries, practices and reviews.
    if (misses.isEmpty()) {
        text +=
            normal
                ? QString(49, QLatin1Char(' ')) + QString::number(total) + QStringLiteral("問 全問正解")
                : QString(45, QLatin1Char(' ')) + QString::number(total) + QStringLiteral("問 リトライ正解");
        // No trailing line break: callers put '\n' before each entry, as the game does.
        return text + QLatin1Char('\n') + Stars;
    }
    // With misses: a heading, the rule, then each miss as "right\tgiven" followed by a blank line.
    text += QStringLiteral("\n解 答\t  誤 答\n") + Stars + QLatin1Char('\n');
    for (const QString &miss : misses)
        text += miss + QStringLiteral("\n\n");
    // The count line holds misses over questions; two misses in 59 questions give "間違い  2/59"
    // after 48 spaces.
    return text + QString(48, QLatin1Char(' ')) + QStringLiteral("間違い  ") +
           QString::number(misses.size()) + QLatin1Char('/') + QString::number(total) + QLatin1Char('\n') +
           Stars;
}

// The name and the date and time are TAB-separated, and the date is separated from the time by
// another TAB.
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
    case GameKind::Review:
        return QStringLiteral("review");
    }
    // Reached only for a value outside the enumeration, giving an empty kind.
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
        // An unreadable date prints as empty, which is why the "date in another form" row has two
        // spaces after the name.
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(game.player, game.date.toString(Qt::ISODate),
                        game.time.toString(QStringLiteral("H:mm:ss")), kindName(game.kind),
                        QString::number(game.questions), misses.join(QLatin1Char(',')));
    }
    return out;
}

QString readLog(const QString &path)
{
    // Loads the file into the rich-text control and returns its plain text, the same route for old
    // RTF files and for files this version saves.
    RichTextBox box;
    box.LoadFile(path);
    return box.text();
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
    void pastedTextKeepsTheGame_data();
    void pastedTextKeepsTheGame();
    void csvDefusesFormulas_data();
    void csvDefusesFormulas();
    void csvNameHoldsPlayerPrefectureAndDay_data();
    void csvNameHoldsPlayerPrefectureAndDay();
    void twoDigitYears_data();
    void twoDigitYears();
    void playersInTheOrderTheyFirstPlayed();
    void everyKindOfGameCountedApart();
};

void TestLearnerRecord::parsesEntries_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<QStringList>("games");

    // A sequential normal game with two misses of 59, the second with a blank answer; aGame is how
    // describe shows it.
    const QString a =
        entry(head(), Seq, {QStringLiteral("福島市\tふくしま"), QStringLiteral("郡山市\t")}, 59);
    const QString aGame = QStringLiteral("たろう 2024-05-07 9:05:07 seq 59 福島市>ふくしま,郡山市>");

    QTest::newRow("empty log") << QString() << QStringList();
    // A document that holds only a line break yields no game.
    QTest::newRow("empty document line") << QStringLiteral("\r\n") << QStringList();
    // Every entry is preceded by a line break, so logs start with '\n'.
    QTest::newRow("normal with misses") << QLatin1Char('\n') + a << QStringList{aGame};
    // Every '\n' becomes "\r\n"; the parse must be the same.
    QTest::newRow("CR LF breaks")
        << QString(QLatin1Char('\n') + a).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))
        << QStringList{aGame};
    QTest::newRow("random perfect") << QLatin1Char('\n') + entry(head(), Rnd, {}, 59)
                                    << QStringList{QStringLiteral("たろう 2024-05-07 9:05:07 rnd 59 ")};
    // A retry caption starts with two spaces and has no "$$$$$" marker; entry writes it as
    // non-normal.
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
    // Written by hand because this perfect practice's closing line names the practice rather than
    // a retry, which entry cannot produce.
    QTest::newRow("practice perfect, named as such")
        << QStringLiteral("\nたろう\t2024/05/07\t9:05:07\n\t  苦手練習\n") + QString(45, QLatin1Char(' ')) +
               QStringLiteral("苦手練習 4問 全問正解\n") + Stars
        << QStringList{QStringLiteral("たろう 2024-05-07 9:05:07 practice 4 ")};
    QTest::newRow("review perfect")
        << QStringLiteral("\nたろう\t2024/05/07\t9:05:07\n\t  福島県　今日の復習\n") +
               QString(45, QLatin1Char(' ')) + QStringLiteral("今日の復習 12問 全問正解\n") + Stars
        << QStringList{QStringLiteral("たろう 2024-05-07 9:05:07 review 12 ")};
    QTest::newRow("review with a miss")
        << QLatin1Char('\n') +
               entry(head(), QStringLiteral("  福島県　今日の復習"), {QStringLiteral("郡山市\tx")}, 5, false)
        << QStringList{QStringLiteral("たろう 2024-05-07 9:05:07 review 5 郡山市>x")};
    // Two entries back to back; a one-digit month in the second date still reads as a date.
    QTest::newRow("two players, entries joined")
        << QLatin1Char('\n') + a + QLatin1Char('\n') +
               entry(head(QStringLiteral("花子"), QStringLiteral("2024/5/8\t14:30:00")), Rnd, {}, 59)
        << QStringList{aGame, QStringLiteral("花子 2024-05-08 14:30:00 rnd 59 ")};
    // Typed text as older versions wrote it, with control characters in it:
    // the game is kept, its text given as the log now writes it.
    QTest::newRow("answer holding a TAB keeps it")
        << QLatin1Char('\n') + entry(head(), Seq, {QStringLiteral("福島市\ta\tb")}, 59)
        << QStringList{QStringLiteral("たろう 2024-05-07 9:05:07 seq 59 福島市>a␉b")};
    // The tail of this answer looks like a name line's date and time, but it stays within the
    // answer and its TABs come back as ␉.
    QTest::newRow("answer holding a TAB and a time")
        << QLatin1Char('\n') +
               entry(head(), Seq,
                     {QStringLiteral("福島市\tx\t2024/05/07\t9:05:07"), QStringLiteral("郡山市\t")}, 59)
        << QStringList{
               QStringLiteral("たろう 2024-05-07 9:05:07 seq 59 福島市>x␉2024/05/07␉9:05:07,郡山市>")};
    // Line feeds inside an answer come back as ␊ and the next miss is still found.
    QTest::newRow("answer holding line breaks")
        << QLatin1Char('\n') +
               entry(head(), Seq, {QStringLiteral("福島市\ta\nb\nc"), QStringLiteral("郡山市\t")}, 59)
        << QStringList{QStringLiteral("たろう 2024-05-07 9:05:07 seq 59 福島市>a␊b␊c,郡山市>")};
    // A name's control characters are kept in the player's name, shown with the same symbols as in
    // answers.
    QTest::newRow("name ending in a TAB")
        << QLatin1Char('\n') + entry(head(QStringLiteral("たろう\t")), Seq, {}, 59)
        << QStringList{QStringLiteral("たろう␉ 2024-05-07 9:05:07 seq 59 ")};
    // The name's line feed follows a complete entry, so the parser must not take "たろう" alone for a
    // stray line.
    QTest::newRow("name ending in a line feed")
        << QLatin1Char('\n') + a + QLatin1Char('\n') + entry(head(QStringLiteral("たろう\n")), Seq, {}, 59)
        << QStringList{aGame, QStringLiteral("たろう␊ 2024-05-07 9:05:07 seq 59 ")};
    QTest::newRow("name holding line breaks")
        << QLatin1Char('\n') + entry(head(QStringLiteral("た\nろ\nう")), Seq, {}, 59)
        << QStringList{QStringLiteral("た␊ろ␊う 2024-05-07 9:05:07 seq 59 ")};
    QTest::newRow("name holding a TAB and a line feed")
        << QLatin1Char('\n') + entry(head(QStringLiteral("た\tろ\nう")), Seq, {}, 59)
        << QStringList{QStringLiteral("た␉ろ␊う 2024-05-07 9:05:07 seq 59 ")};
    // Same as above but as the log's first entry, with nothing before it to anchor on.
    QTest::newRow("first name of the log holding a line feed")
        << QLatin1Char('\n') + entry(head(QStringLiteral("た\nろう")), Seq, {}, 59) + QLatin1Char('\n') + a
        << QStringList{QStringLiteral("た␊ろう 2024-05-07 9:05:07 seq 59 "), aGame};
    // An empty line before the broken name, and the entry has no trailing rule.
    QTest::newRow("name after an empty line holding a line feed")
        << QLatin1Char('\n') + a + QStringLiteral("\n\nた\nろう\t2024/05/07\t9:05:07\n\t") + Seq +
               QStringLiteral("  $$$$$\n") + QString(49, QLatin1Char(' ')) + QStringLiteral("59問 全問正解")
        << QStringList{aGame, QStringLiteral("た␊ろう 2024-05-07 9:05:07 seq 59 ")};
    // An unknown caption still ending in "$$$$$" is a normal game of kind "normal".
    QTest::newRow("edited caption still a normal game")
        << QLatin1Char('\n') + entry(head(), QStringLiteral("私のゲーム"), {}, 59)
        << QStringList{QStringLiteral("たろう 2024-05-07 9:05:07 normal 59 ")};

    // Text a player added by hand: what is not understood is passed over.
    QString noted = a;
    // A note and a blank line put before the second miss; it must be skipped and both misses kept.
    noted.insert(noted.indexOf(QStringLiteral("郡山市")), QStringLiteral("ここは難しい！\n\n"));
    // Text before the first entry and after the last is ignored.
    QTest::newRow("note inside the misses")
        << QStringLiteral("メモ\n") + noted + QStringLiteral("\nおわり") << QStringList{aGame};
    QTest::newRow("blank lines between entries")
        << QStringLiteral("\n\n\n") + a + QStringLiteral("\n\n\n") + a << QStringList{aGame, aGame};
    QString cut = a;
    // Cut just before the second miss, so the entry has no count line and no closing rule.
    cut.truncate(cut.indexOf(QStringLiteral("郡山市")));
    // The cut entry is dropped and the next one, which follows it directly, is still read.
    QTest::newRow("entry cut short, next one read") << QLatin1Char('\n') + cut + a << QStringList{aGame};
    QTest::newRow("entry cut short at the end") << QLatin1Char('\n') + cut << QStringList();
    // Keeps two characters of the first answer, so the cut falls inside a miss line.
    QTest::newRow("entry cut short inside a miss line, next one read")
        << QLatin1Char('\n') + a.left(a.indexOf(QStringLiteral("ふくしま")) + 2) + QLatin1Char('\n') + a
        << QStringList{aGame};
    // A lone name line before a full entry yields nothing of its own.
    QTest::newRow("name line without its mode line")
        << QLatin1Char('\n') + head() + QLatin1Char('\n') + a << QStringList{aGame};
    // An impossible time makes the line no name line, so no game is read.
    QTest::newRow("time that is no time")
        << QLatin1Char('\n') +
               entry(head(QStringLiteral("たろう"), QStringLiteral("2024/05/07\t25:99:00")), Seq, {}, 59)
        << QStringList();
    // An unreadable date keeps the game, with an invalid date that describe prints as empty.
    QTest::newRow("date in another form")
        << QLatin1Char('\n') +
               entry(head(QStringLiteral("たろう"), QStringLiteral("7.5.2024\t9:05:07")), Seq, {}, 59)
        << QStringList{QStringLiteral("たろう  9:05:07 seq 59 ")};
    // A question count too large to read gives 0 questions rather than dropping the game.
    QTest::newRow("huge count")
        << QLatin1Char('\n') +
               entry(head(), Seq, {}, 59).replace(QStringLiteral("59問"), QStringLiteral("99999999999999問"))
        << QStringList{QStringLiteral("たろう 2024-05-07 9:05:07 seq 0 ")};
    // The time of day is what tells a name line from a typed answer.
    const struct
    {
        const char *row;
        QString time;
        // How describe prints the time: a leading zero is dropped; empty means the line is not an
        // entry.
        QString read; // empty: not an entry
    } times[] = {
        {"midnight", QStringLiteral("0:00:00"), QStringLiteral("0:00:00")},
        {"last second", QStringLiteral("23:59:59"), QStringLiteral("23:59:59")},
        {"hour with a zero", QStringLiteral("09:05:07"), QStringLiteral("9:05:07")},
        {"hour 24", QStringLiteral("24:00:00"), QString()},
        {"one-digit minute", QStringLiteral("9:5:07"), QString()},
        {"three-digit hour", QStringLiteral("109:05:07"), QString()},
        {"trailing text", QStringLiteral("9:05:07x"), QString()},
        {"wide digits", QStringLiteral("９:05:07"), QString()},
        {"sign", QStringLiteral("+9:05:07"), QString()},
    };
    // Each time goes into a random-mode perfect game; only the accepted times give a game.
    for (const auto &t : times) {
        QTest::newRow(t.row) << QLatin1Char('\n') +
                                    entry(head(QStringLiteral("たろう"), QStringLiteral("2024/05/07\t") + t.time),
                                          Rnd, {}, 59)
                             << (t.read.isEmpty() ? QStringList()
                                                  : QStringList{QStringLiteral("たろう 2024-05-07 %1 rnd 59 ")
                                                                    .arg(t.read)});
    }
    // Stray pieces of entries, TABs, rules and control characters make no game.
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
    // An RTF log of the older program, holding Shift-JIS text and half-width katakana in an
    // answer.
    QTest::newRow("rich-text control, Shift-JIS")
        << QStringLiteral("rtf/legacy-log.rtf")
        << QStringList{QStringLiteral("山田太郎 2024-05-07 9:05:07 rnd 59 表町>ソボマ,十日町>予能ｱア")};
    // An RTF file from a word processor, with no log entries in it, yields no game.
    QTest::newRow("word processor") << QStringLiteral("rtf/wordprocessor.rtf") << QStringList();
    // The fixture also read by countsOfTheFixtureLog: seven games of two players, of four kinds.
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
    // An unknown player has no games and no averages, so value_or gives -1.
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
    // Players in the order their first game appears.
    QCOMPARE(players(log), (QStringList{QStringLiteral("山田太郎"), QStringLiteral("佐藤花子")}));
    // "*" asks for everyone, passed as no player at all.
    const MissStatistics stats = statistics(
        log, fixtureTownNames(), player == QLatin1String("*") ? std::nullopt : std::optional(player));

    QCOMPARE((QList<int>{stats.summary.normalGames, stats.summary.perfectGames, stats.summary.retryGames,
                         stats.summary.practiceGames}),
             games);
    QCOMPARE(stats.summary.averageMisses.value_or(-1), average);
    // Four normal games at most: the last ten are all of them.
    QCOMPARE(stats.summary.recentAverageMisses.value_or(-1), average);
    QCOMPARE(stats.normalGames.size(), games[0]);
    // One row per table name, missed or not, 59 here.
    QCOMPARE(stats.towns.size(), 59);
    QStringList got;
    for (const TownMisses &town : stats.towns) {
        // ids are 1-based positions in the name table.
        QCOMPARE(town.name, fixtureTownNames()[town.id - 1]);
        // Only missed towns are listed; an unmissed town has no last date and no answer.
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
    const QStringList names = fixtureTownNames();
    QStringList misses;
    // Town id is missed id % 4 times: ids 3, 7, 11 and so on three times each, and every fourth id
    // not at all.
    for (int id = 1; id <= 59; ++id) {
        for (int k = 0; k < id % 4; ++k)
            misses << names[id - 1] + QStringLiteral("\tx");
    }
    QString log;
    // Games 0 and 1 are perfect; game g after them misses 表町 g times, a name outside the table.
    for (int game = 0; game < 12; ++game)
        log += QLatin1Char('\n') +
               entry(head(), Seq, QStringList(game < 2 ? 0 : game, QStringLiteral("表町\tx")), 59);
    // The practice game holds all the town misses; its total of 10 does not affect the normal
    // games' averages.
    log += QLatin1Char('\n') + entry(head(), QStringLiteral("  苦手練習"), misses, 10, false);

    const MissStatistics stats = statistics(parseLog(log), names, std::nullopt);
    QCOMPARE(stats.summary.normalGames, 12);
    QCOMPARE(stats.summary.perfectGames, 2);
    QCOMPARE(stats.summary.retryGames, 0);
    QCOMPARE(stats.summary.practiceGames, 1);
    // Misses 2 to 11 sum to 65 over twelve games, about 5.42.
    QCOMPARE(*stats.summary.averageMisses, double(2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11) / 12);
    // The last ten normal games are games 2 to 11, so 65 / 10 gives 6.5.
    QCOMPARE(*stats.summary.recentAverageMisses, double(2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11) / 10);

    QStringList order;
    // By default ten towns: the most missed first and, among equals, table order, so the ten
    // three-miss towns from id 3 up.
    for (const TownMisses &town : practiceTowns(stats))
        order << QString::number(town.id) + QLatin1Char(':') + QString::number(town.misses);
    QCOMPARE(order,
             (QStringList{"3:3", "7:3", "11:3", "15:3", "19:3", "23:3", "27:3", "31:3", "35:3", "39:3"}));
    // With room for 100, every missed town: 59 less the 14 ids divisible by 4, 45.
    QCOMPARE(practiceTowns(stats, 100).size(), 59 - 59 / 4);
    // The last is the highest id among the one-miss towns (id % 4 == 1), 57.
    QCOMPARE(practiceTowns(stats, 100).last().id, 57);
    QVERIFY(practiceTowns(statistics({}, names, std::nullopt)).isEmpty());
}

void TestLearnerRecord::csvBytes()
{
    QList<TownMisses> rows;
    // The fields are id, name, misses, date, date text, common answer and reading; an empty answer
    // on a missed town is written as （空欄）.
    rows << TownMisses{9,         QStringLiteral("郡山市"), 4, QDate(2024, 5, 5), QStringLiteral("2024/05/05"),
                       QString(), QStringLiteral("こおりやまし")};
    // Quotes and a comma in the answer make the cell quoted with doubled quotes.
    rows << TownMisses{1,
                       QStringLiteral("福島市"),
                       2,
                       QDate(2024, 5, 4),
                       QStringLiteral("2024/05/04"),
                       QStringLiteral("福\"島\",市")};
    // An unreadable date is written as its text; a line feed in the answer is kept inside a quoted
    // cell.
    rows << TownMisses{3,       QStringLiteral("伊達市"),   1,
                       QDate(), QStringLiteral("7.5.2024"), QStringLiteral("だ\nて")};
    // An unmissed town keeps an empty answer cell, not （空欄）.
    rows << TownMisses{2, QStringLiteral("二本松市"), 0, QDate(), QString(), QString()};
    // The player and the prefecture on every row: files of a class pasted
    // into one table still tell whose row is whose.
    const QByteArray expected =
        QStringLiteral("プレイヤー,都道府県,市区町村,よみ,間違い回数,最後に間違えた日,よくある誤答\r\n"
                       "\"たろう, 2組\",福島県,郡山市,こおりやまし,4,2024/05/05,（空欄）\r\n"
                       "\"たろう, 2組\",福島県,福島市,,2,2024/05/04,\"福\"\"島\"\",市\"\r\n"
                       "\"たろう, 2組\",福島県,伊達市,,1,7.5.2024,\"だ\nて\"\r\n"
                       "\"たろう, 2組\",福島県,二本松市,,0,,\r\n")
            .toUtf8();
    // Rows end in CRLF, and a player with a comma is quoted on every row.
    QCOMPARE(missCsv(rows, QStringLiteral("たろう, 2組"), QStringLiteral("福島県")), expected);
    // The file does not start with a UTF-8 byte order mark.
    QVERIFY(!missCsv(rows, QStringLiteral("たろう"), QStringLiteral("福島県")).startsWith("\xEF\xBB\xBF"));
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
    // A set's name and a full-width space before the mode name give that set's code.
    QTest::newRow("Tokyo") << QStringLiteral("東京都　") + Seq << true << "13" << "seq";
    // Hokkaido's regions have codes of their own with a letter suffix.
    QTest::newRow("Hokkaido region random") << QStringLiteral("北海道（道央）　") + Rnd << true << "01a" << "rnd";
    QTest::newRow("Tokyo retry") << "  東京都　" + Seq + "リトライ" << false << "13" << "retry";
    QTest::newRow("Tokyo practice") << QStringLiteral("  東京都　苦手練習") << false << "13" << "practice";
    QTest::newRow("Tokyo review") << QStringLiteral("  東京都　今日の復習") << false << "13" << "review";
    // Not a set's name: the caption was edited, the game stays the specified set's.
    QTest::newRow("unknown name") << QStringLiteral("どこか　") + Seq << true << "07" << "seq";
}

// The total of 62 is arbitrary; only the caption decides the set and the kind.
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

    // Without a set argument only games of the default set count, so 伊達市, third in the fixture
    // table, has just the first game's miss.
    const MissStatistics specified = statistics(games, fixtureTownNames(), std::nullopt);
    QCOMPARE(specified.towns[2].misses, 1);
    QCOMPARE(specified.towns[2].commonAnswer, QStringLiteral("だて"));
    QCOMPARE(specified.summary.normalGames, 1);

    // For set "01a" with its own names and readings, the normal game and the practice both count
    // for 伊達市 and its reading comes from the list given.
    const MissStatistics douou = statistics(games, {QStringLiteral("札幌市"), QStringLiteral("伊達市")},
                                            std::nullopt, QStringLiteral("01a"),
                                            {QStringLiteral("さっぽろし"), QStringLiteral("だてし")});
    QCOMPARE(douou.towns[1].misses, 2);
    QCOMPARE(douou.towns[1].reading, QStringLiteral("だてし"));
    QCOMPARE(douou.towns[0].misses, 1);
    QCOMPARE(douou.summary.normalGames, 1);
    QCOMPARE(douou.normalGames.size(), 1);
}

void TestLearnerRecord::pastedTextKeepsTheGame_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("player"); // as the record shows them
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("olderAlike"); // an older version's log reads the same
    QTest::newRow("name ending in a TAB") << "たろう\t"
                                          << "x"
                                          << "たろう␉"
                                          << "x" << true;
    QTest::newRow("name ending in a line feed") << "たろう\n"
                                                << "x"
                                                << "たろう␊"
                                                << "x" << true;
    QTest::newRow("name holding a line feed") << "た\nろう"
                                              << "x"
                                              << "た␊ろう"
                                              << "x" << true;
    QTest::newRow("name holding a TAB and a time") << "たろう\t2024/05/07\t9:05:07"
                                                   << "x"
                                                   << "たろう␉2024/05/07␉9:05:07"
                                                   << "x" << true;
    QTest::newRow("answer holding a TAB and a time") << "たろう"
                                                     << "x\t2024/05/07\t9:05:07"
                                                     << "たろう"
                                                     << "x␉2024/05/07␉9:05:07" << true;
    QTest::newRow("answer holding line breaks") << "たろう"
                                                << "x\ny\nz"
                                                << "たろう"
                                                << "x␊y␊z" << true;
    // Read back from an older version's log, these look like an entry cut
    // short by the next one, and like the end of the misses.
    QTest::newRow("answer holding a name line and a mode line")
        << "たろう"
        << "x\nはなこ\t2024/05/07\t9:05:07\n\t" + Seq + "  $$$$$"
        << "たろう"
        << "x␊はなこ␉2024/05/07␉9:05:07␊␉" + Seq + "  $$$$$" << false;
    QTest::newRow("answer like the count line")
        << "たろう"
        << "\n" + QString(48, QLatin1Char(' ')) + "間違い  1/59"
        << "たろう"
        << "␊" + QString(48, QLatin1Char(' ')) + "間違い  1/59" << false;
}

// A game ends with a pasted name or answer, then another player's game: the
// record finds both games, the player and the answer, as this version writes
// them (stand-ins) and, where they can be told apart, as older versions wrote
// them (the characters themselves).
void TestLearnerRecord::pastedTextKeepsTheGame()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, player);
    QFETCH(QString, answer);
    QFETCH(bool, olderAlike);
    const QString miss = QStringLiteral("郡山市\t") + typed;
    const QString next = QStringLiteral("はなこ");

    // The first game, written by this version, whose player name or answer holds control
    // characters.
    GameResult result{name, QDateTime(QDate(2024, 5, 7), QTime(9, 5, 7)), Seq, false, 59, {miss}};
    QString written;
    // ResultsEntry::pieces gives the entry as this version writes it, with control characters
    // replaced by the symbols expected below.
    for (const QString &piece : ResultsEntry::pieces(result))
        written += QLatin1Char('\n') + piece;
    written += QLatin1Char('\n') + entry(head(next), Rnd, {}, 59);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Wmiss.rtf"));
    // Saved to a file and loaded again, so the round trip through the rich-text format is part of
    // the test.
    RichTextBox box;
    box.setText(written);
    box.SaveFile(path);
    QStringList logs{readLog(path)};
    // Where older logs read the same, a log with the raw characters, built by entry, is parsed
    // too.
    if (olderAlike)
        logs << QLatin1Char('\n') + entry(head(name), Seq, {miss}, 59) + QLatin1Char('\n') +
                    entry(head(next), Rnd, {}, 59);

    for (const QString &log : logs) {
        const QList<PlayedGame> games = parseLog(log);
        QCOMPARE(players(games), (QStringList{player, next}));
        QCOMPARE(describe(games),
                 (QStringList{QStringLiteral("%1 2024-05-07 9:05:07 seq 59 郡山市>%2").arg(player, answer),
                              next + QStringLiteral(" 2024-05-07 9:05:07 rnd 59 ")}));
        // Counted for the first player only; towns[8] is the ninth fixture name, 郡山市.
        const MissStatistics stats = statistics(games, fixtureTownNames(), player);
        QCOMPARE(stats.summary.normalGames, 1);
        QCOMPARE(stats.towns[8].misses, 1);
        QCOMPARE(stats.towns[8].commonAnswer, answer);
    }
}

void TestLearnerRecord::csvDefusesFormulas_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell"); // as written in the CSV
    // A leading =, +, -, @, TAB or CR makes the cell text by putting an apostrophe before it.
    QTest::newRow("equals") << "=1+1"
                            << "'=1+1";
    QTest::newRow("hyperlink, quoted as before")
        << "=HYPERLINK(\"http://example.invalid\",\"x\")"
        << "\"'=HYPERLINK(\"\"http://example.invalid\"\",\"\"x\"\")\"";
    QTest::newRow("plus") << "+81"
                          << "'+81";
    QTest::newRow("minus") << "-1"
                           << "'-1";
    QTest::newRow("at") << "@SUM(A1:A9)"
                        << "'@SUM(A1:A9)";
    QTest::newRow("TAB") << "\t=1"
                         << "'\t=1";
    // The CR alone makes the cell quoted.
    QTest::newRow("CR, quoted as before") << "\r=1"
                                          << "\"'\r=1\"";
    // Only the first character decides; formula characters later stay as they are.
    QTest::newRow("formula characters later") << "a=1+1-2@x"
                                              << "a=1+1-2@x";
    // An apostrophe already in front gets no second one.
    QTest::newRow("apostrophe already") << "'=1"
                                        << "'=1";
    // A full-width equals sign is left alone.
    QTest::newRow("full-width equals") << "＝1"
                                       << "＝1";
    QTest::newRow("empty") << ""
                           << "";
}

// A cell a spreadsheet would take for a formula is made text, in whichever
// column it stands; an edited log can put anything into the date.
void TestLearnerRecord::csvDefusesFormulas()
{
    QFETCH(QString, text);
    QFETCH(QString, cell);
    // The same text in every text column, including the date text, the reading, the player and the
    // prefecture.
    const TownMisses town{1, text, 1, QDate(), text, text, text};
    const QString csv = QString::fromUtf8(missCsv({town}, text, text));
    // Drops the heading row, keeping the single data row.
    const QString row = csv.mid(csv.indexOf(QStringLiteral("\r\n")) + 2);
    // With one miss, an empty answer is written as （空欄）, not as an empty cell.
    const QString answer = text.isEmpty() ? QStringLiteral("（空欄）") : cell;
    QCOMPARE(row,
             QStringList({cell, cell, cell, cell, QStringLiteral("1"), cell, answer}).join(QLatin1Char(',')) +
                 QStringLiteral("\r\n"));
}

void TestLearnerRecord::csvNameHoldsPlayerPrefectureAndDay_data()
{
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("prefecture");
    QTest::addColumn<QString>("name");
    const QString day = QStringLiteral("_2024-05-07.csv");
    QTest::newRow("plain") << "たろう"
                           << "福島県" << QStringLiteral("苦手分析_たろう_福島県") + day;
    QTest::newRow("Hokkaido's region, everyone")
        << "全員"
        << "北海道（道東）" << QStringLiteral("苦手分析_全員_北海道（道東）") + day;
    // Slashes and backslashes become '_'; the dots stay, but the name no longer holds a path
    // separator.
    QTest::newRow("path separators") << "../a/b\\c"
                                     << "福島県" << QStringLiteral("苦手分析_.._a_b_c_福島県") + day;
    QTest::newRow("Windows' reserved characters")
        << "a:b*c?d\"e<f>g|h"
        << "福島県" << QStringLiteral("苦手分析_a_b_c_d_e_f_g_h_福島県") + day;
    // Each control character, DEL included, becomes its own '_'.
    QTest::newRow("control characters") << QStringLiteral("x\ty\nz\r\x7F\x01") << "福島県"
                                        << QStringLiteral("苦手分析_x_y_z____福島県") + day;
    QTest::newRow("spaces and full-width kept")
        << "山田 太郎　３年"
        << "福島県" << QStringLiteral("苦手分析_山田 太郎　３年_福島県") + day;
    // 255 bytes at most: the name's beginning, whole characters only.
    QTest::newRow("very long") << QString(200, QChar(0x9577)) << "福島県"
                               << QStringLiteral("苦手分析_") + QString(72, QChar(0x9577)) +
                                      QStringLiteral("_福島県") + day;
    QString faces;
    for (int i = 0; i < 100; ++i)
        faces += QStringLiteral("😀");
    // Four bytes each leaves 54 faces; each is two UTF-16 units, so a pair is never cut.
    QTest::newRow("very long, beyond the BMP")
        << faces << "福島県"
        << QStringLiteral("苦手分析_") + faces.left(2 * 54) + QStringLiteral("_福島県") + day;
}

void TestLearnerRecord::csvNameHoldsPlayerPrefectureAndDay()
{
    QFETCH(QString, player);
    QFETCH(QString, prefecture);
    QFETCH(QString, name);
    const QString made = missCsvName(player, prefecture, QDate(2024, 5, 7));
    QCOMPARE(made, name);
    QVERIFY(made.toUtf8().size() <= 255);
    // A UTF-8 round trip that changes nothing shows no lone surrogate was left.
    QCOMPARE(QString::fromUtf8(made.toUtf8()), made);
}

void TestLearnerRecord::twoDigitYears_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text"); // as the log holds the date
    QTest::addColumn<QDate>("date");
    // Whether this locale's short date format writes the date as this very text.
    QTest::addColumn<bool>("own"); // the locale's short format writes the date so
    QTest::newRow("en_US") << "en_US"
                           << "5/7/24" << QDate(2024, 5, 7) << true;
    QTest::newRow("en_US, 1987") << "en_US"
                                 << "12/31/87" << QDate(1987, 12, 31) << true;
    QTest::newRow("en_US, last of the window") << "en_US"
                                               << "12/31/49" << QDate(2049, 12, 31) << true;
    // Two-digit years read as 1950 to 2049, so 50 is the window's first year.
    QTest::newRow("en_US, first of the window") << "en_US"
                                                << "1/1/50" << QDate(1950, 1, 1) << true;
    QTest::newRow("en_US, 2000") << "en_US"
                                 << "1/1/00" << QDate(2000, 1, 1) << true;
    QTest::newRow("de_DE") << "de_DE"
                           << "07.05.24" << QDate(2024, 5, 7) << true;
    QTest::newRow("de_DE, 29 February 2000") << "de_DE"
                                             << "29.02.00" << QDate(2000, 2, 29) << true;
    QTest::newRow("de_DE, 29 February 2024") << "de_DE"
                                             << "29.02.24" << QDate(2024, 2, 29) << true;
    QTest::newRow("de_DE, no 29 February 2023") << "de_DE"
                                                << "29.02.23" << QDate() << true;
    QTest::newRow("cs_CZ") << "cs_CZ"
                           << "07.05.24" << QDate(2024, 5, 7) << true;
    QTest::newRow("it_IT") << "it_IT"
                           << "07/05/24" << QDate(2024, 5, 7) << true;
    QTest::newRow("es_ES") << "es_ES"
                           << "7/5/24" << QDate(2024, 5, 7) << true;
    QTest::newRow("en_AU") << "en_AU"
                           << "7/5/24" << QDate(2024, 5, 7) << true;
    QTest::newRow("en_NZ") << "en_NZ"
                           << "7/05/24" << QDate(2024, 5, 7) << true;
    QTest::newRow("pt_PT, 1999") << "pt_PT"
                                 << "31/12/99" << QDate(1999, 12, 31) << true;
    QTest::newRow("ko_KR") << "ko_KR"
                           << "24. 5. 7." << QDate(2024, 5, 7) << true;
    QTest::newRow("four digits, en_GB") << "en_GB"
                                        << "07/05/2024" << QDate(2024, 5, 7) << true;
    QTest::newRow("four digits, de_DE's neighbour ru_RU") << "ru_RU"
                                                          << "07.05.2024" << QDate(2024, 5, 7) << true;
    QTest::newRow("four digits of an old year, fr_FR") << "fr_FR"
                                                       << "07/05/1924" << QDate(1924, 5, 7) << true;
    QTest::newRow("Japanese") << "ja_JP"
                              << "2024/05/07" << QDate(2024, 5, 7) << true;
    QTest::newRow("year first in any locale") << "en_US"
                                              << "2024/5/7" << QDate(2024, 5, 7) << false;
    // Japanese systems wrote two digits of the year first: read so wherever
    // the locale would not write the very same text.
    QTest::newRow("yy/MM/dd, ja_JP") << "ja_JP"
                                     << "99/12/31" << QDate(1999, 12, 31) << false;
    QTest::newRow("yy/MM/dd, ja_JP, 2024") << "ja_JP"
                                           << "24/05/07" << QDate(2024, 5, 7) << false;
    QTest::newRow("yy/MM/dd, C") << "C"
                                 << "99/12/31" << QDate(1999, 12, 31) << false;
    QTest::newRow("yy/MM/dd, C, 2024") << "C"
                                       << "24/05/07" << QDate(2024, 5, 7) << false;
    // en_US would not write this text itself, so it is read year first.
    QTest::newRow("yy/MM/dd where en_US writes 10/5/07") << "en_US"
                                                         << "10/05/07" << QDate(2010, 5, 7) << false;
    QTest::newRow("yy/MM/dd, last of the window") << "de_DE"
                                                  << "49/12/31" << QDate(2049, 12, 31) << false;
    QTest::newRow("yy/MM/dd, first of the window") << "de_DE"
                                                   << "50/01/01" << QDate(1950, 1, 1) << false;
    QTest::newRow("yy/MM/dd, no 30 February") << "ja_JP"
                                              << "24/02/30" << QDate() << false;
    // en_US writes this text itself, so its own order applies.
    QTest::newRow("en_US's own 10/10/10") << "en_US"
                                          << "10/10/10" << QDate(2010, 10, 10) << true;
    // A dotted day-first date is none in en_US.
    QTest::newRow("another locale's order is no date") << "en_US"
                                                       << "31.12.87" << QDate() << true;
    QTest::newRow("three-digit year") << "en_US"
                                      << "5/7/124" << QDate() << true;
    QTest::newRow("not a date") << "de_DE"
                                << "gestern" << QDate() << true;
}

// A log written under a locale whose short date has two digits of the year
// is read in the years 1950 to 2049, each locale in its own order; the
// two-digit dates of Japanese systems, year first, in every locale.
void TestLearnerRecord::twoDigitYears()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(bool, own);
    const QLocale writer(locale);
    // Checked only for valid dates, and only the row's claim about the locale's own format.
    if (date.isValid())
        QCOMPARE(writer.toString(date, QLocale::ShortFormat) == text, own);
    QCOMPARE(parseDate(text, writer), date);
}

void TestLearnerRecord::playersInTheOrderTheyFirstPlayed()
{
    QList<PlayedGame> games;
    // An empty name is a player of its own, counted once like any other.
    for (const char *name : {"b", "a", "b", "", "c", "a", "", "b"}) {
        games.append(PlayedGame());
        games.last().player = QString::fromUtf8(name);
    }
    QCOMPARE(players(games), (QStringList{"b", "a", "", "c"}));
    QVERIFY(players({}).isEmpty());
}

void TestLearnerRecord::everyKindOfGameCountedApart()
{
    const QString dateMiss = QStringLiteral("伊達市\tだて");
    // Six games of one town, 伊達市: a normal sequential game, a map game whose answer names several
    // towns, a reading game, a review, a practice and a retry.
    const QString log =
        QLatin1Char('\n') + entry(head(), Seq, {dateMiss}, 59) + QLatin1Char('\n') +
        entry(head(), QStringLiteral("福島県　地図で探すモード"),
              {QStringLiteral("伊達市\t桑折町、国見町、川俣町")}, 59) +
        QLatin1Char('\n') + entry(head(), QStringLiteral("福島県　よみモード"), {dateMiss}, 59) +
        QLatin1Char('\n') + entry(head(), QStringLiteral("  福島県　今日の復習"), {dateMiss}, 3, false) +
        QLatin1Char('\n') + entry(head(), QStringLiteral("  苦手練習"), {dateMiss}, 4, false) +
        QLatin1Char('\n') + entry(head(), QStringLiteral("  ") + Seq + QStringLiteral("リトライ"), {dateMiss}, 1, false);
    const MissStatistics stats = statistics(parseLog(log), fixtureTownNames(), std::nullopt);
    const Summary &s = stats.summary;
    // The map and reading games count as learning games, apart from the normal drill.
    QCOMPARE((QList<int>{s.normalGames, s.learningGames, s.reviewGames, s.practiceGames, s.retryGames}),
             (QList<int>{1, 2, 1, 1, 1}));
    // Only the drill's games make the average and the chart.
    QCOMPARE(stats.normalGames.size(), 1);
    QCOMPARE(stats.towns[2].name, QStringLiteral("伊達市"));
    // Every kind's miss counts for the town, six in all, though only one game is normal.
    QCOMPARE(stats.towns[2].misses, 6);
}

QTEST_MAIN(TestLearnerRecord)
#include "tst_learnerrecord.moc"
