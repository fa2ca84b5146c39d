#pragma once

#include "record/MissStatistics.h"

#include <QByteArray>
#include <QList>

namespace Record {

// The miss table as UTF-8 CSV with a header row, lines ended by CR LF, fields
// quoted where they hold a comma, a quote or a line break. A field that begins
// with =, +, -, @, a TAB or a CR has an apostrophe put before it, so that a
// spreadsheet shows it as text instead of running it.
QByteArray missCsv(const QList<TownMisses> &rows);

} // namespace Record
