// Real flights of the jet on the main window, driven tick by tick, checked
// against the flight arithmetic worked out here independently.
#include "FakeServices.h"
#include "TestFolder.h"

#include "app/Program.h"
#include "data/RecordSet.h"
#include "data/TownData.h"
#include "map/Flight.h"
#include "map/MapProcedures.h"
#include "ui/FrmMain.h"

#include <QAction>
#include <QPoint>
#include <QTimer>
#include "LoadedMainWindow.h"

#include <QtTest>

#include <cmath>

namespace {

// The place of a sprite is its top-left corner, the Left and Top that the flight moves; paths are
// compared as lists of these points.
QPoint position(const Sprite &sprite)
{
    return QPoint(sprite.Left(), sprite.Top());
}

// Dereferences the reference, so it must point at a sprite. The tests use it on CurrentPlane and
// LastPlane once ketteisub has set them.
QPoint position(const ObjRef<Sprite> &sprite)
{
    return position(*sprite);
}

// Shows the question of the municipality with this Id, as a normal game does.
void ask(FrmMain &me, int id)
{
    // moveFirst and then a relative move of id - 1 land on the id-th record. The marker tests show
    // that record carrying that Id. map then shows its marker and starts the flight.
    RecordSet &table = rs(me.program.app.TownTable);
    table.moveFirst();
    table.move(id - 1);
    map(me);
}

// The answer handlers' part: stop the flight, then hand the sprites over.
void answer(FrmMain &me)
{
    // stopFlight stops both timers first, so no later tick can move the jet after handOverSprites
    // has moved the other planes to where it stands.
    stopFlight(me);
    handOverSprites(me);
}

// The positions after each tick of a flight from start to the marker at
// target: the facing of the jet does not matter for its path.
QList<QPoint> expectedPath(QPoint start, QPoint target)
{
    // The jet aims 230 twips above the marker's Top. From (1000, 1000) to a marker at (2000,
    // 2230), dy = 2230 - 1230 = 1000 and dx = 1000, so the slope is 1.
    int dy = target.y() - (start.y() + 230);
    // A zero dy becomes 1, so a level flight still drifts down by a twip near its end. A zero dx
    // becomes 1, so the division never divides by zero.
    if (dy == 0)
        dy = 1;
    int dx = target.x() - start.x();
    if (dx == 0)
        dx = 1;
    // The slope is worked out in double and then narrowed to a float, the way the program holds
    // it. The rounding of later rises depends on that narrowing.
    const float slope = static_cast<float>(static_cast<double>(dy) / dx);
    QList<QPoint> path;
    int offset = 0;
    int left = start.x();
    // Each pass makes the arrival test on the Left the previous pass left, before moving. The
    // arriving pass appends the unchanged position again, so every path ends with its last point
    // twice.
    for (bool arrived = false; !arrived;) {
        // The window is inclusive, target ± 10. From 1000 toward 1015 the jet steps to 1020, and
        // then 1020 is within 1005..1025, so it arrives there.
        if (left < target.x() - 10)
            offset += 20;
        else if (left > target.x() + 10)
            offset -= 20;
        else
            arrived = true;
        // Left is recomputed from the start plus the offset, not by adding to the last Left, so
        // rounding never accumulates along the flight.
        left = start.x() + offset;
        // nearbyint uses the default rounding mode, which sends halves to even. With offset 20 and
        // slope 0.125, the rise 2.5 becomes 2.
        const double top = start.y() + std::nearbyint(static_cast<double>(offset) * slope);
        path.append(QPoint(left, static_cast<int>(top)));
    }
    return path;
}

// Ticks the flight timer until the jet has arrived (or the limit); returns the
// jet's positions after each tick.
QList<QPoint> flyTicks(FrmMain &me, int limit = 2000)
{
    // Timer1_Timer is called directly instead of waiting for the timer. The loop ends when a tick
    // stops Timer1 on arrival, or after limit ticks, which lets tests halt mid-flight. If no
    // flight is running, the list is empty.
    QList<QPoint> path;
    while (me.Timer1->isActive() && path.size() < limit) {
        Timer1_Timer(me);
        path.append(position(me.vars.CurrentPlane));
    }
    return path;
}

QPoint markerAt(FrmMain &me, int id)
{
    // The marker's Left and Top are the target that map hands to the flight as TargetLeft and
    // TargetTop.
    const Marker &marker = me.scene.ShaAfurika(id);
    return QPoint(marker.Left(), marker.Top());
}

} // namespace

