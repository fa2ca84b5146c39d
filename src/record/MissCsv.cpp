#include "record/MissCsv.h"

#include <QDate>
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

} // namespace

QString csvLine(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &f : fields)
        quoted.append(field(f));
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

// What a file name can hold: no path separator, none of Windows' reserved
// characters, no control character.
QString fileNamePart(const QString &text)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    QString part;
    for (const QChar c : text)
        part += reserved.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F ? QLatin1Char('_') : c;
    return part;
}

QByteArray missCsv(const QList<TownMisses> &rows, const QString &player, const QString &prefecture)
{
    QString text = csvLine({QStringLiteral("プレイヤー"), QStringLiteral("都道府県"),
                            QStringLiteral("市区町村"), QStringLiteral("よみ"), QStringLiteral("間違い回数"),
                            QStringLiteral("最後に間違えた日"), QStringLiteral("よくある誤答")});
    for (const TownMisses &town : rows)
        text += csvLine({player, prefecture, town.name, town.reading, QString::number(town.misses),
                         town.lastDateText, answerText(town)});
    return text.toUtf8();
}

QString missCsvName(const QString &player, const QString &prefecture, const QDate &day)
{
    const QString head = QStringLiteral("苦手分析_");
    const QString tail = QLatin1Char('_') + fileNamePart(prefecture) +
                         day.toString(QStringLiteral("_yyyy-MM-dd")) + QStringLiteral(".csv");
    // A file name holds at most 255 bytes; a long name keeps its beginning,
    // never half a character.
    constexpr int MostBytes = 255;
    QString name = fileNamePart(player);
    while ((head + name + tail).toUtf8().size() > MostBytes)
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
    return head + name + tail;
}

} // namespace Record
