#pragma once

#include <QString>
#include <QStringList>

// The municipality names in marker order, read from the table's SQL source in
// the project (not from the built database, which the program itself reads).
// Empty, with the reason in *why, when the source is missing or not 59 rows
// numbered 1 to 59.
QStringList sourceTownNames(QString *why = nullptr);
