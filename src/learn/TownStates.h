#pragma once

#include "learn/Scheduler.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What the schedule makes of each town for the learner: its state, what is
// due for review, and what is weakest now. Pure: "now" is always given.
namespace Learn {

enum class TownState {
    Unanswered,
    Weak,    // 苦手: the memory lasts under WeakStability days
    Today,   // 今日: due today or before
    Waiting, // 復習まで n日
    Learned, // 覚えた: lasts LearnedStability days or more, and not due
};

// A miss leaves under two days, also of a town answered right before; a
// right answer a day after the miss lifts it over, as a first right answer does.
constexpr double WeakStability = 2.0;
// Practice takes in too what a right answer the same day after a miss
// leaves; a first right answer gives a little over three.
constexpr double PracticeStability = 3.0;
// Three weeks: a town remembered that long without a review is known.
constexpr double LearnedStability = 21.0;
constexpr int ReviewSize = 20;

struct TownStatus
{
    TownState state = TownState::Unanswered;
    int daysToReview = 0; // negative where overdue
    double recall = 0;
};

TownStatus statusOf(const Memory &memory, const QDateTime &now);
// 覚えた / 復習まで n日 / 今日 / 苦手; empty for a town never answered.
QString stateText(const TownStatus &status);

// Indices into towns (a set's names in table order; a name twice counts
// once) of those due by now's day, most overdue first, the least recalled
// first among equals, at most limit.
QList<int> dueTowns(const QHash<QString, Memory> &memories, const QStringList &towns, const QDateTime &now,
                    int limit = ReviewSize);
// The same for the towns due or lasting under PracticeStability days, the
// least recalled first.
QList<int> weakestTowns(const QHash<QString, Memory> &memories, const QStringList &towns,
                        const QDateTime &now, int limit);

} // namespace Learn
