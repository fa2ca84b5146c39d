#pragma once

#include <QDateTime>

// When a learner will have forgotten a town, from every answer given for it:
// a scheduler of the FSRS family, version 5, with its published default
// parameters. Two grades only: a miss is "again", a right answer "good".
// Pure: "now" is always given, never read from the clock.
namespace Learn {

enum class Grade { Again = 1, Good = 3 };

// The memory of one town: how long it lasts (stability, in days: the time
// after which it is recalled nine times in ten) and how hard it is (1 to 10).
struct Memory
{
    double stability = 0;
    double difficulty = 0;
    QDateTime last; // the last answer; invalid before the first
    bool isNew() const { return !last.isValid(); }
};

// The memory after an answer given at `when`.
Memory answered(const Memory &memory, Grade grade, const QDateTime &when);

// The chance of recalling the town at `now`, 0 to 1; 0 for a town never answered.
double recall(const Memory &memory, const QDateTime &now);

// The day the town is due again: when recall falls to nine in ten, at least
// the day after the last answer.
QDate due(const Memory &memory);

} // namespace Learn
