/*
 * Holds the questions of one round in the order asked, with a cursor m_current that answer() moves
 * on after a right answer or after the last allowed wrong one. start() records the round's start
 * time, which elapsed() measures from. Once the cursor has passed the last question, answer()
 * returns Ignored, current() is empty and triesLeft() is 0.
 */
#include "learn/Session.h"

#include <QRandomGenerator>

#include <algorithm>

namespace Learn {

// A maxTries below 1 is taken as 1, so every question allows at least one answer.
Session::Session(const QStringList &ids, Order order, int maxTries, quint32 seed)
    : m_maxTries(std::max(1, maxTries))
{
    QStringList asked = ids;
    if (order == Order::Random) {
        // By hand rather than std::shuffle, whose result differs between
        // standard libraries: the same seed must give the same round everywhere.
        QRandomGenerator random(seed);
        // Fisher–Yates: each position from the end down swaps with a random one from 0 to itself,
        // driven only by seed.
        for (qsizetype i = asked.size() - 1; i > 0; --i)
            asked.swapItemsAt(i, random.bounded(qint64(i + 1)));
    }
    for (const QString &id : std::as_const(asked)) {
        Question q;
        q.id = id;
        m_questions.append(q);
    }
}

void Session::start(qint64 msecs)
{
    m_start = m_last = msecs;
}

QString Session::current() const
{
    return finished() ? QString() : m_questions[m_current].id;
}

int Session::triesLeft() const
{
    return finished() ? 0 : m_maxTries - m_questions[m_current].tries;
}

Session::Outcome Session::answer(bool right, const QString &given, qint64 msecs)
{
    if (finished())
        return Outcome::Ignored;
    // Set on every answer, wrong ones too, so elapsed() runs to the last answer given.
    m_last = msecs;
    Question &q = m_questions[m_current];
    ++q.tries;
    if (right) {
        q.right = true;
        ++m_current;
        return Outcome::Right;
    }
    q.wrong.append(given);
    if (q.tries < m_maxTries)
        return Outcome::Wrong;
    q.missed = true;
    ++m_current;
    return Outcome::Missed;
}

int Session::rightFirstTry() const
{
    // A question right at its second or third try counts neither here nor in misses().
    return int(std::count_if(m_questions.cbegin(), m_questions.cend(),
                             [](const Question &q) { return q.right && q.tries == 1; }));
}

int Session::misses() const
{
    return int(
        std::count_if(m_questions.cbegin(), m_questions.cend(), [](const Question &q) { return q.missed; }));
}

QStringList Session::missedIds() const
{
    QStringList ids;
    for (const Question &q : m_questions)
        if (q.missed)
            ids.append(q.id);
    return ids;
}

} // namespace Learn
