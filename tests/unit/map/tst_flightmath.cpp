// The jet's flight arithmetic: facing, slope, rise and the arrival test, and
// whole flights made of them the way a tick combines them.
#include "app/AppError.h"
#include "map/FlightMath.h"

#include <QPoint>
#include <QtTest>

using namespace FlightMath;

namespace {

// One flight, tick by tick: the arrival test on the position the previous tick
// left, then the move to start + offset, start top + rise. The last position
// is the one of the tick that found the jet arrived.
QList<QPoint> fly(QPoint start, QPoint target)
{
    // The slope is narrowed to a float just as in the tick, so rises round exactly as the
    // program's do.
    const float slope = static_cast<float>(FlightMath::slope(Int16(start.x()), Int16(start.y()),
                                                             Int16(target.x()), Int16(target.y())));
    QList<QPoint> path;
    QPoint position = start;
    Int16 offset = 0;
    // The limit of 1000 ticks ends a flight that would never arrive.
    for (bool arrived = false; !arrived && path.size() < 1000;) {
        // step judges arrival on the Left the previous tick left. It returns the offset moved 20
        // toward the target, or unchanged on arrival, and sets arrived.
        offset = step(Int16(position.x()), Int16(target.x()), offset, arrived);
        // The position is always start plus offset, with the rise taken from the whole offset
        // rather than added up tick by tick.
        position = QPoint(start.x() + offset, start.y() + rise(offset, slope));
        path.append(position);
    }
    return path;
}

// Gives true only when the body throws an AppError with the overflow message. Another AppError or
// no throw gives false, and other exception types pass through.
template <typename F>
bool overflows(F &&body)
{
    try {
        body();
    } catch (const AppError &error) {
        return error.description() == QStringLiteral("オーバーフローしました。");
    }
    return false;
}

} // namespace

// Each function is checked at its boundaries, then whole flights are built from them by fly.
class TestFlightMath : public QObject
{
    Q_OBJECT

private slots:
    void facing_data();
    void facing();
    void slope_data();
    void slope();
    void rise_data();
    void rise();
    void arrivalWindow_data();
    void arrivalWindow();
    void overflowIsAFailure();
    void flights_data();
    void flights();
};

// The jet faces right when the last Left ≤ target Left - 470. 5530 = 6000 - 470 is right, while
// 5531 and equal Lefts are left.
void TestFlightMath::facing_data()
{
    QTest::addColumn<int>("lastLeft");
    QTest::addColumn<int>("targetLeft");
    QTest::addColumn<bool>("right");
    QTest::newRow("TargetLeft - 470") << 5530 << 6000 << true;
    QTest::newRow("TargetLeft - 469") << 5531 << 6000 << false;
    QTest::newRow("far to the left") << 600 << 8865 << true;
    QTest::newRow("right above the target") << 6000 << 6000 << false;
    QTest::newRow("far to the right") << 8865 << 1110 << false;
    // First flights start from imgPlane's Left of 1560, so targets below 2030 send the jet left.
    QTest::newRow("first flight to marker 45") << 1560 << 1110 << false;
    QTest::newRow("first flight to marker 40") << 1560 << 1845 << false;
    QTest::newRow("first flight to marker 33") << 1560 << 2580 << true;
}

void TestFlightMath::facing()
{
    QFETCH(int, lastLeft);
    QFETCH(int, targetLeft);
    QFETCH(bool, right);
    QCOMPARE(FlightMath::facing(Int16(lastLeft), Int16(targetLeft)) == Facing::Right, right);
}

