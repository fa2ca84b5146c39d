#pragma once

#include <QString>
#include <QStringList>

// What a copy of the game does to a shared log, for tests that run several
// copies as processes of their own.
namespace LogWriters {

// A game's entry, told apart by its tag and number.
QString entry(const QString &tag, int number);

// The tags and numbers of the entries in a log's text, in their order.
QStringList tagsIn(const QString &log);

// Appends count entries the way the end of a game does, as fast as it can;
// prints "appending" first. 0 when all were saved.
int appendMany(const QString &path, const QString &tag, int count);

// Holds the log's lock for ms milliseconds, as a copy in the middle of a save
// of a very large log would; prints "holding" once it has it.
int holdLock(const QString &path, int ms);

} // namespace LogWriters