// Each test builds its own loaded main window, calls ketteisub to prepare the map, and then asks
// questions. Flights are driven by calling the timer handlers, except in the last test.
class TestFlight : public QObject
{
    Q_OBJECT

private slots:
    void firstFlightOfARun_data();
    void firstFlightOfARun();
    void everyMarkerFromEveryMarker();
    void targetRightBelowTheJetArrivesWithoutMoving();
    void markerBlinksUntilTheAnswer();
    void stopInMidFlight();
    void handOverMovesBothPlanesToTheJet_data();
    void handOverMovesBothPlanesToTheJet();
    void speedMenu_data();
    void speedMenu();
    void speedChangeInFlightKeepsTheStep();
    void timersRunTheFlightByThemselves();
};

// The first flight starts from imgPlane at Left 1560. It faces right when 1560 ≤ target Left -
// 470, so only these three markers are expected to make the jet face left.
void TestFlight::firstFlightOfARun_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("facingLeft");
    for (int id = 1; id <= 59; ++id)
        QTest::addRow("marker %d", id) << id << (id == 40 || id == 44 || id == 45);
}

// One row per marker: the jet chosen for the first question, where it starts, the running timers,
// and the whole path tick by tick.
void TestFlight::firstFlightOfARun()
{
    QFETCH(int, id);
    QFETCH(bool, facingLeft);
    LoadedMainWindow w;
    FrmMain &me = w.me;
    MapScene &s = me.scene;
    ketteisub(me);
    ask(me, id);

    Sprite &flying = facingLeft ? s.imgPlaneL : s.imgPlane;
    QCOMPARE(me.vars.CurrentPlane.pointer(), &flying);
    QCOMPARE(me.vars.BurningPlane.pointer(), facingLeft ? &s.imgFPL : &s.imgFirePlane);
    QCOMPARE(me.vars.OtherPlane.pointer(), facingLeft ? &s.imgPlane : &s.imgPlaneL);
    // LastPlane is still the plane ketteisub set. The hand-over after an answer replaces it, not
    // the question.
    QCOMPARE(me.vars.LastPlane.pointer(), &s.imgPlane);
    // Each jet starts from where it was built.
    const QPoint start = facingLeft ? QPoint(855, 2400) : QPoint(1560, 1785);
    QCOMPARE(position(flying), start);
    QCOMPARE(QPoint(me.vars.StartLeft, me.vars.StartTop), start);
    QVERIFY(flying.Visible());
    QVERIFY(!me.vars.OtherPlane->Visible());
    QVERIFY(!s.imgFirePlane.Visible() && !s.imgFPL.Visible());
    // FlightOffset counts the twips flown from the start Left, and it begins at zero.
    QCOMPARE(me.vars.FlightOffset, Int16(0));
    QVERIFY(me.Timer1->isActive());
    QVERIFY(me.Timer2->isActive());

    // Comparing whole paths checks the 20-twip step, the rounding of each rise and the extra
    // arrival tick all at once.
    QCOMPARE(flyTicks(me), expectedPath(start, markerAt(me, id)));
    QVERIFY(!me.Timer1->isActive());
    // The fake message service records every message box. An empty list means nothing was
    // reported.
    QCOMPARE(w.fake.messages.texts(), QStringList());
}