// The slope is (targetTop - (top + 230)) / (targetLeft - left). For "up and left" that is (2230 -
// 4230) / (4000 - 5000) = 2, and "a third" is 100 / 300.
void TestFlightMath::slope_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("targetLeft");
    QTest::addColumn<int>("targetTop");
    QTest::addColumn<double>("slope");
    QTest::newRow("aims 230 above the marker") << 1000 << 1000 << 2000 << 2230 << 1.0;
    QTest::newRow("dy 0 counts as 1") << 1000 << 1000 << 2000 << 1230 << 1.0 / 1000;
    QTest::newRow("dx 0 counts as 1") << 2000 << 1000 << 2000 << 3230 << 2000.0;
    QTest::newRow("both 0") << 2000 << 1000 << 2000 << 1230 << 1.0;
    QTest::newRow("steep") << 1000 << 1000 << 1040 << 5230 << 100.0;
    QTest::newRow("up and left") << 5000 << 4000 << 4000 << 2230 << 2.0;
    QTest::newRow("down and left") << 5000 << 1000 << 4000 << 3230 << -2.0;
    QTest::newRow("a third") << 1000 << 1000 << 1300 << 1330 << 100.0 / 300;
}

void TestFlightMath::slope()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, targetLeft);
    QFETCH(int, targetTop);
    QFETCH(double, slope);
    // QCOMPARE on doubles compares fuzzily, so 1.0 / 1000 matches a quotient computed the other
    // way.
    QCOMPARE(FlightMath::slope(Int16(left), Int16(top), Int16(targetLeft), Int16(targetTop)), slope);
}

void TestFlightMath::rise_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<float>("slope");
    QTest::addColumn<int>("rise");
    QTest::newRow("0.5 to 0") << 4 << 0.125f << 0;
    QTest::newRow("1.5 to 2") << 12 << 0.125f << 2;
    QTest::newRow("-0.5 to 0") << -4 << 0.125f << 0;
    QTest::newRow("-1.5 to -2") << -12 << 0.125f << -2;
    QTest::newRow("2.5 to 2") << 20 << 0.125f << 2;
    QTest::newRow("7.5 to 8") << 60 << 0.125f << 8;
    QTest::newRow("12.5 to 12") << 100 << 0.125f << 12;
    QTest::newRow("-2.5 to -2") << -20 << 0.125f << -2;
    QTest::newRow("-7.5 to -8") << 20 << -0.375f << -8;
    // 0.025 is not a single; its single is a hair above, so 20 x it is past the half.
    QTest::newRow("the single slope is multiplied exactly") << 20 << 0.025f << 1;
    QTest::newRow("1000 x 0.001 is a hair above 1") << 1000 << 0.001f << 1;
    QTest::newRow("offset 0") << 0 << 2000.0f << 0;
}

void TestFlightMath::rise()
{
    QFETCH(int, offset);
    QFETCH(float, slope);
    QFETCH(int, rise);
    // rise returns an Int16, which is widened here for the comparison.
    QCOMPARE(int(FlightMath::rise(Int16(offset), slope)), rise);
}

// The window is the target ± 10, inclusive. Outside it the offset moves 20 toward the target: 40
// becomes 60 when the jet is short, and -40 becomes -60 when it is past.
void TestFlightMath::arrivalWindow_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("arrived");
    QTest::addColumn<int>("offsetAfter");
    // The target is at 5000.
    QTest::newRow("11 short") << 4989 << 40 << false << 60;
    QTest::newRow("10 short") << 4990 << 40 << true << 40;
    QTest::newRow("on it") << 5000 << -40 << true << -40;
    QTest::newRow("10 past") << 5010 << -40 << true << -40;
    QTest::newRow("11 past") << 5011 << -40 << false << -60;
}

void TestFlightMath::arrivalWindow()
{
    QFETCH(int, left);
    QFETCH(int, offset);
    QFETCH(bool, arrived);
    QFETCH(int, offsetAfter);
    // hasArrived starts opposite to the expected value, which proves step writes the flag both
    // ways.
    bool hasArrived = !arrived;
    QCOMPARE(int(step(Int16(left), 5000, Int16(offset), hasArrived)), offsetAfter);
    QCOMPARE(hasArrived, arrived);
}

