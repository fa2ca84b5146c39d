#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Learn {

// One round of questions in a learning mode: which town is asked, how many
// tries it took, what was wrongly given, and how long the round took. The
// caller judges each answer and gives the times, so the round is the same
// in tests as at the desk.
class Session
{
  public:
    enum class Order { Sequential, Random };
    enum class Outcome {
        Right,  // the question is done, the next one is asked
        Wrong,  // a try is left: the same question again
        Missed, // the last try was wrong: counted as a miss, the next one is asked
        Ignored // no question left (a late click during the last blink)
    };

    struct Question
    {
        QString id;
        int tries = 0;       // answers given
        QStringList wrong;   // what was given wrongly, in order: typed readings or clicked towns
        bool right = false;  // answered right, at try `tries`
        bool missed = false; // every try was wrong
    };

    // `ids` in the order given, or shuffled with `seed` so a round can be replayed.
    Session(const QStringList &ids, Order order, int maxTries = 3, quint32 seed = 0);

    void start(qint64 msecs);
    Outcome answer(bool right, const QString &given, qint64 msecs);

    bool finished() const { return m_current >= m_questions.size(); }
    QString current() const; // empty once finished
    int index() const { return m_current; }
    int count() const { return m_questions.size(); }
    int triesLeft() const;
    int maxTries() const { return m_maxTries; }

    const QList<Question> &questions() const { return m_questions; }
    int rightFirstTry() const;
    int misses() const;
    QStringList missedIds() const;                      // in the order asked, for a round of the misses only
    qint64 elapsed() const { return m_last - m_start; } // msecs from start to the last answer

  private:
    QList<Question> m_questions;
    int m_maxTries;
    int m_current = 0;
    qint64 m_start = 0;
    qint64 m_last = 0;
};

} // namespace Learn
