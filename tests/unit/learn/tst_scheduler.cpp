/*
 * Checks the spaced-repetition scheduler in Learn. answered folds one graded answer into a Memory
 * of stability, difficulty and last answer time, due gives the next date, and recall gives the
 * chance of remembering at a given moment. play replays a list of answers, each at a day offset
 * from Start, through answered, starting from a default Memory. The tests compare the results with
 * hand-worked values to within 5e-4, check how recall changes over time, and check that difficulty
 * stays in its range over many answers.
 */
#include "learn/Scheduler.h"

#include <QtTest>

using Learn::Grade;

namespace {

// A fixed UTC moment, so day offsets and date differences do not depend on the local time zone.
const QDateTime Start(QDate(2026, 4, 6), QTime(9, 0), Qt::UTC);

struct Answer
{
    // Fractions of a day are allowed: 0.01 is 864 seconds and 0.5 is twelve hours.
    double day; // days after Start
    Grade grade;
};

Learn::Memory play(const QList<Answer> &answers)
{
    Learn::Memory memory;
    for (const Answer &a : answers)
        memory = Learn::answered(memory, a.grade, Start.addSecs(qint64(a.day * 86400)));
    return memory;
}

} // namespace

// Registers the list type so addColumn and QFETCH can carry it through QVariant.
Q_DECLARE_METATYPE(QList<Answer>)

class TestScheduler : public QObject
{
    Q_OBJECT

  private slots:
    // Expected values worked out by hand from the published formulas and
    // default parameters, to four places.
    void memoryAfterAnswers_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("difficulty");
        // interval is in whole days, from the date of the last answer to the due date.
        QTest::addColumn<int>("interval");
        const Grade good = Grade::Good;
        const Grade again = Grade::Again;
        QTest::newRow("right at once") << QList<Answer>{{0, good}} << 3.1730 << 5.2824 << 3;
        QTest::newRow("missed at once") << QList<Answer>{{0, again}} << 0.4026 << 7.1949 << 1;
        QTest::newRow("right, right three days on")
            << QList<Answer>{{0, good}, {3, good}} << 10.7389 << 5.2730 << 11;
        QTest::newRow("missed, right the next day")
            << QList<Answer>{{0, again}, {1, good}} << 2.2650 << 7.1766 << 2;
        QTest::newRow("right twice, then forgotten after eleven days")
            << QList<Answer>{{0, good}, {3, good}, {14, again}} << 2.1858 << 6.7906 << 2;
        // The second answer comes 0.01 day later, inside the same session. It still raises
        // stability from 0.4026 to 0.5667, but the interval stays one day.
        QTest::newRow("missed, then right in the retry of the misses")
            << QList<Answer>{{0, again}, {0.01, good}} << 0.5667 << 7.1766 << 1;
        QTest::newRow("right, then missed the same day")
            << QList<Answer>{{0, good}, {0.5, again}} << 1.5898 << 6.7969 << 2;
        QTest::newRow("right four times over two months")
            << QList<Answer>{{0, good}, {3, good}, {14, good}, {60, good}} << 118.8626 << 5.2542 << 119;
    }
    void memoryAfterAnswers()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(double, stability);
        QFETCH(double, difficulty);
        QFETCH(int, interval);
        const Learn::Memory memory = play(answers);
        QVERIFY2(qAbs(memory.stability - stability) < 5e-4, qPrintable(QString::number(memory.stability)));
        QVERIFY2(qAbs(memory.difficulty - difficulty) < 5e-4, qPrintable(QString::number(memory.difficulty)));
        // Only calendar dates are compared, counting days from the date of the last answer to the
        // due date.
        QCOMPARE(memory.last.date().daysTo(Learn::due(memory)), interval);
    }

    void recallFallsWithTime()
    {
        // A memory that was never answered has a recall of exactly 0.
        QCOMPARE(Learn::recall(Learn::Memory(), Start), 0.0);
        const Learn::Memory memory = play({{0, Grade::Good}});
        // At the moment of the last answer, recall is exactly 1.
        QCOMPARE(Learn::recall(memory, Start), 1.0);
        // One stability on, recall is nine in ten by definition.
        QVERIFY(qAbs(Learn::recall(memory, Start.addSecs(qint64(3.1730 * 86400))) - 0.9) < 1e-4);
        QVERIFY(qAbs(Learn::recall(memory, Start.addDays(3)) - 0.9047) < 1e-4);
        // A clock set back never gives more than certainty.
        QCOMPARE(Learn::recall(memory, Start.addDays(-2)), 1.0);
    }

    void difficultyStaysInItsRange()
    {
        Learn::Memory missed;
        Learn::Memory known;
        // One hundred answers two days apart: one memory is always missed and the other always
        // right.
        for (int day = 0; day < 200; day += 2) {
            missed = Learn::answered(missed, Grade::Again, Start.addDays(day));
            known = Learn::answered(known, Grade::Good, Start.addDays(day));
            QVERIFY(missed.difficulty >= 1 && missed.difficulty <= 10);
            QVERIFY(known.difficulty >= 1 && known.difficulty <= 10);
            // A memory that is always missed must keep a stability of at least 0.01.
            QVERIFY(missed.stability >= 0.01);
        }
        QVERIFY(known.stability > missed.stability);
    }
};

QTEST_APPLESS_MAIN(TestScheduler)
#include "tst_scheduler.moc"
