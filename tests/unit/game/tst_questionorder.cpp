// The asking order of a normal game.
#include "game/QuestionOrder.h"

#include <QSet>
#include <QtTest>

namespace {

// Reads slots 1 through 59 through the order's call operator, slot 59 included, so each test sees
// the whole order in slot order.
QList<int> slotsOf(const QuestionOrder::Order &order)
{
    QList<int> values;
    for (int k = 1; k <= 59; ++k)
        values.append(order(k));
    return values;
}

} // namespace

class TestQuestionOrder : public QObject
{
    Q_OBJECT

private slots:
    void sequentialAsksTheStoredOrder();
    void randomShufflesTheOther58_data();
    void randomShufflesTheOther58();
    void seedsGiveDifferentOrders();
    void everyOffsetIsAsLikelyFirst();
};

// Running random first and sequential afterwards checks that sequential overwrites every slot:
// slot k must hold k for all 59 slots, with no trace of the shuffle left.
void TestQuestionOrder::sequentialAsksTheStoredOrder()
{
    QuestionOrder::Order order;
    QuestionOrder::random(order, 7);
    QuestionOrder::sequential(order);
    QList<int> expected;
    for (int k = 1; k <= 59; ++k)
        expected.append(k);
    QCOMPARE(slotsOf(order), expected);
}

void TestQuestionOrder::randomShufflesTheOther58_data()
{
    QTest::addColumn<quint32>("seed");
    // Seed 0 and the largest quint32 cover both ends of the seed range.
    for (quint32 seed : {0u, 1u, 2u, 59u, 4242u, 0xFFFFFFFFu})
        QTest::addRow("seed %u", seed) << seed;
}

void TestQuestionOrder::randomShufflesTheOther58()
{
    QFETCH(quint32, seed);
    QuestionOrder::Order order;
    // A previous order in every slot, slot 59 included, must not survive.
    QuestionOrder::sequential(order);
    QuestionOrder::random(order, seed);
    const QList<int> values = slotsOf(order);
    // Random leaves slot 59 at 0.
    QCOMPARE(values.last(), 0);
    // Sorting slots 1 to 58 and comparing them with 1..58 catches any duplicated or missing
    // offset; the check after it rejects an order that was never shuffled.
    QList<int> shuffled = values.mid(0, 58);
    std::sort(shuffled.begin(), shuffled.end());
    QList<int> oneTo58;
    for (int k = 1; k <= 58; ++k)
        oneTo58.append(k);
    QCOMPARE(shuffled, oneTo58);
    QVERIFY(values.mid(0, 58) != oneTo58);
}

void TestQuestionOrder::seedsGiveDifferentOrders()
{
    QSet<QList<int>> orders;
    // Seeds 1 to 50 must give 50 distinct orders, and one seed used twice must give the same
    // order.
    for (quint32 seed = 1; seed <= 50; ++seed) {
        QuestionOrder::Order order;
        QuestionOrder::random(order, seed);
        orders.insert(slotsOf(order));
    }
    QCOMPARE(orders.size(), 50);

    QuestionOrder::Order again;
    QuestionOrder::random(again, 17);
    QuestionOrder::Order order;
    QuestionOrder::random(order, 17);
    QCOMPARE(slotsOf(again), slotsOf(order));
}

void TestQuestionOrder::everyOffsetIsAsLikelyFirst()
{
    // 100 expected per offset in slot 1 and in slot 58; a fair shuffle stays
    // far inside these bounds, a biased one (e.g. a skipped or doubled offset) does not.
    const int games = 5800;
    // 5800 games spread over 58 offsets gives 100 expected per offset. Index 0 must stay empty,
    // because slots 1 and 58 never hold 0.
    QVector<int> first(59, 0), last(59, 0);
    for (int seed = 0; seed < games; ++seed) {
        QuestionOrder::Order order;
        // Consecutive seeds are multiplied by a constant and wrap modulo 2^32, so they land far
        // apart across the seed range.
        QuestionOrder::random(order, quint32(seed) * 2654435761u);
        ++first[order(1)];
        ++last[order(58)];
    }
    QCOMPARE(first[0], 0);
    QCOMPARE(last[0], 0);
    for (int offset = 1; offset <= 58; ++offset) {
        QVERIFY2(first[offset] > 50 && first[offset] < 150,
                 qPrintable(QStringLiteral("offset %1 first %2 times").arg(offset).arg(first[offset])));
        QVERIFY2(last[offset] > 50 && last[offset] < 150,
                 qPrintable(QStringLiteral("offset %1 last %2 times").arg(offset).arg(last[offset])));
    }
}

QTEST_APPLESS_MAIN(TestQuestionOrder)
#include "tst_questionorder.moc"
