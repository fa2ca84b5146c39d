#pragma once

#include "learn/TownMemoryStore.h"
#include "record/LogParser.h"

#include <QStringList>

#include <functional>

namespace Learn {

// The names of the towns a set asks; empty for a set not known.
using TownsOfSet = std::function<QStringList(const QString &setId)>;

// The answers the results log implies, in time order, for building the
// memory of a player who played before it was kept.
//
// A normal game asked every town of its set once: the misses wrong, every
// other town right, all at the entry's time. Where the entry's number of
// questions is not the set's number of towns, the set has changed since and
// only the misses are known.
//
// A retry or a practice entry lists its misses, not the towns it asked. A
// retry asks again the misses of the game before it of the same player and
// set; where the entry agrees with those (as many questions, its misses among
// them) the rest were right. Otherwise, and for every practice or review
// (chosen from a memory the log does not hold), only the misses are known.
QList<TownAnswer> answersFromLog(const QList<Record::PlayedGame> &games, const TownsOfSet &townsOf);

// The mode an answer of this kind of game is kept under.
QString modeOf(Record::GameKind kind);

} // namespace Learn
