/*
 * Takes the window from a game back to the start panel and guards the mode menu.
 * cmdTiikihenkou_Click stops the timers, empties both working lists, rewinds the town table and
 * forgets the jet planes. mnuMode_Click refuses while a game runs; otherwise it stores a copy of
 * the misses and the plane pointers in putAside before leaving, so the menu's retry entry can
 * still restore them. mnuMode_Closed drops that copy one event-loop turn after the menu closes,
 * after any chosen entry has run.
 */
#include "game/ChangeSet.h"

#include "app/Program.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "data/RecordSet.h"
#include "data/TownData.h"
#include "game/Cues.h"
#include "map/MapProcedures.h"
#include "ui/Colours.h"
#include "ui/FrmMain.h"

#include <QAction>
#include <QFrame>
#include <QPushButton>
#include <QTimer>

void cmdTiikihenkou_Click(FrmMain &me)
{
    AppState &app = me.program.app;
    MainState &v = me.vars;
    // A failure, such as an unset TownTable, ends the reset quietly at that step, and the steps
    // after it are not run.
    trapSilently([&] {
        app.QuizIdle = true;
        playCue(me.MMCshut);
        setBackColor(me.client, Colours::White);
        me.Timer1->stop();
        me.Timer2->stop();
        recreateList(app.RetryList);
        recreateList(app.MissList);
        Picerase(me);
        me.Frame2->hide();
        me.Frame1->show();
        me.setWindowTitle(AppTitle);
        rs(app.TownTable).moveFirst();
        // The planes are hidden while their pointers are still set; only then are they cleared.
        v.CurrentPlane->hide();
        v.OtherPlane->hide();
        v.CurrentPlane.clear();
        v.BurningPlane.clear();
        v.OtherPlane.clear();
        v.LastPlane.clear();
        me.setDefaultButton(me.cmdFra1ok);
    });
}

void mnuHenkou_Click(FrmMain &me)
{
    // Goes through the button, so the menu entry and the button run the same handler.
    me.cmdTiikihenkou->click();
}

void mnuMode_Click(FrmMain &me)
{
    AppState &app = me.program.app;
    if (!app.QuizIdle) {
        MsgBox(me.program.services, &me, QStringLiteral("問題トライ中はモード変更はできません。"),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // The change below empties the misses; the menu's own retry entry may still want them.
    me.putAside.reset();
    // A copy is kept only while the retry entry is enabled and there are misses; otherwise
    // putAside stays empty after the reset above.
    if (me.mnuRetryOnly->isEnabled() && app.MissList && app.MissList->isOpen()
        && app.MissList->recordCount() > 0) {
        auto aside = std::make_unique<FrmMain::PutAside>();
        aside->misses = newWorkingList();
        // The misses are copied one by one, because cmdTiikihenkou_Click replaces MissList with an
        // empty list.
        app.MissList->moveFirst();
        while (!app.MissList->eof()) {
            appendCopy(*aside->misses, *app.MissList);
            app.MissList->moveNext();
        }
        aside->CurrentPlane = me.vars.CurrentPlane;
        aside->LastPlane = me.vars.LastPlane;
        aside->BurningPlane = me.vars.BurningPlane;
        aside->OtherPlane = me.vars.OtherPlane;
        me.putAside = std::move(aside);
    }
    me.Frame1->hide();
    cmdTiikihenkou_Click(me);
}

void mnuMode_Closed(FrmMain &me)
{
    // An entry chosen in the menu is triggered right after the menu closes.
    QTimer::singleShot(0, &me, [&me] { me.putAside.reset(); });
}
