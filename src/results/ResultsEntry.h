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
    // A perfect retry-like game that is not a retry says what it was
    // ("苦手練習") instead of "リトライ".
    QString perfectName;
};

namespace ResultsEntry {
// Typed text (the name, the answers) is written with every control character
// as a visible stand-in, so that no pasted TAB or line break can move a field
// or a line of the entry.
QStringList pieces(const GameResult &result);

// A character that would break an entry's lines or fields: a control
// character, or a line or paragraph separator.
bool isControl(QChar ch);
// The text with each such character as its stand-in: the C0 controls and DEL
// as their Control Pictures (U+2400 to U+2421: ␉ for TAB, ␊ for LF, ␍ for CR),
// the others as U+FFFD.
QString visibleText(QString text);

// The date in the user's short date format; year/month/day with slashes where
// the system states no preference.
QString dateText(const QDate &date, const QLocale &locale = QLocale::system());
// "h:mm:ss": hour without a leading zero, 0 to 23.
QString timeText(const QTime &time);
} // namespace ResultsEntry
