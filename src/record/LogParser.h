#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTime>

namespace Record {

// The set a game without a set name in its caption asked: the specified one.
inline const QString SpecifiedSet = QStringLiteral("07");

enum class GameKind { Sequential, Random, Normal, Retry, Practice, Review, Find, Reading };

struct Miss
{
    QString right;
    QString given;
};

// One finished game as its results entry tells it.
struct PlayedGame
{
    QString player;
    QString dateText; // as written in the log
    QDate date;       // invalid where the text is not a date we know
    QTime time;
    GameKind kind = GameKind::Normal;
    QString caption; // the mode line without its TAB and normal-game mark
    QString set = SpecifiedSet; // the question set asked, named at the caption's start
    int questions = 0;
    QList<Miss> misses;
    bool pending = false; // kept for the log, not in it yet

    // Sequential, random, or a normal game whose caption was edited.
    bool isNormal() const
    {
        return kind == GameKind::Sequential || kind == GameKind::Random || kind == GameKind::Normal;
    }
};

// The kind of game a caption (the mode line without its TAB and normal-game
// mark) names; normal tells whether the entry had that mark.
GameKind kindOfCaption(QStringView caption, bool normal);

// The games of a results log's plain text, in the order they were played.
// Only complete entries count; lines that fit no entry are skipped, so a log
// edited by hand gives what can still be read, never a failure. A name or an
// answer typed with a TAB or a line break (as older versions wrote them) stays
// whole, and control characters are given as the log now writes them.
QList<PlayedGame> parseLog(const QString &text);
// The same, followed by the games of entries kept for the log, marked pending.
QList<PlayedGame> parseLog(const QString &text, const QStringList &pendingEntries);

// The date of an entry: year/month/day with slashes or dashes, the locale's
// short format, or yy/MM/dd where the locale would not write the text so, a
// two-digit year as 1950 to 2049; invalid otherwise.
QDate parseDate(QStringView text, const QLocale &locale = QLocale::system());

} // namespace Record
