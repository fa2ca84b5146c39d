#pragma once

#include "app/Int16.h"
#include "data/QuestionSet.h"

#include <QString>

#include <memory>

class Connection;
class RecordSet;

// The application-wide variables: one instance for the whole run.
struct AppState
{
    AppState();
    ~AppState();

    QString AppFolder;   // the program folder, without a trailing separator
    QString UserName;    // as typed in the name dialog
    Int16 MissCount = 0; // wrong answers of the current game
    Int16 QuestionTotal = 0;
    bool QuizIdle = false; // no game is being played
    QString ModeTitle;
    bool TableOpen = false;
    std::unique_ptr<Connection> dbConnection;
    std::unique_ptr<RecordSet> TownTable;
    std::unique_ptr<RecordSet> MissList;
    std::unique_ptr<RecordSet> RetryList;
    QuestionSet Set; // the municipalities the games ask
    int ScaleAtStart = 100; // the zoom of every window in this run, in percent

    // A path in the program folder; name begins with a separator.
    QString path(const QString &name) const { return AppFolder + name; }
};
