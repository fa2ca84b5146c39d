#pragma once

#include "record/LogParser.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Record {

// How often one municipality was missed.
struct TownMisses
{
    int id = 0; // 1 to the set's count, table order
    QString name;
    int misses = 0; // in normal, retry and practice games
    QDate lastDate;
    QString lastDateText; // the date of the last miss; empty with none
    QString commonAnswer; // the wrong answer given most often
    QString reading;      // hiragana; empty where not known
};

struct Summary
{
    int normalGames = 0;
    int perfectGames = 0; // normal games without a miss
    int retryGames = 0;   // retries of the misses
    int practiceGames = 0;
    int reviewGames = 0;  // 今日の復習
    int learningGames = 0; // rounds of 地図で探す and よみで答える
    int pendingGames = 0; // of all these, those not in the log yet
    std::optional<double> averageMisses;
    std::optional<double> recentAverageMisses; // over the last RecentGames normal games
};

struct MissStatistics
{
    Summary summary;
    QList<TownMisses> towns;               // every municipality, in table order
    QList<const PlayedGame *> normalGames; // in the order played, for the chart
};

constexpr int RecentGames = 10;
constexpr int PracticeSize = 10;

// The players of a log, in the order they first played.
QStringList players(const QList<PlayedGame> &games);

// The statistics of one player's games (of everyone's without a player) of
// one question set, whose names (and readings, where known) are given in
// table order; misses of names that are not in the table are not counted. A
// name shared with another set is counted in each set apart. The result
// points into games.
MissStatistics statistics(const QList<PlayedGame> &games, const QStringList &townNames,
                          const std::optional<QString> &player, const QString &set = SpecifiedSet,
                          const QStringList &readings = {});

// The most-missed municipalities, most misses first and table order among
// equals; only those missed at least once.
QList<TownMisses> practiceTowns(const MissStatistics &stats, int limit = PracticeSize);

// The wrong answer as the table shows it: an empty answer is named.
QString answerText(const TownMisses &town);

} // namespace Record
