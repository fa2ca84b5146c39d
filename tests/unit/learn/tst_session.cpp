/*
 * Tests Learn::Session, which takes a learner through a list of town ids, counts the tries on each
 * question and reports the outcome of each answer. A Session is built from ids, an order and,
 * optionally, a try limit and a seed. start takes a time in milliseconds, and each answer passes
 * whether it was right, the text given and the current time. The tests follow one question through
 * its tries and play a full round to check totals, elapsed time and the misses to retry. They also
 * check that sequential order keeps the list, while a seeded random order shuffles it the same way
 * each time.
 */
#include "learn/Session.h"

#include <QtTest>

using Learn::Session;
using Outcome = Session::Outcome;

// Registers Outcome so it can be used in test data columns.
Q_DECLARE_METATYPE(Session::Outcome)

namespace {

// Makes n distinct ids counting up from 13101. They come out already sorted, which order relies on
// when it compares a sorted shuffle with the input.
QStringList codes(int n)
{
    QStringList ids;
    for (int i = 0; i < n; ++i)
        ids.append(QString::number(13101 + i));
    return ids;
}

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

  private slots:
    // The first of two questions, answered right (true) or wrong (false) in turn.
    void tries_data()
    {
        // maxTries is the limit given to the constructor. rightFirstTry and misses are the
        // session's totals once the first question is done.
        QTest::addColumn<int>("maxTries");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QList<Outcome>>("outcomes");
        QTest::addColumn<int>("rightFirstTry");
        QTest::addColumn<int>("misses");
        QTest::addColumn<QStringList>("wrong");

        QTest::newRow("right at the first try")
            << 3 << QList<bool>{true} << QList<Outcome>{Outcome::Right} << 1 << 0 << QStringList{};
        QTest::newRow("right at the third try")
            << 3 << QList<bool>{false, false, true}
            << QList<Outcome>{Outcome::Wrong, Outcome::Wrong, Outcome::Right} << 0 << 0
            << QStringList{"wrong 1", "wrong 2"};
        // The third wrong answer uses up all three tries, so it reports Missed rather than Wrong
        // and counts one miss.
        QTest::newRow("three wrongs") << 3 << QList<bool>{false, false, false}
                                      << QList<Outcome>{Outcome::Wrong, Outcome::Wrong, Outcome::Missed} << 0
                                      << 1 << QStringList{"wrong 1", "wrong 2", "wrong 3"};
        // With a single try, the first wrong answer is already a miss.
        QTest::newRow("one try only")
            << 1 << QList<bool>{false} << QList<Outcome>{Outcome::Missed} << 0 << 1 << QStringList{"wrong 1"};
    }

    void tries()
    {
        QFETCH(int, maxTries);
        QFETCH(QList<bool>, answers);
        QFETCH(QList<Outcome>, outcomes);
        QFETCH(int, rightFirstTry);
        QFETCH(int, misses);
        QFETCH(QStringList, wrong);

        // Sequential order makes 07202 the first question, so every pass of the loop can expect
        // it.
        Session session({"07202", "07204"}, Session::Order::Sequential, maxTries);
        session.start(0);
        for (int i = 0; i < answers.size(); ++i) {
            QCOMPARE(session.current(), "07202");
            // triesLeft starts at maxTries and goes down by one with each wrong answer.
            QCOMPARE(session.triesLeft(), maxTries - i);
            // The text of each wrong answer is recorded in q.wrong, which is why the expected
            // lists read wrong 1, wrong 2 and so on.
            const QString given = answers[i] ? "right" : QString("wrong %1").arg(i + 1);
            QCOMPARE(session.answer(answers[i], given, 1000 * (i + 1)), outcomes[i]);
        }
        // Done either way: the next town is asked.
        QCOMPARE(session.current(), "07204");
        QCOMPARE(session.rightFirstTry(), rightFirstTry);
        QCOMPARE(session.misses(), misses);
        QCOMPARE(session.missedIds(), misses ? QStringList{"07202"} : QStringList{});
        const Session::Question &q = session.questions().first();
        // tries counts every answer, the right one included.
        QCOMPARE(q.tries, answers.size());
        QCOMPARE(q.wrong, wrong);
        QCOMPARE(q.right, answers.last());
        QCOMPARE(q.missed, !answers.last());
        // The second question is untouched, neither right nor missed.
        QCOMPARE(session.questions().last().tries, 0);
        QVERIFY(!session.questions().last().missed);
    }

    // A whole round: totals, time, the misses to retry, and nothing after the end.
    void round()
    {
        // No try limit is given here, and b and d each take three wrong answers before they are
        // missed.
        Session session({"a", "b", "c", "d"}, Session::Order::Sequential);
        // Time starts at 5000 ms, and the last counted answer comes at 12000, which gives an
        // elapsed time of 7000.
        session.start(5000);
        QCOMPARE(session.answer(true, "A", 7000), Outcome::Right);
        for (int i = 0; i < 3; ++i)
            session.answer(false, "x", 8000);
        session.answer(false, "y", 9000);
        session.answer(true, "C", 9500);
        // After c is answered right, d is still open.
        QVERIFY(!session.finished());
        for (int i = 0; i < 3; ++i)
            session.answer(false, "z", 12000);
        QVERIFY(session.finished());
        QCOMPARE(session.current(), QString());
        QCOMPARE(session.rightFirstTry(), 1);
        QCOMPARE(session.misses(), 2);
        QCOMPARE(session.elapsed(), 7000);
        QCOMPARE(session.missedIds(), (QStringList{"b", "d"}));

        // A late click changes nothing.
        QCOMPARE(session.answer(true, "D", 20000), Outcome::Ignored);
        // elapsed stays at 7000 and d keeps its three tries, so the late answer was not recorded.
        QCOMPARE(session.elapsed(), 7000);
        QCOMPARE(session.questions().last().tries, 3);

        // missedIds keeps list order, so the retry round asks b first.
        Session retry(session.missedIds(), Session::Order::Sequential);
        QCOMPARE(retry.count(), 2);
        QCOMPARE(retry.current(), "b");
    }

    void order_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        // Sixty-two ids, so a shuffle that leaves the list unchanged is practically impossible.
        QTest::newRow("a prefecture") << 62;
    }

    void order()
    {
        QFETCH(int, count);
        const QStringList ids = codes(count);

        // Collects the ids in the order questions() holds them.
        auto asked = [](const Session &s) {
            QStringList order;
            for (const Session::Question &q : s.questions())
                order.append(q.id);
            return order;
        };
        QCOMPARE(asked(Session(ids, Session::Order::Sequential)), ids);

        // Random order with three tries and seed 42.
        const QStringList random = asked(Session(ids, Session::Order::Random, 3, 42));
        QStringList sorted = random;
        sorted.sort();
        QCOMPARE(sorted, ids); // every town once
        // The same seed must give the same order.
        QCOMPARE(asked(Session(ids, Session::Order::Random, 3, 42)), random);
        // With a single id there is only one possible order, so the shuffle checks are skipped.
        if (count > 1) {
            QVERIFY(random != ids);
            QVERIFY(asked(Session(ids, Session::Order::Random, 3, 43)) != random);
        }
    }
};

QTEST_APPLESS_MAIN(TestSession)
#include "tst_session.moc"
