/*
 * Serves as the base of the find and reading pages: a caption, then one of three panels (choosing
 * the order and starting, playing, and the summary with retry) over an unlabelled TownMap. A round
 * is a Learn::Session over town codes, and m_townOfCode turns its current code into a town index.
 * startRound calls the subclass's roundStarted and then advance, which calls ask for each
 * question; a subclass answers through judge and then advance, which calls finishRound once the
 * session is finished. With no session, currentTown is -1 and advance does nothing.
 */
#include "modules/learn/RoundPage.h"

#include "atlas/Atlas.h"
#include "modules/learn/TownMap.h"
#include "ui/LearnHost.h"

#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

RoundPage::RoundPage(LearnHost &host, std::shared_ptr<const Atlas::Layout> layout, Learn::Mode mode,
                     QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_layout(std::move(layout))
    , m_mode(mode)
{
    // If two towns share a code, the later index replaces the earlier one.
    for (int i = 0; i < m_layout->towns.size(); ++i)
        m_townOfCode.insert(m_layout->towns[i].code, i);

    auto *page = new QVBoxLayout(this);
    m_lblCaption = new QLabel(caption(), this);
    m_lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont big = m_lblCaption->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    m_lblCaption->setFont(big);
    page->addWidget(m_lblCaption);

    m_startPanel = new QWidget(this);
    auto *start = new QHBoxLayout(m_startPanel);
    optSequential = new QRadioButton(QStringLiteral("順次モード"), m_startPanel);
    optSequential->setObjectName(QStringLiteral("optSequential"));
    optSequential->setChecked(true);
    optRandom = new QRadioButton(QStringLiteral("ランダムモード"), m_startPanel);
    optRandom->setObjectName(QStringLiteral("optRandom"));
    cmdStart = new QPushButton(QStringLiteral("スタート"), m_startPanel);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdStart->setDefault(true);
    start->addWidget(optSequential);
    start->addWidget(optRandom);
    start->addWidget(cmdStart);
    start->addStretch();
    page->addWidget(m_startPanel);

    m_playPanel = new QWidget(this);
    m_questionArea = new QVBoxLayout(m_playPanel);
    m_questionArea->setContentsMargins(0, 0, 0, 0);
    lblLeft = new QLabel(m_playPanel);
    lblLeft->setObjectName(QStringLiteral("lblLeft"));
    m_questionArea->addWidget(lblLeft);
    page->addWidget(m_playPanel);

    m_endPanel = new QWidget(this);
    auto *end = new QHBoxLayout(m_endPanel);
    lblSummary = new QLabel(m_endPanel);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cmdRetryMisses = new QPushButton(QStringLiteral("ミスしたとこだけリトライ"), m_endPanel);
    cmdRetryMisses->setObjectName(QStringLiteral("cmdRetryMisses"));
    cmdAgain = new QPushButton(QStringLiteral("もう一度"), m_endPanel);
    cmdAgain->setObjectName(QStringLiteral("cmdAgain"));
    end->addWidget(lblSummary);
    end->addStretch();
    end->addWidget(cmdRetryMisses);
    end->addWidget(cmdAgain);
    page->addWidget(m_endPanel);

    map = new TownMap(this);
    map->setObjectName(QStringLiteral("map"));
    // No names on the map, as they would give the answers away.
    map->setLabels(TownMap::Labels::None);
    map->setAtlasLayout(m_layout);
    page->addWidget(map, 1);

    const QList<QWidget *> enterTakers{optSequential, optRandom, cmdStart, cmdRetryMisses, cmdAgain};
    for (QWidget *control : enterTakers)
        control->installEventFilter(this);
    connect(cmdStart, &QPushButton::clicked, this, [this] {
        QStringList codes;
        for (const Atlas::Town &town : m_layout->towns)
            codes << town.code;
        m_host.play(LearnHost::Cue::Start);
        startRound(codes,
                   optRandom->isChecked() ? Learn::Session::Order::Random : Learn::Session::Order::Sequential,
                   false);
    });
    connect(cmdRetryMisses, &QPushButton::clicked, this, [this] {
        // Both guards keep the button from starting an empty round.
        if (!m_session || m_session->misses() == 0)
            return;
        m_host.play(LearnHost::Cue::Retry);
        // Only the missed codes, in sequential order, marked as a retry.
        startRound(m_session->missedIds(), Learn::Session::Order::Sequential, true);
    });
    connect(cmdAgain, &QPushButton::clicked, this, &RoundPage::showStart);
    showStart();
}

RoundPage::~RoundPage() = default;

bool RoundPage::eventFilter(QObject *watched, QEvent *event)
{
    // Enter presses the button it is on, and starts from the choice of order:
    // the page is no dialog, whose default button would take it.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        (button ? button : cmdStart)->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString RoundPage::caption() const
{
    return Learn::roundCaption(m_layout->set.title, m_mode, m_retry);
}

int RoundPage::currentTown() const
{
    if (!m_session || m_session->finished())
        return -1;
    // A code not in the layout gives -1 as well.
    return m_townOfCode.value(m_session->current(), -1);
}

QString RoundPage::townName(int town) const
{
    // value gives a default Town for an index out of range, so -1 yields an empty name.
    return m_layout->towns.value(town).name;
}

QString RoundPage::townReading(int town) const
{
    return m_layout->towns.value(town).reading;
}

qint64 RoundPage::now() const
{
    return m_host.now().toMSecsSinceEpoch();
}

void RoundPage::showStart()
{
    // With no session currentTown is -1, so the subclasses' handlers ignore input until the next
    // start.
    m_session.reset();
    m_retry = false;
    m_lblCaption->setText(caption());
    m_startPanel->show();
    m_playPanel->hide();
    m_endPanel->hide();
    map->clearTownFills();
    cmdStart->setFocus();
}

void RoundPage::startRound(const QStringList &codes, Learn::Session::Order order, bool retry)
{
    m_retry = retry;
    // Find gives three tries per town and every other mode one; the seed comes from the host.
    m_session.emplace(codes, order, m_mode == Learn::Mode::Find ? 3 : 1, m_host.randomSeed());
    m_session->start(now());
    m_lblCaption->setText(caption());
    m_startPanel->hide();
    m_endPanel->hide();
    m_playPanel->show();
    map->clearTownFills();
    // A town's tip tells its name and reading: the very answer.
    map->setNameTips(false);
    // roundStarted runs before advance, so the subclass is reset before the first ask.
    roundStarted();
    advance();
}

Learn::Session::Outcome RoundPage::judge(bool right, const QString &given)
{
    const int town = currentTown();
    const Learn::Session::Outcome outcome = m_session->answer(right, given, now());
    m_host.play(right ? LearnHost::Cue::Right : LearnHost::Cue::Wrong);
    // The sound plays for every try, but only a final outcome, Right or Missed, is remembered; a
    // wrong click in Find with tries left is not.
    if (outcome == Learn::Session::Outcome::Right || outcome == Learn::Session::Outcome::Missed)
        m_host.remember(m_layout->set.id, townName(town), right, Learn::modeKey(m_mode));
    return outcome;
}

void RoundPage::advance()
{
    if (!m_session)
        return;
    if (m_session->finished()) {
        finishRound();
        return;
    }
    // The count left includes the current question: 10 questions at index 3 show あと 7.
    lblLeft->setText(QStringLiteral("あと %1").arg(m_session->count() - m_session->index()));
    ask(currentTown());
}

QString RoundPage::bestLine(const std::optional<Learn::Score> &best) const
{
    if (!best)
        return QStringLiteral("自己ベスト　－");
    return QStringLiteral("自己ベスト　%1 / %2　%3")
        .arg(best->rightFirstTry)
        .arg(best->questions)
        .arg(Learn::timeText(best->msecs));
}

void RoundPage::finishRound()
{
    const Learn::Session &round = *m_session;
    const Learn::Score score = Learn::scoreOf(round);
    // The all-right sound plays only for a full round with no misses.
    if (!m_retry && round.misses() == 0)
        m_host.play(LearnHost::Cue::AllRight);
    const GameResult result = Learn::roundResult(
        round, [this](const QString &code) { return townName(m_townOfCode.value(code, -1)); },
        m_host.player(), m_host.now(), caption(), m_retry);

    // The best is of whole rounds: a round of the misses asks fewer.
    const QString &set = m_layout->set.id;
    // keepIfBest runs before bestRound is read, so a new best already shows in the line below.
    const bool newBest = !m_retry && m_host.keepIfBest(set, m_mode, score);
    QStringList lines;
    lines << QStringLiteral("一回目で正解　%1 / %2").arg(score.rightFirstTry).arg(score.questions)
          << QStringLiteral("ミス　%1").arg(round.misses())
          << QStringLiteral("タイム　%1").arg(Learn::timeText(score.msecs))
          << bestLine(m_host.bestRound(set, m_mode)) + (newBest ? QStringLiteral("　新記録！") : QString());
    lblSummary->setText(lines.join(QLatin1Char('\n')));
    lblLeft->setText(QStringLiteral("終"));
    map->setNameTips(true);
    // Retry is offered only after misses, and focus then goes to it, otherwise to もう一度, so Enter
    // takes the offered next step.
    cmdRetryMisses->setVisible(round.misses() > 0);
    m_endPanel->show();
    (round.misses() > 0 ? cmdRetryMisses : cmdAgain)->setFocus();

    // Last, as a log that cannot be written asks the player to wait and read why.
    m_host.saveRound(this, result);
}
