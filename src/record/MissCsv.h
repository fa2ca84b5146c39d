#pragma once

#include "record/MissStatistics.h"

#include <QByteArray>
#include <QDate>
#include <QList>

namespace Record {

// The miss table as UTF-8 CSV with a header row, lines ended by CR LF, fields
// quoted where they hold a comma, a quote or a line break. Every row begins
// with the player and the prefecture, so that the files of a whole class can be
// put into one table. A field that begins with =, +, -, @, a TAB or a CR has an
// apostrophe put before it, so that a spreadsheet shows it as text instead of
// running it.
QByteArray missCsv(const QList<TownMisses> &rows, const QString &player, const QString &prefecture);

// The name the export proposes: 苦手分析_<player>_<prefecture>_<YYYY-MM-DD>.csv,
// every character that a file name cannot hold on Linux or Windows replaced by
// "_", and short enough for either.
QString missCsvName(const QString &player, const QString &prefecture, const QDate &day);

// One row of such a file, its fields quoted and defused as above.
QString csvLine(const QStringList &fields);
// The text with every character that a file name cannot hold replaced by "_".
QString fileNamePart(const QString &text);

} // namespace Record
