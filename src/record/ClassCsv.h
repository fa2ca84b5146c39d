#pragma once

#include "record/ClassTable.h"

#include <QByteArray>
#include <QDate>
#include <QList>

namespace Record {

// The class table as UTF-8 CSV, written as the miss table is (header row,
// CR LF, quoted and defused fields, no byte-order mark), each row beginning
// with the player and the prefecture whose share it gives.
QByteArray classCsv(const QList<ClassRow> &rows, const QString &set, const QString &prefecture);

// The name the export proposes: クラス成績_<prefecture>_<YYYY-MM-DD>.csv.
QString classCsvName(const QString &prefecture, const QDate &day);

} // namespace Record