// Flies every ordered pair of markers, so that each flight also starts from where the last one
// ended. The expected start and facing are tracked here rather than read from the program's
// variables.
void TestFlight::everyMarkerFromEveryMarker()
{
    LoadedMainWindow w;
    FrmMain &me = w.me;
    MapScene &s = me.scene;
    ketteisub(me);

    // Where the two plane pictures stand, kept apart from the program's own state.
    QPoint rightPlane(1560, 1785), leftPlane(855, 2400);
    // ketteisub leaves imgPlane as the last plane, so the first facing is decided from its Left.
    Sprite *last = &s.imgPlane;
    int flights = 0;
    QStringList faults;
    const auto flyTo = [&](int id) {
        const QPoint target = markerAt(me, id);
        // This repeats the facing rule. From Left 1560 to a marker at 2580, 1560 ≤ 2110, so the
        // jet faces right.
        const bool right = last->Left() <= target.x() - 470;
        const QPoint start = right ? rightPlane : leftPlane;
        ask(me, id);
        if (me.vars.CurrentPlane.pointer() != (right ? &s.imgPlane : &s.imgPlaneL))
            faults << QStringLiteral("to %1 from %2: wrong facing").arg(id).arg(last->Left());
        const QList<QPoint> expected = expectedPath(start, target);
        const QList<QPoint> flown = flyTicks(me);
        if (flown != expected) {
            faults << QStringLiteral("to %1 from (%2, %3): ended at (%4, %5) after %6 ticks, expected "
                                     "(%7, %8) after %9")
                          .arg(id)
                          .arg(start.x())
                          .arg(start.y())
                          .arg(flown.value(flown.size() - 1).x())
                          .arg(flown.value(flown.size() - 1).y())
                          .arg(flown.size())
                          .arg(expected.last().x())
                          .arg(expected.last().y())
                          .arg(expected.size());
        }
        // value() gives a default point when the path is empty, so an unstarted flight is reported
        // as a fault instead of crashing.
        if (qAbs(flown.value(flown.size() - 1).x() - target.x()) > 10)
            faults << QStringLiteral("to %1: not within 10 twips").arg(id);
        answer(me);
        // After the hand-over all the planes stand where the jet ended, so the next flight starts
        // there whichever way it faces.
        rightPlane = leftPlane = expected.last();
        last = right ? &s.imgPlane : &s.imgPlaneL;
        ++flights;
    };
    for (int from = 1; from <= 59; ++from) {
        for (int to = 1; to <= 59; ++to) {
            flyTo(from);
            flyTo(to);
            // Leaves the inner loop once more than ten faults are listed. The report below shows
            // the first ten.
            if (faults.size() > 10)
                break;
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join('\n')));
    // Two flights for each of the 59 × 59 pairs, 6962 in all.
    QCOMPARE(flights, 2 * 59 * 59);
    QCOMPARE(w.fake.messages.texts(), QStringList());
}

void TestFlight::targetRightBelowTheJetArrivesWithoutMoving()
{
    // Markers 28 and 29 share their Left: after a flight to 28 the jet stands
    // within 10 twips of 29's.
    LoadedMainWindow w;
    FrmMain &me = w.me;
    ketteisub(me);
    ask(me, 28);
    flyTicks(me);
    answer(me);
    const QPoint there = position(me.vars.LastPlane);
    // 6660 is the Left of markers 28 and 29.
    QVERIFY(qAbs(there.x() - 6660) <= 10);

    ask(me, 29);
    Marker &marker = me.scene.ShaAfurika(29);
    // The blink tick first hides the marker that map showed, so that arrival can be seen showing
    // it again.
    Timer2_Timer(me);
    QVERIFY(!marker.Visible());
    // A single flight tick: the arrival test runs before any move, so the jet stays put and its
    // offset stays zero.
    Timer1_Timer(me);
    QVERIFY(!me.Timer1->isActive());
    QCOMPARE(position(me.vars.CurrentPlane), there);
    QCOMPARE(me.vars.FlightOffset, Int16(0));
    // The arrival shows the marker, and the blink goes on.
    QVERIFY(marker.Visible());
    QVERIFY(me.Timer2->isActive());
    QCOMPARE(w.fake.messages.texts(), QStringList());
}

