#include "ui/MainMenus.h"

#include "app/AppError.h"
#include "app/DisplayScale.h"
#include "app/Program.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "data/RecordSet.h"
#include "data/TownData.h"
#include "game/ChooseSet.h"
#include "game/Practice.h"
#include "game/TownMemory.h"
#include "record/LogParser.h"
#include "results/PendingEntries.h"
#include "ui/FrmAbout.h"
#include "ui/FrmMain.h"
#include "ui/FrmNigate.h"
#include "ui/FrmSEISEKI.h"
#include "ui/HelpWindow.h"
#include "ui/LearnModule.h"
#include "ui/RichTextBox.h"
#include "ui/ZoomFit.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>

namespace {

// A game is in progress until its counter shows the end, even while the
// question panel is still on screen.
bool gameInProgress(FrmMain &me)
{
    return me.txtKaisuu->text() != QStringLiteral("終") && !me.program.app.QuizIdle;
}

} // namespace

void mnuSeiseki_Click(FrmMain &me)
{
    Program &program = me.program;
    trap(program.services, &me, [&] {
        if (gameInProgress(me)) {
            MsgBox(program.services, &me, QStringLiteral("トライ中は見れません！"), MsgButtons::Ok,
                   MsgIcon::None, QStringLiteral("この未熟者め！"));
            return;
        }
        FrmSEISEKI &results = program.frmSEISEKI();
        results.enterCumulativeView();
        program.services.modal.showModal(results);
    });
}

namespace {

// Refuses while the question panel is on screen.
bool refusedDuringGame(FrmMain &me)
{
    if (me.Frame2->isHidden())
        return false;
    MsgBox(me.program.services, &me, QStringLiteral("トライ中は見れません！"), MsgButtons::Ok,
           MsgIcon::Exclamation, AppTitle);
    return true;
}

} // namespace

void mnuVer_Click(FrmMain &me)
{
    Program &program = me.program;
    trap(program.services, &me, [&] {
        if (refusedDuringGame(me))
            return;
        program.services.modal.showModal(program.frmAbout());
    });
}

void mnuHowTo_Click(FrmMain &me)
{
    auto *help = me.findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!help)
        help = new HelpWindow(me.program.app.AppFolder, &me);
    help->show();
    help->raise();
    help->activateWindow();
}

void mnuNigate_Click(FrmMain &me)
{
    Program &program = me.program;
    trap(program.services, &me, [&] {
        // Right after a game is the moment to look at its misses: refused only
        // while one is played, as the results are.
        if (gameInProgress(me)) {
            MsgBox(program.services, &me, QStringLiteral("トライ中は見れません！"), MsgButtons::Ok,
                   MsgIcon::Exclamation, AppTitle);
            return;
        }
        // Read as the results window reads it: an unreadable log opens nothing.
        QList<Record::PlayedGame> games = loggedGames(program);
        builtTownMemory(me);
        FrmNigate window(program, &me);
        window.Form_Load(std::move(games), specifiedTownNames(program.app));
        program.services.modal.showModal(window);
        const QList<PracticeTown> practice = window.practiceChosen();
        if (practice.isEmpty())
            return;
        // The practice of another set than the one being played plays in that set.
        if (window.practiceSet() != program.app.Set.id && !changeQuestionSet(me, window.practiceSet()))
            return;
        startPractice(me, practice);
    });
}

void mnuScale_Click(FrmMain &me, int percent)
{
    Program &program = me.program;
    trap(program.services, &me, [&] {
        DisplayScale::save(percent);
        // Qt draws the windows at the zoom the program started with.
        if (percent != program.app.ScaleAtStart)
            MsgBox(program.services, &me, QStringLiteral("表示倍率は次回の起動時から変わります。"),
                   MsgButtons::Ok, MsgIcon::Information, AppTitle);
    });
    // The tick shows what is remembered, also where remembering failed.
    me.scaleChoice(DisplayScale::saved())->setChecked(true);
}

void mnuScale_Opening(FrmMain &me)
{
    const DisplayScale::Room room = ZoomFit::room(&me, me.program.app.ScaleAtStart);
    const QList<QAction *> entries = me.scaleChoices->actions();
    for (QAction *entry : entries) {
        const int percent = entry->data().toInt();
        // The smallest stays: there is nothing smaller to take instead.
        const bool fits = percent == DisplayScale::Normal || DisplayScale::fits(percent, room);
        entry->setEnabled(fits);
        entry->setToolTip(fits ? QString() : ZoomFit::tooLarge(percent));
    }
}

void mnuLearn_Click(FrmMain &me, LearnMode mode)
{
    trap(me.program.services, &me, [&] {
        if (!me.program.app.QuizIdle)
            return;
        openLearnWindow(me, mode);
    });
}

void mnuLearn_Opening(FrmMain &me)
{
    const QList<QAction *> entries = me.mnuLearn->actions();
    for (QAction *entry : entries)
        entry->setEnabled(me.program.app.QuizIdle);
}