void TestFlightMath::overflowIsAFailure()
{
    bool arrived = false;
    // Int16 holds -32768 to 32767. 32760 + 20 and -32760 - 20 fall outside it, as do a rise of
    // 32760 × 2 and a slope whose dx is 30000 - (-30000) = 60000.
    QVERIFY(overflows([&] { step(0, 30000, 32760, arrived); }));
    QVERIFY(overflows([&] { step(0, -30000, -32760, arrived); }));
    QVERIFY(overflows([] { FlightMath::rise(32760, 2.0f); }));
    QVERIFY(overflows([] { FlightMath::rise(20, 1e30f); }));
    QVERIFY(overflows([] { FlightMath::slope(-30000, 0, 30000, 0); }));
    // facing computes -32400 - 470 = -32870, below the Int16 range.
    QVERIFY(overflows([] { FlightMath::facing(0, -32400); }));
}

void TestFlightMath::flights_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("target");
    QTest::addColumn<QList<QPoint>>("path");

    // The Lefts 1000 and 1010 are within 10, so the first tick already arrives with offset 0 and
    // rise 0. The path is the start alone.
    QTest::newRow("within 10 to the right: arrives at once, not even moving down")
        << QPoint(1000, 500) << QPoint(1010, 3000) << QList<QPoint>{{1000, 500}};
    QTest::newRow("within 10 to the left: arrives at once")
        << QPoint(1000, 500) << QPoint(990, 9000) << QList<QPoint>{{1000, 500}};
    QTest::newRow("15 to go: one step over the target, never past the window")
        << QPoint(1000, 1000) << QPoint(1015, 1230) << QList<QPoint>{{1020, 1001}, {1020, 1001}};
    // The slope is (5230 - 1230) / 40 = 100, so each 20-twip step falls 2000. 1040 is within
    // 1030..1050, so the third tick arrives.
    QTest::newRow("steep: 2000 down twice, arrival on the third tick")
        << QPoint(1000, 1000) << QPoint(1040, 5230)
        << QList<QPoint>{{1020, 3000}, {1040, 5000}, {1040, 5000}};
    // The slope is 20 / 160 = 0.125. The halves 2.5, 7.5, 12.5 and 17.5 round to 2, 8, 12 and 18.
    QTest::newRow("eighth slope: halves to even")
        << QPoint(1000, 1000) << QPoint(1160, 1250)
        << QList<QPoint>{{1020, 1002}, {1040, 1005}, {1060, 1008}, {1080, 1010}, {1100, 1012},
                         {1120, 1015}, {1140, 1018}, {1160, 1020}, {1160, 1020}};

    // Target top 2230 gives dy 0, which counts as 1, so the slope is 1 / 1000 as a float, a hair
    // above 0.001. From offset 500 the product passes 0.5 and rounds to 1.
    QList<QPoint> level;
    for (int offset = 20; offset <= 1000; offset += 20)
        level.append({1000 + offset, 2000 + (offset >= 500 ? 1 : 0)});
    level.append({2000, 2001});
    QTest::newRow("dy 0: ends one twip lower") << QPoint(1000, 2000) << QPoint(2000, 2230) << level;

    // The slope is 2000 / -1000 = -2. Negative offsets then give positive rises, so the jet moves
    // down while going left, ending at (4000, 3000).
    QList<QPoint> leftwards;
    for (int offset = -20; offset >= -1000; offset -= 20)
        leftwards.append({5000 + offset, 1000 - 2 * offset});
    leftwards.append({4000, 3000});
    QTest::newRow("leftwards and down") << QPoint(5000, 1000) << QPoint(4000, 3230) << leftwards;
}

void TestFlightMath::flights()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, target);
    QFETCH(QList<QPoint>, path);
    QCOMPARE(fly(start, target), path);
}

QTEST_APPLESS_MAIN(TestFlightMath)
#include "tst_flightmath.moc"
