/*
 * Turns a finished Session into what the program shows, ranks, stores and logs: captions for a
 * mode, a Score and the order between Scores, a time display, a three-field settings text that
 * bestFromText reads back, and a GameResult listing the misses.
 */
#include "learn/Round.h"

#include <QStringList>

namespace Learn {

QString modeTitle(Mode mode)
{
    return mode == Mode::Find ? QStringLiteral("地図で探すモード") : QStringLiteral("よみモード");
}

QString modeKey(Mode mode)
{
    return mode == Mode::Find ? QStringLiteral("find") : QStringLiteral("reading");
}

QString roundCaption(const QString &setTitle, Mode mode, bool retry)
{
    return setTitle + QChar(0x3000) + modeTitle(mode) + (retry ? QStringLiteral("リトライ") : QString());
}

bool better(const Score &score, const Score &than)
{
    if (score.rightFirstTry != than.rightFirstTry)
        return score.rightFirstTry > than.rightFirstTry;
    return score.msecs < than.msecs;
}

Score scoreOf(const Session &session)
{
    return {session.rightFirstTry(), session.count(), session.elapsed()};
}

QString timeText(qint64 msecs)
{
    // Negative times show as 0:00; 75300 ms gives 75 s, shown as "1:15".
    const qint64 seconds = std::max<qint64>(0, msecs) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString bestText(const Score &score)
{
    // For example a Score of 8 right at the first try out of 10 in 75300 ms becomes "8/10/75300".
    return QStringLiteral("%1/%2/%3").arg(score.rightFirstTry).arg(score.questions).arg(score.msecs);
}

std::optional<Score> bestFromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    bool ok[3];
    const Score score{parts[0].toInt(&ok[0]), parts[1].toInt(&ok[1]), parts[2].toLongLong(&ok[2])};
    // Any field that is not a number, or more right at the first try than questions, or a negative
    // time, makes the whole text count as no score.
    if (!ok[0] || !ok[1] || !ok[2] || score.rightFirstTry < 0 || score.rightFirstTry > score.questions ||
        score.msecs < 0)
        return std::nullopt;
    return score;
}

GameResult roundResult(const Session &session, const std::function<QString(const QString &)> &name,
                       const QString &player, const QDateTime &when, const QString &caption, bool retry)
{
    GameResult result;
    result.userName = player;
    result.when = when;
    result.caption = caption;
    result.retry = retry;
    result.questionTotal = session.count();
    // Only questions counted as missed are listed; one answered right after a wrong try leaves no
    // line.
    for (const Session::Question &q : session.questions()) {
        if (q.missed)
            result.missAnswers << name(q.id) + QLatin1Char('\t') + q.wrong.join(QStringLiteral("、"));
    }
    return result;
}

} // namespace Learn
