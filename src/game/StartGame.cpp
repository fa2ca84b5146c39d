/*
 * Starts a normal town-name game from the start panel. The checked option sets sequential or
 * random mode and the caption, the panels and retry controls switch over, and the question order,
 * counters and map are reset before the first question is bound to the answer box. imgRetry_Click
 * empties the retry and miss lists, then runs the same start, so a repeat uses whatever option is
 * still checked on the panel.
 */
#include "game/StartGame.h"

#include "app/Program.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "data/RecordSet.h"
#include "data/TownData.h"
#include "game/Cues.h"
#include "game/QuestionOrder.h"
#include "map/MapProcedures.h"
#include "ui/Colours.h"
#include "ui/FrmMain.h"
#include "ui/ImageControl.h"
#include "ui/Twips.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

void optWhich_Click(FrmMain &me, int)
{
    playCue(me.MMCputi);
}

void cmdFra1ok_Click(FrmMain &me)
{
    AppState &app = me.program.app;
    MainState &v = me.vars;
    trap(me.program.services, &me, [&] {
        setBackColor(me.client, Colours::Cyan);
        setBackColor(me.Frame2, Colours::Cyan);
        setBackColor(me.picAnswer, Colours::Cyan);

        // With neither option checked, SequentialMode and ModeTitle keep the previous game's
        // values.
        if (me.optWhich(0)->isChecked()) {
            v.SequentialMode = true;
            me.Label3->hide();
            app.ModeTitle = app.Set.captionPrefix() + QStringLiteral("市区町村名問題順次モード");
        } else if (me.optWhich(1)->isChecked()) {
            me.Label3->hide();
            v.SequentialMode = false;
            app.ModeTitle = app.Set.captionPrefix() + QStringLiteral("市区町村名問題ランダムモード");
        }
        me.lblLabels(2)->setText(QStringLiteral("市区町村名"));
        me.setWindowTitle(app.ModeTitle);
        me.Frame2->move(me.Frame2->x(), Twips::toPx(330));
        me.mnuOption->setEnabled(true);

        me.Frame1->hide();
        me.repaint();
        me.Frame2->show();

        me.lblMatigai->hide();
        me.txtMatigai->hide();
        me.cmdOK->show();
        me.cmdreTryOk->hide();
        me.imgRetry2->hide();
        me.mnuRetryOnly->setEnabled(false);

        v.RetryMode = false;
        ketteisub(me);

        // A set of another size than the last game's: its slots, all empty.
        const int questions = rs(app.TownTable).recordCount();
        if (v.QuestionCount != questions) {
            v.QuestionCount = questions;
            v.QuestionOrder.resize(questions);
            v.MissAnswers.resize(questions);
        }
        // The order is filled only after any resize, so it holds exactly one slot per question of
        // the new set.
        if (v.SequentialMode)
            QuestionOrder::sequential(v.QuestionOrder);
        else
            QuestionOrder::random(v.QuestionOrder, me.program.services.clock.randomSeed());

        // Table, index and miss count are reset before the map and counter are drawn. The counter
        // is records minus index: a set of 47 towns shows 47 at the start.
        rs(app.TownTable).moveFirst();
        v.QuestionIndex = 0;
        app.MissCount = 0;
        map(me);
        me.txtMatigai->clear();
        me.setDefaultButton(me.cmdOK);
        me.txtKaisuu->setText(QString::number(rs(app.TownTable).recordCount() - v.QuestionIndex));
        me.Text1->clear();
        me.bindAnswer(rs(app.TownTable));
        app.QuizIdle = false;
        me.SetFocus(me.Text1);
        playCue(me.MMCstart);
    });
}

void imgRetry_Click(FrmMain &me)
{
    AppState &app = me.program.app;
    app.QuizIdle = false;
    playCue(me.MMCstart);
    // Emptied before the start so that the previous game's misses do not carry into the new one.
    recreateList(app.RetryList);
    recreateList(app.MissList);
    cmdFra1ok_Click(me);
}

void mnuRetry_Click(FrmMain &me)
{
    imgRetry_Click(me);
}
