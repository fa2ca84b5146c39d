/*
 * Flies the plane sprite toward the current marker on Timer1 and blinks the marker on Timer2,
 * keeping its state in the form's vars. launchFlight picks the pictures by facing, takes the slope
 * from the plane's current position, resets the offset and starts both timers. Each Timer1 tick
 * steps the horizontal offset and places the plane along the line from its start. On arrival
 * Timer1 stops and the marker is shown. The menu handlers change only Timer1's interval.
 */
#include "map/Flight.h"

#include "app/Program.h"
#include "app/Trap.h"
#include "map/FlightMath.h"
#include "ui/FrmMain.h"

#include <QAction>
#include <QTimer>

void PlaneImage(FrmMain &me)
{
    MainState &v = me.vars;
    MapScene &s = me.scene;
    const Int16 lastLeft = v.LastPlane->Left();
    // Facing is judged from where the previous flight's plane stood, since CurrentPlane is chosen
    // only here.
    if (FlightMath::facing(lastLeft, v.TargetLeft) == FlightMath::Facing::Right) {
        v.CurrentPlane = &s.imgPlane;
        v.BurningPlane = &s.imgFirePlane;
        v.OtherPlane = &s.imgPlaneL;
    } else {
        v.CurrentPlane = &s.imgPlaneL;
        v.BurningPlane = &s.imgFPL;
        v.OtherPlane = &s.imgPlane;
    }
}

double PlaneSlope(FrmMain &me)
{
    MainState &v = me.vars;
    const Sprite &plane = *v.CurrentPlane;
    const double slope = FlightMath::slope(plane.Left(), plane.Top(), v.TargetLeft, v.TargetTop);
    // The start is saved here because each tick places the plane at start plus offset, not
    // relative to its last position.
    v.StartTop = plane.Top();
    v.StartLeft = plane.Left();
    return slope;
}

void PlaneStep(FrmMain &me)
{
    trap(me.program.services, &me, [&] {
        MainState &v = me.vars;
        bool arrived = false;
        // On arrival the offset is unchanged, so this tick's Move puts the plane where it already
        // was.
        v.FlightOffset = FlightMath::step(v.CurrentPlane->Left(), v.TargetLeft, v.FlightOffset, arrived);
        if (arrived) {
            me.Timer1->stop();
            v.CurrentMarker->show();
        }
    });
}

void Timer1_Timer(FrmMain &me)
{
    trap(me.program.services, &me, [&] {
        MainState &v = me.vars;
        PlaneStep(me);
        const Int16 k = FlightMath::rise(v.FlightOffset, v.FlightSlope);
        v.CurrentPlane->Move(add16(v.StartLeft, v.FlightOffset), add16(v.StartTop, k));
    });
}

void Timer2_Timer(FrmMain &me)
{
    Marker &marker = *me.vars.CurrentMarker;
    // Timer2 is not stopped on arrival, so the blinking goes on until stopFlight.
    marker.setVisible(!marker.Visible());
}

void launchFlight(FrmMain &me)
{
    MainState &v = me.vars;
    PlaneImage(me);
    v.FlightOffset = 0;
    v.FlightSlope = static_cast<float>(PlaneSlope(me));
    v.CurrentPlane->show();
    me.Timer1->start();
    me.Timer2->start();
}

void stopFlight(FrmMain &me)
{
    me.Timer1->stop();
    me.Timer2->stop();
    me.vars.CurrentMarker->show();
    me.vars.FlightOffset = 0;
}

void handOverSprites(FrmMain &me)
{
    MainState &v = me.vars;
    v.LastPlane = v.CurrentPlane;
    v.CurrentPlane->hide();
    v.OtherPlane->hide();
    // The burning and the other picture are moved onto the stopped jet, so whichever is shown next
    // appears in the same place.
    v.BurningPlane->setTop(v.CurrentPlane->Top());
    v.BurningPlane->setLeft(v.CurrentPlane->Left());
    v.OtherPlane->setTop(v.CurrentPlane->Top());
    v.OtherPlane->setLeft(v.CurrentPlane->Left());
}

namespace {
void chooseSpeed(FrmMain &me, int interval, QAction *ticked)
{
    // Each tick moves one Step, so the 10, 50 and 80 ms intervals give fast, middle and slow
    // flights.
    me.Timer1->setInterval(interval);
    for (QAction *entry : {me.mnuFirst, me.mnuMiddle, me.mnuSlow})
        entry->setChecked(entry == ticked);
}
} // namespace

void mnuFirst_Click(FrmMain &me)
{
    chooseSpeed(me, 10, me.mnuFirst);
}

void mnuMiddle_Click(FrmMain &me)
{
    chooseSpeed(me, 50, me.mnuMiddle);
}

void mnuSlow_Click(FrmMain &me)
{
    chooseSpeed(me, 80, me.mnuSlow);
}
