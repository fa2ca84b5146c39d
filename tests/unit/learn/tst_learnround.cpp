/*
 * Checks that a learning round played through a Session keeps its data when its caption and
 * GameResult are written as a log entry with ResultsEntry::pieces and read back with
 * Record::parseLog: the entry must keep its kind, set, player, question count and misses. Other
 * tests check that Learn::better ranks scores by right-at-first-try before time, that a best score
 * survives the trip to text and back, that malformed best text is rejected, and that times are
 * shown as minutes and seconds.
 */
#include "learn/Round.h"
#include "record/LogParser.h"

#include <QtTest>

using Learn::Mode;
using Learn::Score;
using Learn::Session;
using Record::GameKind;

// These declarations let addColumn and QFETCH carry the enums and Score.
Q_DECLARE_METATYPE(Learn::Mode)
Q_DECLARE_METATYPE(Record::GameKind)
Q_DECLARE_METATYPE(Learn::Score)

namespace {

// The name lookup handed to roundResult; a code not listed gives an empty string through
// QHash::value.
const QHash<QString, QString> Names{{"13101", "千代田区"}, {"13102", "中央区"}, {"13103", "港区"}};

QString nameOf(const QString &code)
{
    return Names.value(code);
}

QString entryText(const GameResult &result)
{
    // Each piece is preceded by a newline, which turns the entry into log text that parseLog
    // reads.
    QString text;
    for (const QString &piece : ResultsEntry::pieces(result))
        text += QLatin1Char('\n') + piece;
    return text;
}

} // namespace

class TestLearnRound : public QObject
{
    Q_OBJECT

  private slots:
    // A round played to its end as its entry is written, then read back from
    // the log as a game of its own kind with its misses.
    void entryReadBack_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("setTitle");
        QTest::addColumn<bool>("retry");
        QTest::addColumn<QList<bool>>("answers"); // in turn, each wrong one given as "x<n>"
        QTest::addColumn<QString>("caption");
        QTest::addColumn<GameKind>("kind");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QStringList>("misses");

