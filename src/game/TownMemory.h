#pragma once

#include "record/LogParser.h"

#include <QList>
#include <QString>
#include <QStringList>

struct AppState;
class FrmMain;
class Program;

namespace Learn {
class TownMemoryStore;
}

// The player's memory of towns as the game reaches it: built from the
// results log when first needed, then kept with every judged answer.

// The names of a set in table order (marker number - 1): the set being
// played, or the specified one from the database.
QStringList setTownNames(AppState &app);
QStringList specifiedTownNames(AppState &app);

// The games of the results log and of the entries kept for it, as the
// learner's record reads them; an unreadable log is a failure.
QList<Record::PlayedGame> loggedGames(Program &program);

// The memory, built from the results log first where it never was (with a
// progress bar where that takes a while); null where it cannot be opened.
// A log that cannot be read leaves it unbuilt, to be tried again.
Learn::TownMemoryStore *builtTownMemory(FrmMain &me, bool showProgress = true);

// Keeps the judged answer to the question asked now.
void rememberJudged(FrmMain &me, const QString &town, bool right);
