/*
 * Folds a game log into one row per player in two passes. The first pass counts games and each
 * normal game's misses. It also counts misses per town, keyed by set and name and numbered across
 * the whole log, and remembers each player's last game and last normal game of the chosen set. The
 * second pass turns these into a date, a recent average, the most-missed towns and the set's
 * count. The text helpers format these rows for the table and the CSV.
 */
#include "record/ClassTable.h"

#include "atlas/Atlas.h"
#include "record/MissStatistics.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace Record {

namespace {

struct TownTally
{
    int misses = 0;
    int lastSeen = 0; // the running number of the miss, for ties
};

struct PlayerTally
{
    ClassRow row;
    QList<int> normalMisses; // of each normal game, in the order played
    QList<TownTally> towns;  // by the town's number in the log
    const PlayedGame *last = nullptr;
    const PlayedGame *lastOfSet = nullptr;
};

using Town = QPair<QString, QString>; // set, name

// Keeps only towns with misses and sorts just the first MostMissedShown. More misses come first,
// and ties go to the later lastSeen: A (3 misses, seen 5), B (3, seen 9) and C (1) come out as B,
// A, C.
QList<MissedTown> mostMissed(const QList<TownTally> &tallies, const QList<Town> &towns)
{
    QList<int> order;
    for (int town = 0; town < tallies.size(); ++town) {
        if (tallies[town].misses > 0)
            order.append(town);
    }
    const auto first = [&](int a, int b) {
        return tallies[a].misses != tallies[b].misses ? tallies[a].misses > tallies[b].misses
                                                      : tallies[a].lastSeen > tallies[b].lastSeen;
    };
    const qsizetype shown = std::min<qsizetype>(MostMissedShown, order.size());
    std::partial_sort(order.begin(), order.begin() + shown, order.end(), first);
    QList<MissedTown> out;
    for (qsizetype i = 0; i < shown; ++i)
        out.append({towns[order[i]].first, towns[order[i]].second, tallies[order[i]].misses});
    return out;
}

// Averages the last RecentGames values, or all of them when there are fewer. An empty list gives
// no value, so "no game" stays distinct from "zero misses".
std::optional<double> recentAverage(const QList<int> &misses)
{
    if (misses.isEmpty())
        return std::nullopt;
    const qsizetype from = std::max<qsizetype>(0, misses.size() - RecentGames);
    qint64 sum = 0;
    for (qsizetype i = from; i < misses.size(); ++i)
        sum += misses[i];
    return double(sum) / (misses.size() - from);
}

// Counts distinct right answers that are among the set's names, so a town missed twice in one game
// counts once.
int missesOfSet(const PlayedGame &game, const QSet<QString> &names)
{
    QSet<QString> missed;
    for (const Miss &miss : game.misses) {
        if (names.contains(miss.right))
            missed.insert(miss.right);
    }
    return int(missed.size());
}

} // namespace

QList<ClassRow> classTable(const QList<PlayedGame> &games, const QString &set, const QStringList &townNames)
{
    QHash<QString, qsizetype> index;
    QList<PlayerTally> tallies;
    // Towns are numbered once for the whole log, not once a player.
    QHash<Town, int> townIndex;
    QList<Town> towns;
    // Rises with every miss across all players, so lastSeen orders misses as they appear in the
    // log.
    int running = 0;
    for (const PlayedGame &game : games) {
        auto found = index.constFind(game.player);
        if (found == index.cend()) {
            found = index.insert(game.player, tallies.size());
            tallies.append(PlayerTally());
            tallies.last().row.player = game.player;
        }
        PlayerTally &tally = tallies[*found];
        // Every game, normal or not, becomes the last one; this is why the dereference of last
        // below always has a game.
        tally.last = &game;
        if (game.isNormal()) {
            ++tally.row.normalGames;
            if (game.misses.isEmpty())
                ++tally.row.perfectGames;
            tally.normalMisses.append(int(game.misses.size()));
            // Only normal games of the chosen set count for the share.
            if (game.set == set)
                tally.lastOfSet = &game;
        }
        for (const Miss &miss : game.misses) {
            const Town key(game.set, miss.right);
            auto number = townIndex.constFind(key);
            if (number == townIndex.cend()) {
                number = townIndex.insert(key, int(towns.size()));
                towns.append(key);
            }
            // Each player's list grows to the global town count only when needed; entries never
            // missed stay at zero and mostMissed skips them.
            if (tally.towns.size() <= *number)
                tally.towns.resize(towns.size());
            TownTally &town = tally.towns[*number];
            ++town.misses;
            town.lastSeen = ++running;
        }
    }

    const QSet<QString> names(townNames.cbegin(), townNames.cend());
    QList<ClassRow> rows;
    rows.reserve(tallies.size());
    for (PlayerTally &tally : tallies) {
        ClassRow &row = tally.row;
        const PlayedGame &last = *tally.last;
        if (last.date.isValid()) {
            // A date without a readable time is taken as midnight.
            row.lastPlayed = QDateTime(last.date, last.time.isValid() ? last.time : QTime(0, 0));
            row.lastPlayedText = last.date.toString(QStringLiteral("yyyy/MM/dd"));
        } else {
            // An unreadable date keeps its written text, and lastPlayed stays invalid.
            row.lastPlayedText = last.dateText;
        }
        row.recentAverageMisses = recentAverage(tally.normalMisses);
        row.mostMissed = mostMissed(tally.towns, towns);
        row.setTowns = int(townNames.size());
        // Without a normal game of the set, lastSetMisses stays empty, so shareText is empty and
        // lastSetText is "—".
        if (tally.lastOfSet)
            row.lastSetMisses = missesOfSet(*tally.lastOfSet, names);
        rows.append(std::move(row));
    }
    return rows;
}

QString mostMissedText(const ClassRow &row, const QString &set)
{
    QStringList towns;
    for (const MissedTown &town : row.mostMissed) {
        QString name = town.name;
        // A town from another set is tagged with that set's title, or with its id when the set is
        // not found.
        if (town.set != set) {
            const Atlas::SetInfo *info = Atlas::findSet(town.set);
            name += QStringLiteral("（%1）").arg(info ? info->title : town.set);
        }
        towns << QStringLiteral("%1 %2回").arg(name).arg(town.misses);
    }
    return towns.join(QStringLiteral("、"));
}

QString averageText(const std::optional<double> &average)
{
    return average ? QString::number(*average, 'f', 1) : QString();
}

QString shareText(const ClassRow &row)
{
    const std::optional<double> share = row.lastSetShare();
    // For 7 of 59 towns the share is 0.11864; times 100 with one decimal this gives "11.9%".
    return share ? QString::number(*share * 100, 'f', 1) + QLatin1Char('%') : QString();
}

QString lastSetText(const ClassRow &row)
{
    if (!row.lastSetShare())
        return QStringLiteral("—");
    return QStringLiteral("%1/%2（%3）").arg(*row.lastSetMisses).arg(row.setTowns).arg(shareText(row));
}

} // namespace Record