void TestFlight::markerBlinksUntilTheAnswer()
{
    LoadedMainWindow w;
    FrmMain &me = w.me;
    ketteisub(me);
    ask(me, 9);
    Marker &marker = me.scene.ShaAfurika(9);
    QCOMPARE(me.vars.CurrentMarker.pointer(), &marker);
    QVERIFY(marker.Visible());
    for (int blink = 0; blink < 5; ++blink) {
        Timer2_Timer(me);
        // map leaves the marker shown. Tick 0 hides it, tick 1 shows it, and so on, so after five
        // ticks it is hidden.
        QCOMPARE(marker.Visible(), blink % 2 == 1);
    }
    flyTicks(me);
    QVERIFY(me.Timer2->isActive());
    // Arrival showed the marker, and the blink timer is still running, so the next tick hides it.
    Timer2_Timer(me);
    QVERIFY(!marker.Visible());
    Timer2_Timer(me);
    QVERIFY(marker.Visible());
    // Only the marker of the question blinks.
    for (int id = 1; id <= 59; ++id) {
        if (id != 9)
            QVERIFY(!me.scene.ShaAfurika(id).Visible());
    }
}

void TestFlight::stopInMidFlight()
{
    LoadedMainWindow w;
    FrmMain &me = w.me;
    ketteisub(me);
    ask(me, 47);
    for (int tick = 0; tick < 3; ++tick)
        Timer1_Timer(me);
    Timer2_Timer(me);
    const QPoint where = position(me.vars.CurrentPlane);
    // Marker 47 makes the first flight face right from 1560, and three ticks of 20 twips put it at
    // 1620.
    QCOMPARE(where.x(), 1560 + 60);
    QVERIFY(!me.scene.ShaAfurika(47).Visible());

    // Stopping shows the blinked-off marker again and resets the offset, but it leaves the jet
    // where it is.
    stopFlight(me);
    QVERIFY(!me.Timer1->isActive());
    QVERIFY(!me.Timer2->isActive());
    QVERIFY(me.scene.ShaAfurika(47).Visible());
    QCOMPARE(me.vars.FlightOffset, Int16(0));
    QCOMPARE(position(me.vars.CurrentPlane), where);
    QVERIFY(me.vars.CurrentPlane->Visible());
}

void TestFlight::handOverMovesBothPlanesToTheJet_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("ticks");
    // The tick counts stop the jet short of the marker. Marker 44 makes the first flight face
    // left, and 1000 ticks run a flight to its end.
    QTest::newRow("facing right, in mid-flight") << 47 << 7;
    QTest::newRow("facing left, in mid-flight") << 44 << 5;
    QTest::newRow("facing right, arrived") << 1 << 1000;
}

void TestFlight::handOverMovesBothPlanesToTheJet()
{
    QFETCH(int, id);
    QFETCH(int, ticks);
    LoadedMainWindow w;
    FrmMain &me = w.me;
    MapScene &s = me.scene;
    ketteisub(me);
    ask(me, id);
    flyTicks(me, ticks);
    Sprite *current = me.vars.CurrentPlane.pointer();
    Sprite *burning = me.vars.BurningPlane.pointer();
    Sprite *other = me.vars.OtherPlane.pointer();
    const QPoint where = position(*current);

    answer(me);
    // The plane that flew becomes the last plane, so the next facing is judged from its Left.
    QCOMPARE(me.vars.LastPlane.pointer(), current);
    QCOMPARE(position(*burning), where);
    QCOMPARE(position(*other), where);
    QCOMPARE(position(*current), where);
    for (const Sprite *sprite : {&s.imgPlane, &s.imgPlaneL, &s.imgFirePlane, &s.imgFPL})
        QVERIFY2(!sprite->Visible(), qPrintable(sprite->name()));
    // The burning jet of the other facing stays where it was.
    const Sprite &otherBurning = burning == &s.imgFPL ? s.imgFirePlane : s.imgFPL;
    // These are the places where the two burning planes are built. The one not tied to this flight
    // is never moved.
    QCOMPARE(position(otherBurning),
             &otherBurning == &s.imgFPL ? QPoint(600, 1560) : QPoint(1260, 1095));

    // The next flight starts from there, whichever way it faces.
    ask(me, 59);
    // StartLeft and StartTop come from where the jet was handed over, not from where the next
    // facing's picture was built.
    QCOMPARE(QPoint(me.vars.StartLeft, me.vars.StartTop), where);
    QCOMPARE(w.fake.messages.texts(), QStringList());
}

