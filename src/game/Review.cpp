/*
 * Counts and starts reviews of the towns that the player's memory says are due today in the set
 * being played. dueTownsOfSet gets the memory, building it from the results log first where
 * needed, and turns the indices it reports into marker numbers and names. The menu opening shows
 * that count, and the review entry hands the due towns to the practice game. Neither offers a
 * review while a game is running.
 */
#include "game/Review.h"

#include "app/Program.h"
#include "app/Trap.h"
#include "game/RememberAnswer.h"
#include "game/TownMemory.h"
#include "learn/TownMemoryStore.h"
#include "learn/TownStates.h"
#include "ui/FrmMain.h"

#include <QAction>
#include <QLineEdit>

#include <limits>

namespace {

// A game is running only while the remaining-count box does not read 終 and the quiz is not idle.
bool gameInProgress(FrmMain &me)
{
    return me.txtKaisuu->text() != QStringLiteral("終") && !me.program.app.QuizIdle;
}

} // namespace

QList<PracticeTown> dueTownsOfSet(FrmMain &me, int limit)
{
    AppState &app = me.program.app;
    QList<PracticeTown> towns;
    Learn::TownMemoryStore *store = builtTownMemory(me);
    if (!store)
        return towns;
    const QStringList names = setTownNames(app);
    // dueTowns gives indices into names, which are in table order, so the marker number is the
    // index plus one.
    for (int i : Learn::dueTowns(store->memories(app.UserName, app.Set.id), names, learningNow(), limit))
        towns.append({i + 1, names[i]});
    return towns;
}

void mnuFile_Opening(FrmMain &me)
{
    int due = 0;
    // A count that cannot be had is none: the entry is greyed, nothing said.
    trapSilently([&] { due = dueTownsOfSet(me, std::numeric_limits<int>::max()).size(); });
    me.mnuReview->setText(QStringLiteral("今日の復習 (%1)").arg(due));
    me.mnuReview->setEnabled(due > 0 && !gameInProgress(me));
}

void mnuReview_Click(FrmMain &me)
{
    trap(me.program.services, &me, [&] {
        // Checked again here, since the entry's enabled state was only set when the menu opened.
        if (gameInProgress(me))
            return;
        startPractice(me, dueTownsOfSet(me, Learn::ReviewSize), reviewCaption(me.program.app.Set));
    });
}
