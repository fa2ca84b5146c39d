#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// The results entry of one finished game, as the pieces that are appended one
// after another to the current-results box, each after a line break.
struct GameResult
{
    QString userName;
    QDateTime when;
    QString caption; // the main window's caption: the mode title
    bool retry = false;
    int questionTotal = 0;
    QStringList missAnswers; // right name, TAB, typed text; one per miss in order
};

namespace ResultsEntry {
QStringList pieces(const GameResult &result);

// The date in the user's short date format; year/month/day with slashes where
// the system states no preference.
QString dateText(const QDate &date, const QLocale &locale = QLocale::system());
// "h:mm:ss": hour without a leading zero, 0 to 23.
QString timeText(const QTime &time);
} // namespace ResultsEntry
