#pragma once

#include "record/MissStatistics.h"

#include <QByteArray>
#include <QList>

namespace Record {

// The miss table as UTF-8 CSV with a header row, lines ended by CR LF, fields
// quoted where they hold a comma, a quote or a line break.
QByteArray missCsv(const QList<TownMisses> &rows);

} // namespace Record
