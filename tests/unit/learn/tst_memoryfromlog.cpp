// The memory a player's results log implies, for a player who played before
// the memory was kept.
#include "learn/MemoryFromLog.h"
#include "results/ResultsEntry.h"

#include <QTemporaryDir>
#include <QtTest>

using Learn::Grade;
using Learn::Memory;

namespace {

// In the expected rows, the plain caption is read as set 07, and the same caption with the Douou
// prefix as set 01a.
const QString Seq = QStringLiteral("市区町村名問題順次モード");
const QString Douou = QStringLiteral("北海道（道央）　");

// Small sets: a normal game asks every town of its set.
QStringList townsOf(const QString &setId)
{
    // answersFromLog calls this to learn every town a game of a set asked, so it can count the
    // towns that were not missed as right. Unknown sets give an empty list. One name appears in
    // both sets.
    if (setId == QLatin1String("07"))
        return {QStringLiteral("伊達市"), QStringLiteral("福島市"), QStringLiteral("郡山市"),
                QStringLiteral("相馬市")};
    if (setId == QLatin1String("01a"))
        return {QStringLiteral("札幌市"), QStringLiteral("伊達市"), QStringLiteral("小樽市")};
    return {};
}

struct Game
{
    QString player;
    QTime time; // on 2024/05/07
    QString caption;
    bool retry;
    int questions;
    QStringList misses; // the right names; the typed answers do not matter here
};

// Every game in these tests falls on this one day; only the time of day changes.
const QDate Day(2024, 5, 7);

// The log as the game writes it.
QString logOf(const QList<Game> &games)
{
    QString text;
    for (const Game &g : games) {
        // Each miss gets a placeholder answer after a tab, the right name first, which matches the
        // miss text that parseLog splits.
        QStringList missAnswers;
        for (const QString &town : g.misses)
            missAnswers << town + QStringLiteral("\tx");
        const GameResult result{g.player,   QDateTime(Day, g.time), g.caption, g.retry, g.questions,
                                missAnswers};
        for (const QString &piece : ResultsEntry::pieces(result))
            text += QStringLiteral("\r\n") + piece;
    }
    return text;
}

// "07 伊達市 wrong 9:00:00", in the order returned.
QStringList described(const QList<Learn::TownAnswer> &answers)
{
    QStringList out;
    for (const Learn::TownAnswer &a : answers) {
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(a.player, a.setId, a.town,
                        a.right ? QStringLiteral("right") : QStringLiteral("wrong"),
                        a.when.time().toString(QStringLiteral("H:mm")));
    }
    return out;
}

const QString Taro = QStringLiteral("たろう");
const QString Hana = QStringLiteral("はな");

} // namespace

Q_DECLARE_METATYPE(QList<Game>)

class TestMemoryFromLog : public QObject
{
    Q_OBJECT

