#pragma once

#include "learn/Session.h"
#include "results/ResultsEntry.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace Learn {

// The learning games that are scored and logged.
enum class Mode { Find, Reading };

// "地図で探すモード", "よみモード": what the log's mode line ends with.
QString modeTitle(Mode mode);
// "find", "reading": the kind of game in the player's memory of towns.
QString modeKey(Mode mode);
// The mode line of a round: the set's title, an ideographic space and the
// mode title; "リトライ" after it for a round of the misses only.
QString roundCaption(const QString &setTitle, Mode mode, bool retry);

// How well a whole round went.
struct Score
{
    int rightFirstTry = 0;
    int questions = 0;
    qint64 msecs = 0;
};
// More right at the first try is better; among equals, the faster.
bool better(const Score &score, const Score &than);
Score scoreOf(const Session &session);
// "m:ss", minutes without a leading zero.
QString timeText(qint64 msecs);
// The settings text of a best score and back; nothing from a text that is none.
QString bestText(const Score &score);
std::optional<Score> bestFromText(const QString &text);

// The results entry of a finished round: every missed town as its name, a
// TAB and what was given for it, several answers joined by "、".
// `name` gives a town's name from its id.
GameResult roundResult(const Session &session, const std::function<QString(const QString &)> &name,
                       const QString &player, const QDateTime &when, const QString &caption, bool retry);

} // namespace Learn
