#pragma once

#include "learn/Round.h"
#include "learn/Session.h"

#include <QHash>
#include <QWidget>

#include <memory>
#include <optional>

class LearnHost;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TownMap;
namespace Atlas {
struct Layout;
}

// What the scored learning modes share: the choice of order and the start,
// a round of every town of the set on the map, and its end with the score,
// the player's best, the entry in the results log and the retry of the misses.
class RoundPage : public QWidget
{
    Q_OBJECT

  public:
    RoundPage(LearnHost &host, std::shared_ptr<const Atlas::Layout> layout, Learn::Mode mode,
              QWidget *parent = nullptr);
    ~RoundPage() override;

    Learn::Mode mode() const { return m_mode; }
    const std::optional<Learn::Session> &session() const { return m_session; }
    // The town asked now, an index into the layout's towns; -1 between rounds.
    int currentTown() const;
    QString caption() const;

    TownMap *map;
    QRadioButton *optSequential;
    QRadioButton *optRandom;
    QPushButton *cmdStart;
    QLabel *lblLeft;    // questions left
    QLabel *lblSummary; // the score at the end of a round
    QPushButton *cmdRetryMisses;
    QPushButton *cmdAgain; // back to the choice of order

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Where a mode puts its question, between the counter and the map.
    QVBoxLayout *questionArea() const { return m_questionArea; }
    const Atlas::Layout &layout() const { return *m_layout; }
    QString townName(int town) const;
    QString townReading(int town) const;

    // A new round begins: the mode clears what the last one left.
    virtual void roundStarted() {}
    // The mode shows the question of this town.
    virtual void ask(int town) = 0;
    // Judges the answer to the question now open: the cue, the player's
    // memory. The mode then shows the outcome and calls advance().
    Learn::Session::Outcome judge(bool right, const QString &given);
    // The next question, or the end of the round.
    void advance();

  private:
    void startRound(const QStringList &codes, Learn::Session::Order order, bool retry);
    void finishRound();
    void showStart();
    QString bestLine(const std::optional<Learn::Score> &best) const;
    qint64 now() const;

    LearnHost &m_host;
    std::shared_ptr<const Atlas::Layout> m_layout;
    Learn::Mode m_mode;
    QHash<QString, int> m_townOfCode;
    std::optional<Learn::Session> m_session;
    bool m_retry = false;
    QWidget *m_startPanel;
    QWidget *m_playPanel;
    QWidget *m_endPanel;
    QLabel *m_lblCaption;
    QVBoxLayout *m_questionArea;
};