  private slots:
    void answersOfTheLog_data()
    {
        QTest::addColumn<QList<Game>>("games");
        QTest::addColumn<QStringList>("answers");
        const QTime nine(9, 0);
        const QTime ten(10, 0);
        // Misses come first, in the order they were logged, followed by the set's other towns as
        // right answers in townsOf order, all at the game's time.
        QTest::newRow("normal game with misses")
            << QList<Game>{{Taro, nine, Seq, false, 4, {"郡山市", "伊達市"}}}
            << QStringList{"たろう 07 郡山市 wrong 9:00", "たろう 07 伊達市 wrong 9:00",
                           "たろう 07 福島市 right 9:00", "たろう 07 相馬市 right 9:00"};
        QTest::newRow("perfect game")
            << QList<Game>{{Taro, nine, Seq, false, 4, {}}}
            << QStringList{"たろう 07 伊達市 right 9:00", "たろう 07 福島市 right 9:00",
                           "たろう 07 郡山市 right 9:00", "たろう 07 相馬市 right 9:00"};
        // Five questions against a four-town list means the game no longer matches its set, so
        // only its misses are recorded.
        QTest::newRow("game of a set that has changed since: only its misses")
            << QList<Game>{{Taro, nine, Seq, false, 5, {"郡山市"}}}
            << QStringList{"たろう 07 郡山市 wrong 9:00"};
        // The retry asks 3 questions, which matches the 3 misses before it. Its own miss is
        // recorded wrong at 10:00, and the other two retried towns are recorded right.
        QTest::newRow("retry: its misses wrong again, the other retried towns right")
            << QList<Game>{{Taro, nine, Seq, false, 4, {"郡山市", "伊達市", "相馬市"}},
                           {Taro, ten, "  " + Seq + "リトライ", true, 3, {"伊達市"}}}
            << QStringList{"たろう 07 郡山市 wrong 9:00",  "たろう 07 伊達市 wrong 9:00",
                           "たろう 07 相馬市 wrong 9:00",  "たろう 07 福島市 right 9:00",
                           "たろう 07 伊達市 wrong 10:00", "たろう 07 郡山市 right 10:00",
                           "たろう 07 相馬市 right 10:00"};
        // The second retry's single question refers to the one town missed in the first retry, so
        // that town is recorded right at 10:01.
        QTest::newRow("perfect retry of a retry")
            << QList<Game>{{Taro, nine, Seq, false, 4, {"郡山市", "伊達市"}},
                           {Taro, ten, "  " + Seq + "リトライ", true, 2, {"伊達市"}},
                           {Taro, QTime(10, 1), "  " + Seq + "リトライ", true, 1, {}}}
            << QStringList{"たろう 07 郡山市 wrong 9:00",  "たろう 07 伊達市 wrong 9:00",
                           "たろう 07 福島市 right 9:00",  "たろう 07 相馬市 right 9:00",
                           "たろう 07 伊達市 wrong 10:00", "たろう 07 郡山市 right 10:00",
                           "たろう 07 伊達市 right 10:01"};
        // Another player's game between: a retry follows its own player's game.
        QTest::newRow("retries of two players in one shared log")
            << QList<Game>{{Taro, nine, Seq, false, 4, {"郡山市", "伊達市"}},
                           {Hana, nine, Seq, false, 4, {"福島市"}},
                           {Taro, ten, "  " + Seq + "リトライ", true, 2, {}}}
            << QStringList{"たろう 07 郡山市 wrong 9:00",  "たろう 07 伊達市 wrong 9:00",
                           "たろう 07 福島市 right 9:00",  "たろう 07 相馬市 right 9:00",
                           "はな 07 福島市 wrong 9:00",    "はな 07 伊達市 right 9:00",
                           "はな 07 郡山市 right 9:00",    "はな 07 相馬市 right 9:00",
                           "たろう 07 郡山市 right 10:00", "たろう 07 伊達市 right 10:00"};
        // The retry asks 2 questions but only one town was missed before, so the retry does not
        // fit that game and only its own miss is recorded.
        QTest::newRow("retry that does not fit the game before: only its misses")
            << QList<Game>{{Taro, nine, Seq, false, 4, {"郡山市"}},
                           {Taro, ten, "  " + Seq + "リトライ", true, 2, {"伊達市"}}}
            << QStringList{"たろう 07 郡山市 wrong 9:00", "たろう 07 伊達市 right 9:00",
                           "たろう 07 福島市 right 9:00", "たろう 07 相馬市 right 9:00",
                           "たろう 07 伊達市 wrong 10:00"};
        // A practice game records only its misses. The retry that follows asks as many questions
        // as the practice missed, so it is taken as a whole.
        QTest::newRow("practice: only its misses; a retry after it, whole")
            << QList<Game>{{Taro, nine, "  苦手練習", true, 3, {"郡山市", "相馬市"}},
                           {Taro, ten, "  " + Seq + "リトライ", true, 2, {"相馬市"}}}
            << QStringList{"たろう 07 郡山市 wrong 9:00", "たろう 07 相馬市 wrong 9:00",
                           "たろう 07 相馬市 wrong 10:00", "たろう 07 郡山市 right 10:00"};
        // The set-01a retry at 10:05 is matched to the earlier 01a game, not to the set-07 game
        // between them. Its right answer is therefore recorded under 01a, even though the same
        // name exists in set 07.
        QTest::newRow("two prefectures sharing a town name")
            << QList<Game>{{Taro, nine, Douou + Seq, false, 3, {"伊達市"}},
                           {Taro, ten, Seq, false, 4, {"福島市"}},
                           {Taro, QTime(10, 5), "  " + Douou + Seq + "リトライ", true, 1, {}}}
            << QStringList{"たろう 01a 伊達市 wrong 9:00", "たろう 01a 札幌市 right 9:00",
                           "たろう 01a 小樽市 right 9:00", "たろう 07 福島市 wrong 10:00",
                           "たろう 07 伊達市 right 10:00", "たろう 07 郡山市 right 10:00",
                           "たろう 07 相馬市 right 10:00", "たろう 01a 伊達市 right 10:05"};
    }

