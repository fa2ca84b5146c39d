#include "record/MissCsv.h"

#include <QStringList>

namespace Record {

namespace {

// A spreadsheet takes a cell that begins like a formula for one and runs it;
// an apostrophe in front makes it text.
bool looksLikeFormula(const QString &text)
{
    static const QString starts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && starts.contains(text.front());
}

QString field(QString text)
{
    if (looksLikeFormula(text))
        text.prepend(QLatin1Char('\''));
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString line(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &f : fields)
        quoted.append(field(f));
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

} // namespace

QByteArray missCsv(const QList<TownMisses> &rows)
{
    QString text = line({QStringLiteral("市区町村"), QStringLiteral("よみ"), QStringLiteral("間違い回数"),
                         QStringLiteral("最後に間違えた日"), QStringLiteral("よくある誤答")});
    for (const TownMisses &town : rows)
        text += line({town.name, town.reading, QString::number(town.misses), town.lastDateText, answerText(town)});
    return text.toUtf8();
}

} // namespace Record
