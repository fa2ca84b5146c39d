/*
 * Turns parsed results-log games into per-town answers for building the memory. Each game's misses
 * are wrong answers. Whole-set games add every other town of the set as right when the set's size
 * matches the logged question count, and retries add the previous game's misses not missed again.
 * Answers are kept per game and given out in date order. Undated games still count for retries but
 * give no answers.
 */
#include "learn/MemoryFromLog.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace Learn {

QString modeOf(Record::GameKind kind)
{
    switch (kind) {
    case Record::GameKind::Sequential:
        return QStringLiteral("sequential");
    case Record::GameKind::Random:
        return QStringLiteral("random");
    case Record::GameKind::Normal:
        return QStringLiteral("normal");
    case Record::GameKind::Retry:
        return QStringLiteral("retry");
    case Record::GameKind::Practice:
        return QStringLiteral("practice");
    case Record::GameKind::Find:
        return QStringLiteral("find");
    case Record::GameKind::Reading:
        return QStringLiteral("reading");
    case Record::GameKind::Review:
        return QStringLiteral("review");
    }
    // A kind not listed here gives an empty mode.
    return QString();
}

QList<TownAnswer> answersFromLog(const QList<Record::PlayedGame> &games, const TownsOfSet &townsOf)
{
    // Pending entries come last in the list, whenever played: the games in
    // time order, each time worked out once.
    std::vector<std::pair<qint64, qsizetype>> order;
    for (qsizetype g = 0; g < games.size(); ++g) {
        // An entry of no known date cannot be placed among the others.
        if (games[g].date.isValid())
            order.emplace_back(QDateTime(games[g].date, games[g].time).toMSecsSinceEpoch(), g);
    }
    // Keyed on milliseconds; the stable sort keeps log order for games of the same time.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QList<TownAnswer>> ofGame(games.size());

    QHash<QString, QStringList> setTowns;
    // Per player and set, the misses of the last game: what a retry asks next.
    QHash<QPair<QString, QString>, QStringList> lastMisses;
    for (qsizetype g = 0; g < games.size(); ++g) {
        const Record::PlayedGame &game = games[g];
        QStringList missed;
        for (const Record::Miss &miss : game.misses) {
            // A town missed several times in one game is one wrong answer.
            if (!missed.contains(miss.right))
                missed << miss.right;
        }
        QStringList right;
        // A learning round asks the whole set, as a normal game does.
        if (game.isNormal() || game.kind == Record::GameKind::Find ||
            game.kind == Record::GameKind::Reading) {
            auto towns = setTowns.constFind(game.set);
            if (towns == setTowns.cend())
                towns = setTowns.insert(game.set, townsOf(game.set));
            // A 50-town set logged with 50 questions and 3 misses gives 3 wrong and 47 right;
            // logged with 49 questions, only the 3 misses.
            if (!towns->isEmpty() && towns->size() == game.questions) {
                // A name twice in a set is one town here.
                QSet<QString> seen(missed.cbegin(), missed.cend());
                for (const QString &town : *towns) {
                    if (!seen.contains(town)) {
                        seen.insert(town);
                        right << town;
                    }
                }
            }
        } else if (game.kind == Record::GameKind::Retry) {
            // Previous misses A, B, C and a 3-question retry missing B give A and C right; a retry
            // missing D matches nothing, so only D is wrong.
            const QStringList asked = lastMisses.value({game.player, game.set});
            const bool agrees = asked.size() == game.questions &&
                                std::all_of(missed.cbegin(), missed.cend(),
                                            [&](const QString &town) { return asked.contains(town); });
            if (agrees) {
                for (const QString &town : asked) {
                    if (!missed.contains(town))
                        right << town;
                }
            }
        }
        // Stored for every game, undated or of any kind, so a retry checks against whichever game
        // came just before it in the list for that player and set.
        lastMisses.insert({game.player, game.set}, missed);
        if (!game.date.isValid())
            continue;
        const QDateTime when(game.date, game.time);
        const QString mode = modeOf(game.kind);
        for (const QString &town : std::as_const(missed))
            ofGame[g].append({game.player, game.set, town, false, when, mode});
        for (const QString &town : std::as_const(right))
            ofGame[g].append({game.player, game.set, town, true, when, mode});
    }
    QList<TownAnswer> answers;
    // Groups come out in date order; undated games have no entry in order and are left out.
    for (const auto &[when, g] : order)
        answers.append(ofGame[g]);
    return answers;
}

} // namespace Learn
