// What the schedule makes of each town: its state for the record, the towns
// due for review and the weakest ones for practice.
#include "learn/TownStates.h"

#include <QtTest>

using Learn::Grade;

namespace {

const QDateTime Start(QDate(2026, 4, 6), QTime(9, 0), Qt::UTC);

// Answers given so many days after Start, right (true) or missed.
Learn::Memory play(const QList<QPair<double, bool>> &answers)
{
    Learn::Memory memory;
    for (const auto &[day, right] : answers)
        memory =
            Learn::answered(memory, right ? Grade::Good : Grade::Again, Start.addSecs(qint64(day * 86400)));
    return memory;
}

QDateTime day(double days)
{
    return Start.addSecs(qint64(days * 86400));
}

} // namespace

using History = QList<QPair<double, bool>>;

class TestTownStates : public QObject
{
    Q_OBJECT

  private slots:
    void stateOfATown_data()
    {
        QTest::addColumn<History>("answers");
        QTest::addColumn<double>("now"); // days after Start
        QTest::addColumn<QString>("text");

        QTest::newRow("never answered") << History{} << 0.0 << "";
        QTest::newRow("missed just now") << History{{0, false}} << 0.01 << "苦手";
        // A right answer the same day does not make a miss good.
        QTest::newRow("missed, then right the same day")
            << History{{0, false}, {0.01, true}} << 0.02 << "苦手";
        QTest::newRow("missed, right the next day")
            << History{{0, false}, {1, true}} << 1.01 << "復習まで2日";
        QTest::newRow("right once, just now") << History{{0, true}} << 0.01 << "復習まで3日";
        QTest::newRow("right once, due today") << History{{0, true}} << 3.0 << "今日";
        QTest::newRow("right once, overdue") << History{{0, true}} << 9.0 << "今日";
        QTest::newRow("right on spaced days")
            << History{{0, true}, {3, true}, {13, true}} << 13.01 << "覚えた";
        // Not weak: the schedule still trusts what was known.
        QTest::newRow("known well, then missed")
            << History{{0, true}, {3, true}, {13, true}, {60, false}} << 60.01 << "復習まで4日";
    }

    void stateOfATown()
    {
        QFETCH(History, answers);
        QFETCH(double, now);
        QFETCH(QString, text);
        QCOMPARE(Learn::stateText(Learn::statusOf(play(answers), day(now))), text);
    }

    void reviewTakesTheDueMostOverdueFirst()
    {
        const QStringList towns = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                   QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("C")};
        QHash<QString, Learn::Memory> memories;
        memories[QStringLiteral("A")] = play({{10, true}}); // due day 13
        memories[QStringLiteral("B")] = play({{9, false}}); // due day 10
        memories[QStringLiteral("C")] = play({{5, true}});  // due day 8
        memories[QStringLiteral("D")] = play({{13, true}}); // due day 16
        memories[QStringLiteral("X")] = play({{0, false}}); // not of this set
        const QDateTime now = day(13.5);
        // E was never answered; C is listed twice and asked once.
        QCOMPARE(Learn::dueTowns(memories, towns, now), (QList<int>{2, 1, 0}));
        QCOMPARE(Learn::dueTowns(memories, towns, now, 2), (QList<int>{2, 1}));
        QCOMPARE(Learn::dueTowns(memories, towns, day(7)), QList<int>());
    }

    void reviewAsksAtMostTwenty()
    {
        QStringList towns;
        QHash<QString, Learn::Memory> memories;
        for (int i = 0; i < 25; ++i) {
            towns << QString::number(i);
            memories[towns.last()] = play({{double(i) / 100, false}});
        }
        const QList<int> due = Learn::dueTowns(memories, towns, day(2));
        QCOMPARE(due.size(), Learn::ReviewSize);
        // Equally overdue: the least recalled, the one missed first, first.
        QCOMPARE(due.first(), 0);
        QCOMPARE(due.last(), 19);
    }

    void practiceTakesTheWeakestNow()
    {
        const QStringList towns = {QStringLiteral("long ago"), QStringLiteral("just missed"),
                                   QStringLiteral("known"), QStringLiteral("missed twice"),
                                   QStringLiteral("overdue"), QStringLiteral("corrected")};
        QHash<QString, Learn::Memory> memories;
        // Missed often long ago, right many times since: it has dropped out.
        // Right once since a miss the same day it is still practised.
        memories[towns[0]] = play({{0, false},
                                   {0.1, false},
                                   {1, false},
                                   {2, true},
                                   {5, true},
                                   {15, true},
                                   {45, true},
                                   {100, true}});
        memories[towns[1]] = play({{100, false}});
        memories[towns[2]] = play({{100, true}});
        memories[towns[3]] = play({{99, false}, {100, false}});
        memories[towns[4]] = play({{80, true}}); // long past due: the least recalled
        memories[towns[5]] = play({{90, true}, {99.9, false}, {99.95, true}});
        QCOMPARE(Learn::weakestTowns(memories, towns, day(100.1), 10), (QList<int>{4, 3, 1, 5}));
        QCOMPARE(Learn::weakestTowns(memories, towns, day(100.1), 1), QList<int>{4});
    }
};

QTEST_APPLESS_MAIN(TestTownStates)
#include "tst_townstates.moc"
