#include "results/ResultsEntry.h"

namespace ResultsEntry {

namespace {
const QString Asterisks(45, QLatin1Char('*'));
}

QStringList pieces(const GameResult &result)
{
    const QChar tab = QLatin1Char('\t');
    QStringList out;
    out << result.userName + tab + dateText(result.when.date()) + tab + timeText(result.when.time());
    out << tab + result.caption + (result.retry ? QString() : QStringLiteral("  $$$$$"));
    const int misses = result.missAnswers.size();
    if (misses > 0) {
        out << QStringLiteral("\n解 答\t  誤 答");
        out << Asterisks;
        for (const QString &miss : result.missAnswers)
            out << miss + QLatin1Char('\n');
        out << QString(48, QLatin1Char(' ')) + QStringLiteral("間違い  ") + QString::number(misses)
                   + QLatin1Char('/') + QString::number(result.questionTotal);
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
    return time.toString(QStringLiteral("H:mm:ss"));
}

} // namespace ResultsEntry
