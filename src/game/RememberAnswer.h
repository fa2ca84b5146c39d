#pragma once

#include <QDateTime>
#include <QString>

namespace Learn {
class TownMemoryStore;
}

// "Now" for the player's memory of towns and its reviews. Tests move it
// forward by whole days with ZUNKERA_TEST_CLOCK_DAYS; nothing else sets it.
QDateTime learningNow();

// Keeps one finished answer in the player's memory of towns, under the kind
// of game it was given in ("normal", "retry", "practice", "review", "find",
// "reading", ...). A failure costs that answer only: the memory can always
// be built again from the results log.
void rememberAnswer(const QString &player, const QString &setId, const QString &town, bool right,
                    const QString &mode);

// The player's memory of towns, opened once for the program's run (again
// where the data folder changed); null where it cannot be opened.
Learn::TownMemoryStore *townMemory();