        // Find mode allows three clicks per town. Clicks x1, x2 and x3 are all wrong, so the first
        // town becomes a miss that lists all three. x4 is wrong and x5 is right for the second
        // town, and x6 is right for the third, so neither of them is a miss.
        QTest::newRow("find: a miss after three wrong clicks, one right at the second")
            << Mode::Find << "東京都" << false << QList<bool>{false, false, false, false, true, true}
            << "東京都　地図で探すモード" << GameKind::Find << "13" << QStringList{"千代田区\tx1、x2、x3"};
        QTest::newRow("find: perfect")
            << Mode::Find << "東京都" << false << QList<bool>{true, true, true} << "東京都　地図で探すモード"
            << GameKind::Find << "13" << QStringList{};
        // One try per town: the first answer is right, and x2 and x3 miss the second and third
        // towns. The expected set comes from the caption's title, not from the town codes, which
        // all start with 13.
        QTest::newRow("reading: the default prefecture names itself")
            << Mode::Reading << "福島県" << false << QList<bool>{true, false, false} << "福島県　よみモード"
            << GameKind::Reading << "07" << QStringList{"中央区\tx2", "港区\tx3"};
        // The retry flag adds the retry suffix to the caption and makes the log read the entry
        // back as a Retry game.
        QTest::newRow("retry of a reading round is a retry")
            << Mode::Reading << "東京都" << true << QList<bool>{false, true, true}
            << "東京都　よみモードリトライ" << GameKind::Retry << "13" << QStringList{"千代田区\tx1"};
    }

    void entryReadBack()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, setTitle);
        QFETCH(bool, retry);
        QFETCH(QList<bool>, answers);
        QFETCH(QString, caption);
        QFETCH(GameKind, kind);
        QFETCH(QString, set);
        QFETCH(QStringList, misses);

        // The last argument is the number of tries per question: 3 in Find mode, 1 otherwise. The
        // start is at 1000 ms and each answer comes 500 ms after the one before.
        Session session({"13101", "13102", "13103"}, Session::Order::Sequential, mode == Mode::Find ? 3 : 1);
        session.start(1000);
        for (int i = 0; i < answers.size(); ++i)
            session.answer(answers[i], QStringLiteral("x%1").arg(i + 1), 1000 + 500 * (i + 1));
        // Every row's answers must end the round exactly, so the answer lists have to match the
        // tries allowed.
        QVERIFY(session.finished());

        const QDateTime when(QDate(2024, 5, 7), QTime(14, 30, 0));
        const QString written = Learn::roundCaption(setTitle, mode, retry);
        QCOMPARE(written, caption);
        const GameResult result = Learn::roundResult(session, nameOf, "はなこ", when, written, retry);
        QCOMPARE(result.missAnswers, misses);
        QCOMPARE(result.questionTotal, 3);

        // The entry must parse as exactly one game.
        const QList<Record::PlayedGame> games = Record::parseLog(entryText(result));
        QCOMPARE(games.size(), 1);
        const Record::PlayedGame &game = games.first();
        QCOMPARE(game.kind, kind);
        QCOMPARE(game.set, set);
        QCOMPARE(game.player, "はなこ");
        QCOMPARE(game.questions, 3);
        QStringList read;
        for (const Record::Miss &miss : game.misses)
            read << miss.right + QLatin1Char('\t') + miss.given;
        QCOMPARE(read, misses);
        // A learning round is no drill game: it stays out of the drill's averages.
        QVERIFY(!game.isNormal());
    }

    void best_data()
    {
        QTest::addColumn<Score>("score");
        QTest::addColumn<Score>("than");
        QTest::addColumn<bool>("better");

        // Score fields are right at first try, questions and msecs. More right wins even when
        // slower, time only breaks a tie, and an equal score is not better.
        QTest::newRow("more right at the first try, though slower")
            << Score{50, 59, 90000} << Score{49, 59, 60000} << true;
        QTest::newRow("fewer right, though faster") << Score{48, 59, 30000} << Score{49, 59, 60000} << false;
        QTest::newRow("as many right, faster") << Score{49, 59, 59999} << Score{49, 59, 60000} << true;
        QTest::newRow("the same is no new best") << Score{49, 59, 60000} << Score{49, 59, 60000} << false;
    }

    void best()
    {
        QFETCH(Score, score);
        QFETCH(Score, than);
        QFETCH(bool, better);
        QCOMPARE(Learn::better(score, than), better);
        // Kept as text and read back the same.
        const std::optional<Score> kept = Learn::bestFromText(Learn::bestText(score));
        QVERIFY(kept);
        QCOMPARE(kept->rightFirstTry, score.rightFirstTry);
        QCOMPARE(kept->questions, score.questions);
        QCOMPARE(kept->msecs, score.msecs);
    }

    void bestFromBrokenSettings_data()
    {
        // Each row must make bestFromText return no value: empty text, fields that are not
        // numbers, more right than asked, or fewer than three fields.
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("not numbers") << "a/b/c";
        QTest::newRow("more right than asked") << "60/59/1000";
        QTest::newRow("two fields") << "50/59";
    }

    void bestFromBrokenSettings()
    {
        QFETCH(QString, text);
        QVERIFY(!Learn::bestFromText(text));
    }

    void timeText_data()
    {
        QTest::addColumn<qint64>("msecs");
        QTest::addColumn<QString>("text");
        // Times are cut down to whole seconds, so 999 ms shows as 0:00. Seconds are padded to two
        // digits and minutes are never carried into hours: 3725000 ms is 3725 s, which is 62 min 5
        // s, shown as 62:05.
        QTest::newRow("under a second") << qint64(999) << "0:00";
        QTest::newRow("seconds padded") << qint64(65000) << "1:05";
        QTest::newRow("over an hour stays in minutes") << qint64(3725000) << "62:05";
    }

    void timeText()
    {
        QFETCH(qint64, msecs);
        QFETCH(QString, text);
        QCOMPARE(Learn::timeText(msecs), text);
    }
};

QTEST_APPLESS_MAIN(TestLearnRound)
#include "tst_learnround.moc"
