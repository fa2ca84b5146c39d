/*
 * Turns each town's stored Memory into a TownStatus, from its stability and its due date, and
 * picks review or practice lists from a set's towns. answeredTowns makes one Candidate for each
 * answered town, in table order, and skips unanswered names and repeats. dueTowns and weakestTowns
 * filter those candidates, sort them stably and cut them to a limit with indices. Every function
 * takes "now" as an argument and reads no clock.
 */
#include "learn/TownStates.h"

#include <QSet>

#include <algorithm>

namespace Learn {

namespace {

// One answered town: its index in the towns list, its status at now, and whether its stability is
// under PracticeStability.
struct Candidate
{
    int index;
    TownStatus status;
    bool weakForPractice;
};

// The answered towns of the set, each once, in table order.
QList<Candidate> answeredTowns(const QHash<QString, Memory> &memories, const QStringList &towns,
                               const QDateTime &now)
{
    QList<Candidate> out;
    // A name listed twice keeps only its first index, so no town appears twice in a returned list.
    QSet<QString> seen;
    for (int i = 0; i < towns.size(); ++i) {
        const auto memory = memories.constFind(towns[i]);
        if (memory == memories.cend() || memory->isNew() || seen.contains(towns[i]))
            continue;
        seen.insert(towns[i]);
        out.append({i, statusOf(*memory, now), memory->stability < PracticeStability});
    }
    return out;
}

QList<int> indices(const QList<Candidate> &candidates, int limit)
{
    QList<int> out;
    // mid keeps the whole list when limit exceeds its size, so a short set returns every
    // candidate.
    for (const Candidate &c : candidates.mid(0, limit))
        out.append(c.index);
    return out;
}

} // namespace

TownStatus statusOf(const Memory &memory, const QDateTime &now)
{
    TownStatus status;
    if (memory.isNew())
        return status;
    status.recall = recall(memory, now);
    // Counted between calendar dates, so a review due later today gives 0 and the town counts as
    // due.
    status.daysToReview = int(now.date().daysTo(due(memory)));
    // The order of the tests decides overlaps: a weak town stays Weak even when overdue, and a due
    // town is Today even when its stability reaches LearnedStability.
    if (memory.stability < WeakStability)
        status.state = TownState::Weak;
    else if (status.daysToReview <= 0)
        status.state = TownState::Today;
    else if (memory.stability >= LearnedStability)
        status.state = TownState::Learned;
    else
        status.state = TownState::Waiting;
    return status;
}

QString stateText(const TownStatus &status)
{
    switch (status.state) {
    case TownState::Unanswered:
        return QString();
    case TownState::Weak:
        return QStringLiteral("苦手");
    case TownState::Today:
        return QStringLiteral("今日");
    case TownState::Waiting:
        return QStringLiteral("復習まで%1日").arg(status.daysToReview);
    case TownState::Learned:
        return QStringLiteral("覚えた");
    }
    return QString();
}

QList<int> dueTowns(const QHash<QString, Memory> &memories, const QStringList &towns, const QDateTime &now,
                    int limit)
{
    QList<Candidate> due = answeredTowns(memories, towns, now);
    due.removeIf([](const Candidate &c) { return c.status.daysToReview > 0; });
    // Stable, so equal towns keep table order. Example: daysToReview -3 comes before -1; at equal
    // days, recall 0.4 comes before 0.7.
    std::stable_sort(due.begin(), due.end(), [](const Candidate &a, const Candidate &b) {
        if (a.status.daysToReview != b.status.daysToReview)
            return a.status.daysToReview < b.status.daysToReview;
        return a.status.recall < b.status.recall;
    });
    return indices(due, limit);
}

QList<int> weakestTowns(const QHash<QString, Memory> &memories, const QStringList &towns,
                        const QDateTime &now, int limit)
{
    QList<Candidate> weak = answeredTowns(memories, towns, now);
    // Drops only towns that are both not yet due and not weak for practice, so a strong overdue
    // town stays in.
    weak.removeIf([](const Candidate &c) { return c.status.daysToReview > 0 && !c.weakForPractice; });
    std::stable_sort(weak.begin(), weak.end(), [](const Candidate &a, const Candidate &b) {
        return a.status.recall < b.status.recall;
    });
    return indices(weak, limit);
}

} // namespace Learn
