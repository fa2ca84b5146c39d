/*
 * Drives the map through a game. ketteisub clears the plane pointers, opens the table unless
 * retrying, hides every marker and shows the atlas or the fallback picture. map then shows the
 * current question's marker and launches the flight to it, while maperase and Picerase hide the
 * marker or the whole map. Each runs inside trap.
 */
#include "map/MapProcedures.h"

#include "app/Program.h"
#include "app/Trap.h"
#include "data/RecordSet.h"
#include "data/TownData.h"
#include "map/Flight.h"
#include "ui/FrmMain.h"
#include "ui/MapBox.h"

int currentQuestionId(FrmMain &me)
{
    AppState &app = me.program.app;
    // In retry mode the question comes from RetryList, otherwise from the town table; field 0 of
    // the current record is the marker index.
    RecordSet &active = me.vars.RetryMode ? rs(app.RetryList) : rs(app.TownTable);
    bool ok = false;
    const int id = toInt16(active.field(0).toLongLong(&ok));
    // A field that is not a number raises a type mismatch instead of becoming 0.
    if (!ok)
        throw Errors::typeMismatch();
    return id;
}

void ketteisub(FrmMain &me)
{
    trap(me.program.services, &me, [&] {
        MainState &v = me.vars;
        v.CurrentPlane.clear();
        v.BurningPlane.clear();
        v.OtherPlane.clear();
        v.LastPlane.clear();
        if (!v.RetryMode)
            rsOPEN(me.program.app, me.program.services, &me);
        for (int i = 1; i <= me.scene.markerCount(); ++i)
            me.scene.ShaAfurika(i).hide();
        // A broken picture is reported here, once a game; the game goes on
        // without it rather than failing at every question.
        trap(me.program.services, &me, [&] {
            const QuestionSet &set = me.program.app.Set;
            if (set.layout)
                me.PicAfurika->showAtlasMap(set.layout);
            else
                me.PicAfurika->LoadPicture(me.program.app.path(QStringLiteral("/kestoraken.jpg")));
        });
        me.PicAfurika->show();
        // Both point at the right-facing plane, so the first PlaneImage has a LastPlane position
        // to read.
        v.CurrentPlane = &me.scene.imgPlane;
        v.LastPlane = &me.scene.imgPlane;
    });
}

void map(FrmMain &me)
{
    trap(me.program.services, &me, [&] {
        MainState &v = me.vars;
        me.program.app.TableOpen = true;
        // ShaAfurika throws for an ID outside 1 to markerCount, and the surrounding trap catches
        // it before the flight starts.
        Marker &marker = me.scene.ShaAfurika(currentQuestionId(me));
        marker.show();
        v.CurrentMarker = &marker;
        v.TargetTop = marker.Top();
        v.TargetLeft = marker.Left();
        launchFlight(me);
    });
}

void maperase(FrmMain &me)
{
    trap(me.program.services, &me, [&] { me.scene.ShaAfurika(currentQuestionId(me)).hide(); });
}

void Picerase(FrmMain &me)
{
    trap(me.program.services, &me, [&] { me.PicAfurika->hide(); });
}
