#pragma once

#include "learn/Round.h"

#include <QString>

#include <memory>
#include <optional>

class Program;
class QWidget;
struct GameResult;
namespace Atlas {
struct Layout;
}

// The laid-out set the learning modes show: the one in play, or laid out now
// from the program folder's boundary data (the default prefecture too). Throws
// where it cannot be shown.
std::shared_ptr<const Atlas::Layout> learningLayout(Program &program);

// A finished round's entry, appended to the results log the way a game's
// end appends it: kept for later where the log cannot take it now, and
// shown in the results window's current-game view.
void saveRound(Program &program, QWidget *parent, const GameResult &result);

// The player's best whole round of one set and mode, where there is one.
std::optional<Learn::Score> bestRound(const QString &player, const QString &setId, Learn::Mode mode);
// Keeps score as the best where it is better; whether it was.
bool keepIfBest(const QString &player, const QString &setId, Learn::Mode mode, const Learn::Score &score);
