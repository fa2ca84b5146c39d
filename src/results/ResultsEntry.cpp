/*
 * Builds the text of one finished game's results entry as a list of pieces. A header piece holds
 * name, date and time; the caption follows, marked with "  $$$$$" unless the game was a retry.
 * Then comes a table of misses with a count, or one of three perfect-game lines, and a closing row
 * of asterisks. Every typed text passes through visibleText, so only the TABs the entry places
 * itself separate fields.
 */
#include "results/ResultsEntry.h"

#include <algorithm>

namespace ResultsEntry {

namespace {
const QString Asterisks(45, QLatin1Char('*'));

// A miss as right name, TAB, typed text: the TAB between them is the entry's.
QString missLine(const QString &miss)
{
    // Only the first TAB splits the miss; later ones are typed text: "A\tB\tC" gives "A", TAB,
    // "B␉C".
    const qsizetype tab = miss.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return visibleText(miss);
    return visibleText(miss.left(tab)) + QLatin1Char('\t') + visibleText(miss.mid(tab + 1));
}
} // namespace

bool isControl(QChar ch)
{
    // C0, DEL and C1: Unicode's control characters, and nothing else.
    const char16_t u = ch.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

QString visibleText(QString text)
{
    // Nearly every text has none: it is given back without a copy.
    qsizetype at = std::find_if(text.cbegin(), text.cend(), isControl) - text.cbegin();
    // at equals the size only when no control character was found.
    if (at == text.size())
        return text;
    for (; at < text.size(); ++at) {
        const QChar ch = text.at(at);
        if (!isControl(ch))
            continue;
        // A TAB (0x09) becomes U+2409 ␉; 0x80 to 0x9F, U+2028 and U+2029 have no picture and
        // become U+FFFD.
        if (ch.unicode() < 0x20)
            text[at] = QChar(0x2400 + ch.unicode());
        else if (ch.unicode() == 0x7F)
            text[at] = QChar(0x2421);
        else
            text[at] = QChar::ReplacementCharacter;
    }
    return text;
}

QStringList pieces(const GameResult &result)
{
    const QChar tab = QLatin1Char('\t');
    QStringList out;
    out << visibleText(result.userName) + tab + dateText(result.when.date()) + tab +
               timeText(result.when.time());
    out << tab + visibleText(result.caption) + (result.retry ? QString() : QStringLiteral("  $$$$$"));
    const int misses = result.missAnswers.size();
    if (misses > 0) {
        out << QStringLiteral("\n解 答\t  誤 答");
        out << Asterisks;
        for (const QString &miss : result.missAnswers)
            out << missLine(miss) + QLatin1Char('\n');
        // Three misses of twenty questions give 48 spaces, then "間違い  3/20".
        out << QString(48, QLatin1Char(' ')) + QStringLiteral("間違い  ") + QString::number(misses)
                   + QLatin1Char('/') + QString::number(result.questionTotal);
    } else if (result.retry && !result.perfectName.isEmpty()) {
        out << QString(45, QLatin1Char(' ')) + visibleText(result.perfectName) + QLatin1Char(' ')
                   + QString::number(result.questionTotal) + QStringLiteral("問 全問正解");
    } else if (result.retry) {
        out << QString(45, QLatin1Char(' ')) + QString::number(result.questionTotal)
                   + QStringLiteral("問 リトライ正解");
    } else {
        out << QString(49, QLatin1Char(' ')) + QString::number(result.questionTotal)
                   + QStringLiteral("問 全問正解");
    }
    out << Asterisks;
    return out;
}

QString dateText(const QDate &date, const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return date.toString(QStringLiteral("yyyy/MM/dd"));
    return locale.toString(date, QLocale::ShortFormat);
}

QString timeText(const QTime &time)
{
    // Nine o'clock five past with three seconds reads "9:05:03".
    return time.toString(QStringLiteral("H:mm:ss"));
}

} // namespace ResultsEntry