    void answersOfTheLog()
    {
        QFETCH(QList<Game>, games);
        QFETCH(QStringList, answers);
        // Every game must survive parsing, so that any difference lies in answersFromLog alone.
        const QList<Record::PlayedGame> played = Record::parseLog(logOf(games));
        QCOMPARE(played.size(), games.size());
        QCOMPARE(described(Learn::answersFromLog(played, townsOf)), answers);
    }

    // Pending entries come after the log whenever they were played.
    void answersComeInTimeOrder()
    {
        const QString log = logOf({{Taro, QTime(11, 0), Seq, false, 4, {"伊達市"}}});
        // The pending entry is played at 8:00, before the logged game at 11:00, but it is passed
        // to parseLog after the log text.
        const QString pending = logOf({{Taro, QTime(8, 0), "  苦手練習", true, 1, {"郡山市"}}});
        const QList<Learn::TownAnswer> answers =
            Learn::answersFromLog(Record::parseLog(log, {pending}), townsOf);
        // Answers are ordered by time, so the pending miss comes first. The total is 5: that one
        // miss plus the four towns of the normal game.
        QCOMPARE(described(answers).first(), QStringLiteral("たろう 07 郡山市 wrong 8:00"));
        QCOMPARE(answers.size(), 5);
    }

    // The store built from a log holds what the scheduler makes of its answers.
    void storeBuiltFromALog()
    {
        // A town in set 07 is missed at 9:00 and answered right in the retry at 9:05. The set-01a
        // game at 10:00 is perfect.
        const QList<Game> games = {{Taro, QTime(9, 0), Seq, false, 4, {"伊達市"}},
                                   {Taro, QTime(9, 5), "  " + Seq + "リトライ", true, 1, {}},
                                   {Taro, QTime(10, 0), Douou + Seq, false, 3, {}}};
        QTemporaryDir dir;
        Learn::TownMemoryStore store(dir.filePath(QStringLiteral("progress.sqlite")));
        // A fresh database file in the temporary directory needs building before rebuild fills it.
        QVERIFY(store.needsBuilding());
        QVERIFY(store.rebuild(Learn::answersFromLog(Record::parseLog(logOf(games)), townsOf)));
        const QDateTime nine(Day, QTime(9, 0));
        // The expected memory comes from the scheduler itself: Again at 9:00, then Good 300 s
        // later, just as the log's miss and retry imply.
        const Memory missedThenRetried =
            Learn::answered(Learn::answered({}, Grade::Again, nine), Grade::Good, nine.addSecs(300));
        const Memory right = Learn::answered({}, Grade::Good, nine);
        const QHash<QString, Memory> fukushima = store.memories(Taro, QStringLiteral("07"));
        QCOMPARE(fukushima.size(), 4);
        QCOMPARE(fukushima.value(QStringLiteral("伊達市")).stability, missedThenRetried.stability);
        QCOMPARE(fukushima.value(QStringLiteral("伊達市")).difficulty, missedThenRetried.difficulty);
        QCOMPARE(fukushima.value(QStringLiteral("福島市")).stability, right.stability);
        // The test expects the missed-then-retried town to be due one day later and the town right
        // the first time to be due three days later.
        QCOMPARE(Learn::due(fukushima.value(QStringLiteral("伊達市"))), Day.addDays(1));
        QCOMPARE(Learn::due(fukushima.value(QStringLiteral("福島市"))), Day.addDays(3));
        const QHash<QString, Memory> douou = store.memories(Taro, QStringLiteral("01a"));
        QCOMPARE(douou.size(), 3);
        // The 01a town with the same name keeps its own memory, last answered at that set's game
        // time, apart from set 07's.
        QCOMPARE(douou.value(QStringLiteral("伊達市")).stability, right.stability);
        QCOMPARE(douou.value(QStringLiteral("伊達市")).last, QDateTime(Day, QTime(10, 0)));
    }
};

QTEST_GUILESS_MAIN(TestMemoryFromLog)

#include "tst_memoryfromlog.moc"
