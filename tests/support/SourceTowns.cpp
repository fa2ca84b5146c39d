/*
 * Reads the municipality names from the project's SQL source by matching each INSERT row into
 * tyouson. It checks that the rows are numbered 1, 2, 3 in order and that there are exactly 59.
 * Each failure goes through failed, which puts the reason in *why when one is given and returns an
 * empty list.
 */
#include "SourceTowns.h"

#include <QFile>
#include <QRegularExpression>

QStringList sourceTownNames(QString *why)
{
    const QString path = QStringLiteral(ZUNKERA_SOURCE_DIR "/assets/kestoradaze.sql");
    const auto failed = [why](const QString &reason) {
        if (why)
            *why = reason;
        return QStringList();
    };
    QFile sql(path);
    if (!sql.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("cannot read ") + path);
    static const QRegularExpression row(
        QStringLiteral(R"(^\s*INSERT INTO tyouson VALUES \((\d+),\s*'([^']*)'\);)"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (auto it = row.globalMatch(QString::fromUtf8(sql.readAll())); it.hasNext();) {
        const auto m = it.next();
        // Row numbers must follow the names read so far: after two names the next row must be
        // numbered 3.
        if (m.captured(1).toInt() != names.size() + 1)
            return failed(QStringLiteral("%1: row %2 is out of order").arg(path, m.captured(1)));
        names << m.captured(2);
    }
    if (names.size() != 59)
        return failed(QStringLiteral("%1 holds %2 municipalities, not 59").arg(path).arg(names.size()));
    return names;
}
