/*
 * Turns parsed games into per-municipality miss counts, dates of the last miss, most common wrong
 * answers and a count of each kind of game. statistics() keeps only the games of the chosen player
 * and set, tallies each miss against the town whose name it names, then settles dates and common
 * answers in a second pass over the towns. practiceTowns() and answerText() read what it returns.
 * The result holds pointers into the games list, so that list must outlive it unchanged.
 */
#include "record/MissStatistics.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace Record {

namespace {

struct AnswerTally
{
    int count = 0;
    // Numbered across all towns, so a larger value always means a later miss.
    int lastSeen = 0; // the running number of the miss, for ties
};

// No games gives no value rather than zero; games with 2, 0 and 1 misses give 1.0.
std::optional<double> average(const QList<const PlayedGame *> &games)
{
    if (games.isEmpty())
        return std::nullopt;
    qint64 misses = 0;
    for (const PlayedGame *game : games)
        misses += game->misses.size();
    return double(misses) / games.size();
}

} // namespace

QStringList players(const QList<PlayedGame> &games)
{
    QStringList names;
    QSet<QString> seen;
    for (const PlayedGame &game : games) {
        // A grown set means a name not seen before, so A, B, A gives A, B.
        const qsizetype before = seen.size();
        seen.insert(game.player);
        if (seen.size() != before)
            names.append(game.player);
    }
    return names;
}

MissStatistics statistics(const QList<PlayedGame> &games, const QStringList &townNames,
                          const std::optional<QString> &player, const QString &set,
                          const QStringList &readings)
{
    MissStatistics stats;
    QHash<QString, int> index;
    for (int i = 0; i < townNames.size(); ++i) {
        // Readings shorter than the names leave the missing ones empty.
        stats.towns.append({i + 1, townNames[i], 0, QDate(), QString(), QString(), readings.value(i)});
        // A name given twice keeps the later index, so its misses all go to that row.
        index.insert(townNames[i], i);
    }
    QList<QHash<QString, AnswerTally>> answers(townNames.size());
    // Dates are written out once a town, not once a miss.
    QList<const PlayedGame *> lastMissed(townNames.size(), nullptr);
    int running = 0;

    for (const PlayedGame &game : games) {
        // Without a player, every player's games count.
        if ((player && game.player != *player) || game.set != set)
            continue;
        stats.summary.pendingGames += game.pending ? 1 : 0;
        if (game.isNormal()) {
            ++stats.summary.normalGames;
            if (game.misses.isEmpty())
                ++stats.summary.perfectGames;
            stats.normalGames.append(&game);
        } else if (game.kind == GameKind::Practice) {
            ++stats.summary.practiceGames;
        } else if (game.kind == GameKind::Review) {
            ++stats.summary.reviewGames;
        } else if (game.kind == GameKind::Find || game.kind == GameKind::Reading) {
            ++stats.summary.learningGames;
        } else {
            // Only retries are left here.
            ++stats.summary.retryGames;
        }
        for (const Miss &miss : game.misses) {
            const auto found = index.constFind(miss.right);
            // A right answer not in the table is skipped.
            if (found == index.cend())
                continue;
            TownMisses &town = stats.towns[*found];
            ++town.misses;
            // Later games overwrite, so this ends at the last game in log order that missed the
            // town.
            lastMissed[*found] = &game;
            AnswerTally &tally = answers[*found][miss.given];
            ++tally.count;
            tally.lastSeen = ++running;
        }
    }

    for (int i = 0; i < stats.towns.size(); ++i) {
        if (const PlayedGame *game = lastMissed[i]) {
            stats.towns[i].lastDate = game->date;
            stats.towns[i].lastDateText =
                game->date.isValid() ? game->date.toString(QStringLiteral("yyyy/MM/dd")) : game->dateText;
        }
        // Among answers given equally often, the latest tells the present confusion.
        const AnswerTally *best = nullptr;
        for (auto it = answers[i].cbegin(); it != answers[i].cend(); ++it) {
            // With "X" given twice last at 3 and "Y" twice last at 7, "Y" wins.
            if (!best || it->count > best->count ||
                (it->count == best->count && it->lastSeen > best->lastSeen)) {
                best = &it.value();
                stats.towns[i].commonAnswer = it.key();
            }
        }
    }

    stats.summary.averageMisses = average(stats.normalGames);
    // Of 15 normal games the last 10 are taken; of 4, all 4.
    stats.summary.recentAverageMisses =
        average(stats.normalGames.mid(std::max<qsizetype>(0, stats.normalGames.size() - RecentGames)));
    return stats;
}

QList<TownMisses> practiceTowns(const MissStatistics &stats, int limit)
{
    QList<TownMisses> missed;
    for (const TownMisses &town : stats.towns) {
        if (town.misses > 0)
            missed.append(town);
    }
    // Stable, so equal counts keep table order.
    std::stable_sort(missed.begin(), missed.end(),
                     [](const TownMisses &a, const TownMisses &b) { return a.misses > b.misses; });
    return missed.mid(0, limit);
}

QString answerText(const TownMisses &town)
{
    // A town never missed gives an empty text, not the blank-answer name.
    if (town.misses > 0 && town.commonAnswer.isEmpty())
        return QStringLiteral("（空欄）");
    return town.commonAnswer;
}

} // namespace Record
