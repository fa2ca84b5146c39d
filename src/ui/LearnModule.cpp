/*
 * Connects the main window to a learning window built by a separately loaded module. A
 * ProgramLearnHost is made as a named child of the main window and is found again by that name on
 * each call. On first use it takes the module's entry function, and from then on it answers the
 * window's calls from the program: its clock, its sound cues, its answer memory, its results log
 * and its settings. openLearnWindow lays out the set first, then makes the window if needed, then
 * opens the mode.
 */
#include "ui/LearnModule.h"

#include "app/AppError.h"
#include "app/Modules.h"
#include "app/Program.h"
#include "app/Services.h"
#include "app/Settings.h"
#include "app/Trap.h"
#include "atlas/Atlas.h"
#include "game/Cues.h"
#include "game/LearnRounds.h"
#include "game/RememberAnswer.h"
#include "ui/FrmMain.h"

#include <QPointer>
#include <QWidget>

namespace {

// These settings keys are the same as those LearnWindow uses for the remembered size.
const QString SettingsApp = QStringLiteral("TheKestora");
const QString WindowSection = QStringLiteral("LearnWindow");
const QString SizeKey = QStringLiteral("size");
const QString HostName = QStringLiteral("learnHost");

// The program's side of the learning window, a child of the main window.
class ProgramLearnHost : public QObject, public LearnHost
{
  public:
    // As a child of the main window, the host is deleted together with it.
    explicit ProgramLearnHost(FrmMain &main)
        : QObject(&main)
        , m_main(main)
    {
        setObjectName(HostName);
    }

    ~ProgramLearnHost() override
    {
        // The window calls on its host to its end.
        if (m_widget)
            delete m_widget.data();
    }

    // Gives null once the widget has been destroyed, so the raw m_window is not handed out after
    // that, and the next open makes a new window.
    LearnWindowApi *window() const { return m_widget ? m_window : nullptr; }

    // The set chosen now, laid out once for every mode opened on it.
    std::shared_ptr<const Atlas::Layout> layout()
    {
        // The set is laid out again only when there is no layout yet or the chosen set's id
        // differs. A second mode opened on the same set reuses the first layout.
        if (!m_layout || m_layout->set.id != m_main.program.app.Set.id)
            m_layout = learningLayout(m_main.program);
        return m_layout;
    }

    void make()
    {
        QString error;
        // Looks up the symbol zunkeraLearnWindow in the "learn" module with the declared
        // function's type. On failure it returns null and fills error with the reason.
        auto *create = Modules::entry<decltype(zunkeraLearnWindow)>(QStringLiteral("learn"),
                                                                    "zunkeraLearnWindow", &error);
        LearnWindowApi *window = create ? create(this, &m_main) : nullptr;
        // A missing entry and a null window both end here. The message puts the reason after a
        // carriage return.
        if (!window)
            throw AppError(QStringLiteral("学習のウィンドウを開けません。\r%1").arg(error));
        // The members are set only after success, so a failed make leaves window() null and a
        // later open tries again.
        m_window = window;
        m_widget = window->widget();
    }

    QString player() const override { return m_main.program.app.UserName; }
    QDateTime now() const override { return m_main.program.services.clock.now(); }
    quint32 randomSeed() override { return m_main.program.services.clock.randomSeed(); }

    // Each cue plays one of the main window's players; for example, Retry plays MMCshut.
    void play(Cue cue) override
    {
        switch (cue) {
        case Cue::Start:
            playCue(m_main.MMCstart);
            break;
        case Cue::Retry:
            playCue(m_main.MMCshut);
            break;
        case Cue::Right:
            playCue(m_main.MMC);
            break;
        case Cue::Wrong:
            playCue(m_main.MMCbad);
            break;
        case Cue::AllRight:
            playCue(m_main.MMCerai);
            break;
        }
    }

    void remember(const QString &setId, const QString &town, bool right, const QString &mode) override
    {
        rememberAnswer(player(), setId, town, right, mode);
    }

    void saveRound(QWidget *parent, const GameResult &result) override
    {
        ::saveRound(m_main.program, parent, result);
    }

    // Any failure is swallowed and reads as no best round.
    std::optional<Learn::Score> bestRound(const QString &setId, Learn::Mode mode) override
    {
        std::optional<Learn::Score> best;
        trapSilently([&] { best = ::bestRound(player(), setId, mode); });
        return best;
    }

    // On failure kept stays false, so the window treats the score as not a best.
    bool keepIfBest(const QString &setId, Learn::Mode mode, const Learn::Score &score) override
    {
        bool kept = false;
        trapSilently([&] { kept = ::keepIfBest(player(), setId, mode, score); });
        return kept;
    }

    QString windowSize() override
    {
        // Stays empty when the setting cannot be read, which the interface takes to mean no size
        // was kept.
        QString size;
        trapSilently([&] { size = GetSetting(SettingsApp, WindowSection, SizeKey); });
        return size;
    }

    // A size that cannot be kept is the size of the next start only.
    void keepWindowSize(const QString &size) override
    {
        trapSilently([&] { SaveSetting(SettingsApp, WindowSection, SizeKey, size); });
    }

  private:
    FrmMain &m_main;
    LearnWindowApi *m_window = nullptr;
    QPointer<QWidget> m_widget;
    std::shared_ptr<const Atlas::Layout> m_layout;
};

ProgramLearnHost *hostOf(const FrmMain &main)
{
    // Only the host has its name among the main window's children.
    return static_cast<ProgramLearnHost *>(main.findChild<QObject *>(HostName, Qt::FindDirectChildrenOnly));
}

} // namespace

void openLearnWindow(FrmMain &main, LearnMode mode)
{
    ProgramLearnHost *host = hostOf(main);
    // The first call creates the host; every later call finds it through hostOf.
    if (!host)
        host = new ProgramLearnHost(main);
    // The set's map first: a set that cannot be shown opens nothing.
    std::shared_ptr<const Atlas::Layout> layout = host->layout();
    if (!host->window())
        host->make();
    // The host keeps its own share of the layout in m_layout, so moving this copy into open leaves
    // the cache intact.
    host->window()->open(mode, std::move(layout));
}

LearnWindowApi *learnWindow(const FrmMain &main)
{
    ProgramLearnHost *host = hostOf(main);
    // Null before the first window is made, and again after its widget has been destroyed.
    return host ? host->window() : nullptr;
}
