/*
 * Runs a retry game over the misses. startRetryGame copies MissList into a fresh RetryList and
 * empties MissList, which then collects the retry's own misses. It also switches the window to the
 * pink retry look and binds the answer to the retry list's current record. cmdreTryOk_Click judges
 * each answer with hantei and steps through RetryList, calling han when the list runs out.
 * mnuRetryOnly_Click first restores whatever mnuMode_Click put aside.
 */
#include "game/RetryMisses.h"

#include "app/Program.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "data/RecordSet.h"
#include "data/TownData.h"
#include "game/Cues.h"
#include "game/Judge.h"
#include "game/Progress.h"
#include "map/Flight.h"
#include "map/MapProcedures.h"
#include "ui/Colours.h"
#include "ui/FrmMain.h"
#include "ui/ImageControl.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void imgRetry2_Click(FrmMain &me)
{
    startRetryGame(me, QStringLiteral("  ") + me.program.app.ModeTitle + QStringLiteral("リトライ"));
}

void startRetryGame(FrmMain &me, const QString &caption)
{
    AppState &app = me.program.app;
    MainState &v = me.vars;
    trap(me.program.services, &me, [&] {
        // With no misses to ask (the lists were emptied since), nothing changes.
        if (rs(app.MissList).recordCount() == 0)
            return;
        // With QuizIdle false, the mode and prefecture menus refuse while the retry runs.
        app.QuizIdle = false;
        playCue(me.MMCshut);
        setBackColor(me.client, Colours::Pink);
        setBackColor(me.Frame2, Colours::Pink);
        setBackColor(me.picAnswer, Colours::Pink);
        v.RetryMode = true;
        // The count restarts because MissList starts empty for this retry.
        app.MissCount = 0;
        me.lblMatigai->hide();
        me.txtMatigai->hide();
        me.cmdOK->hide();
        me.cmdreTryOk->show();
        v.MissAnswers.fill(QString());

        // The copy must come before MissList is recreated; in the other order the retry would have
        // nothing to ask.
        recreateList(app.RetryList);
        RecordSet &misses = rs(app.MissList);
        misses.moveFirst();
        while (!misses.eof()) {
            appendCopy(rs(app.RetryList), misses);
            misses.moveNext();
        }
        recreateList(app.MissList);
        RecordSet &retry = rs(app.RetryList);
        retry.moveFirst();

        // The plane pointers must be set here; startPractice sets them before calling.
        v.CurrentPlane->hide();
        v.BurningPlane->hide();
        ketteisub(me);
        map(me);
        me.bindAnswer(retry);
        // RetryIndex counts answered retries; the count shown is the total minus it.
        v.RetryIndex = 0;
        me.txtKaisuu->setText(QString::number(retry.recordCount()));
        me.setDefaultButton(me.cmdreTryOk);
        me.Text1->clear();
        me.imgRetry2->hide();
        me.mnuRetryOnly->setEnabled(false);
        me.setWindowTitle(caption);
        me.SetFocus(me.Text1);
    });
}

void mnuRetryOnly_Click(FrmMain &me)
{
    AppState &app = me.program.app;
    // Chosen from the opened mode menu, whose opening left the game: bring the
    // game's misses and question panel back first.
    if (me.putAside && app.MissList && app.MissList->recordCount() == 0) {
        FrmMain::PutAside &aside = *me.putAside;
        // The kept copy now owns the misses, replacing the empty list.
        app.MissList = std::move(aside.misses);
        me.vars.CurrentPlane = aside.CurrentPlane;
        me.vars.LastPlane = aside.LastPlane;
        me.vars.BurningPlane = aside.BurningPlane;
        me.vars.OtherPlane = aside.OtherPlane;
        me.putAside.reset();
        me.Frame1->hide();
        me.Frame2->show();
    }
    imgRetry2_Click(me);
}

void cmdreTryOk_Click(FrmMain &me)
{
    AppState &app = me.program.app;
    MainState &v = me.vars;
    trap(me.program.services, &me, [&] {
        if (me.Text1->text() == QLatin1String("*"))
            return;
        RecordSet &retry = rs(app.RetryList);
        // At the end of the list every retry question has been answered.
        if (retry.eof()) {
            const QString next = app.MissCount != 0
                                     ? QStringLiteral("モード変更かリトライをクリックしてください！")
                                     : QStringLiteral("モード変更をクリックしてください！");
            MsgBox(me.program.services, &me, QStringLiteral("終わりです。\r") + next, MsgButtons::Ok,
                   MsgIcon::Exclamation, QStringLiteral("エラー"));
            return;
        }
        stopFlight(me);
        hantei(me);
        me.Text1->clear();
        // The list moves on only after hantei, which copies the current retry record into MissList
        // on a miss.
        retry.moveNext();
        if (retry.eof()) {
            han(me);
            return;
        }
        increment(v.RetryIndex);
        // With 5 retries, the first answer makes RetryIndex 1 and the count show 4.
        me.txtKaisuu->setText(QString::number(retry.recordCount() - v.RetryIndex));
        map(me);
        me.SetFocus(me.Text1);
    });
}
