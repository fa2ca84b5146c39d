#pragma once

#include "record/LogParser.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Record {

constexpr int MostMissedShown = 3;

// A town as a class table names it: a name shared by two sets is two towns.
struct MissedTown
{
    QString set;
    QString name;
    int misses = 0;
};

// One player's line of a class's record.
struct ClassRow
{
    QString player;
    int normalGames = 0;
    int perfectGames = 0;
    QDateTime lastPlayed;                      // invalid where no game has a date we can read
    QString lastPlayedText;                    // yyyy/MM/dd, or the date as written
    std::optional<double> recentAverageMisses; // over the last RecentGames normal games
    QList<MissedTown> mostMissed;              // at most MostMissedShown
    // Of the chosen set, in the player's last normal game of it; none without one.
    std::optional<int> lastSetMisses;
    int setTowns = 0;

    std::optional<double> lastSetShare() const
    {
        if (!lastSetMisses || setTowns == 0)
            return std::nullopt;
        return double(*lastSetMisses) / setTowns;
    }
};

// One row per player, in the order they first played. Everything counts every
// set, but the share, which is of the chosen set, whose names are given: a
// miss of a name not among them is not a miss of its towns. Among towns missed
// equally often, the one missed last comes first: it tells the present confusion.
QList<ClassRow> classTable(const QList<PlayedGame> &games, const QString &set, const QStringList &townNames);

// The texts a class table shows and exports.
// "伊達市 3回、郡山市 2回"; a town of another set than `set` is named with its set.
QString mostMissedText(const ClassRow &row, const QString &set);
// "1.5"; empty without a game.
QString averageText(const std::optional<double> &average);
// "11.9%"; empty without a game of the set.
QString shareText(const ClassRow &row);
// "7/59（11.9%）"; "—" without a game of the set.
QString lastSetText(const ClassRow &row);

} // namespace Record