void TestFlight::speedMenu_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("interval");
    // Intervals are Timer1's, in milliseconds. The window starts at 50 with the middle entry
    // ticked.
    QTest::newRow("fast") << "mnuFirst" << 10;
    QTest::newRow("middle") << "mnuMiddle" << 50;
    QTest::newRow("slow") << "mnuSlow" << 80;
}

void TestFlight::speedMenu()
{
    QFETCH(QString, entry);
    QFETCH(int, interval);
    LoadedMainWindow w;
    FrmMain &me = w.me;
    const QList<QAction *> entries = {me.mnuFirst, me.mnuMiddle, me.mnuSlow};
    QCOMPARE(me.Timer1->interval(), 50);
    QVERIFY(me.mnuMiddle->isChecked() && !me.mnuFirst->isChecked() && !me.mnuSlow->isChecked());

    // From each other entry first, and twice in a row: a ticked entry stays ticked.
    for (QAction *before : entries) {
        // Triggering another entry first means the chosen one is reached from each starting state.
        // When before is the chosen entry, it is chosen three times in a row.
        before->trigger();
        QAction *chosen = me.findChild<QAction *>(entry);
        QVERIFY(chosen);
        for (int times = 0; times < 2; ++times) {
            chosen->trigger();
            QCOMPARE(me.Timer1->interval(), interval);
            // Exactly one entry is ticked, the chosen one.
            for (QAction *action : entries)
                QCOMPARE(action->isChecked(), action == chosen);
        }
    }
    // Choosing a speed never starts a flight.
    QVERIFY(!me.Timer1->isActive());
}

// A speed change alters only how often ticks come, never the 20-twip step, so a flight whose speed
// changes twice still follows the uninterrupted path.
void TestFlight::speedChangeInFlightKeepsTheStep()
{
    LoadedMainWindow w;
    FrmMain &me = w.me;
    ketteisub(me);
    ask(me, 47);
    const QList<QPoint> expected = expectedPath(QPoint(1560, 1785), markerAt(me, 47));
    QList<QPoint> flown = flyTicks(me, 1);
    me.mnuFirst->trigger();
    QVERIFY(me.Timer1->isActive());
    QCOMPARE(me.Timer1->interval(), 10);
    flown += flyTicks(me, 1);
    me.mnuSlow->trigger();
    QCOMPARE(me.Timer1->interval(), 80);
    flown += flyTicks(me);
    QCOMPARE(flown, expected);
}

void TestFlight::timersRunTheFlightByThemselves()
{
    LoadedMainWindow w;
    FrmMain &me = w.me;
    // The fast speed, set before the game starts, keeps this real-time flight short.
    me.mnuFirst->trigger();
    ketteisub(me);
    ask(me, 31);
    const QPoint end = expectedPath(QPoint(1560, 1785), markerAt(me, 31)).last();
    Marker &marker = me.scene.ShaAfurika(31);
    // QTRY_VERIFY_WITH_TIMEOUT spins the event loop until the condition holds, so here the real
    // timers drive the blink and the flight.
    QTRY_VERIFY_WITH_TIMEOUT(!marker.Visible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!me.Timer1->isActive(), 20000);
    QCOMPARE(position(me.vars.CurrentPlane), end);
    // Arrival may leave the marker in either state, so waiting for it to go off and then on proves
    // the blink goes on after arrival.
    QTRY_VERIFY_WITH_TIMEOUT(!marker.Visible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(marker.Visible(), 5000);
    answer(me);
    // stopFlight inside answer shows the marker whatever state the blink left it in.
    QVERIFY(marker.Visible());
    QCOMPARE(w.fake.messages.texts(), QStringList());
}

QTEST_MAIN(TestFlight)
#include "tst_flight.moc"
