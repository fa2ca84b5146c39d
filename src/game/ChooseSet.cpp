/*
 * Chooses, loads and remembers the question set. A menu choice goes through mnuPrefecture_Click,
 * which is refused while a quiz runs. changeQuestionSet loads the set, returns the window to the
 * start panel, puts the set in place with useSet and saves its id for the player.
 * restoreQuestionSet reads that saved id at start and falls back to the default QuestionSet.
 * Whenever a choice is refused or fails, tickCurrentSet ticks the menu entry again so it shows the
 * set actually in use.
 */
#include "game/ChooseSet.h"

#include "app/Program.h"
#include "app/Services.h"
#include "app/Settings.h"
#include "app/Trap.h"
#include "data/QuestionSet.h"
#include "game/ChangeSet.h"
#include "ui/FrmMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace {

const QString SettingsApp = QStringLiteral("TheKestora");
const QString SettingsSection = QStringLiteral("QuestionSet");

void tickCurrentSet(FrmMain &me)
{
    // There is no entry for some ids; then no tick changes.
    if (QAction *entry = me.prefectureSet(me.program.app.Set.id))
        entry->setChecked(true);
}

// Puts the set in place: its markers, its name on the start panel and the
// tick in the menu. Nothing may still refer to the markers of the set before.
void useSet(FrmMain &me, QuestionSet set)
{
    AppState &app = me.program.app;
    // Cleared first, since it may refer to a marker that is about to be replaced.
    me.vars.CurrentMarker.clear();
    // A laid-out set brings its own markers. Otherwise the specified markers are reloaded, but
    // only when the previous set was not already the specified one.
    if (set.layout)
        me.scene.useMarkers(set.layout->markers, set.layout->markerFills);
    else if (!app.Set.isSpecified())
        me.scene.useSpecifiedMarkers();
    app.Set = std::move(set);
    me.lblSet->setText(QStringLiteral("都道府県：") + app.Set.title());
    tickCurrentSet(me);
}

} // namespace

// An empty name becomes "%", which no non-empty name can yield, since percent encoding turns "%"
// into "%25"; "a/b" becomes "a%2Fb".
QString questionSetKey(const QString &userName)
{
    // The store reads a slash as a section separator.
    return userName.isEmpty() ? QStringLiteral("%") : QString::fromLatin1(userName.toUtf8().toPercentEncoding());
}

void mnuPrefecture_Click(FrmMain &me, const QString &id)
{
    Program &program = me.program;
    AppState &app = program.app;
    if (!app.QuizIdle) {
        tickCurrentSet(me);
        MsgBox(program.services, &me, QStringLiteral("問題トライ中はモード変更はできません。"),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // Choosing the set already in use only returns to the start panel, without loading it again.
    if (id == app.Set.id) {
        cmdTiikihenkou_Click(me);
        return;
    }
    changeQuestionSet(me, id);
}

void mnuPrefecture_Opening(FrmMain &me)
{
    const QList<QAction *> regions = me.mnuPrefecture->actions();
    // All entries are enabled or greyed together, following QuizIdle.
    for (QAction *region : regions)
        region->setEnabled(me.program.app.QuizIdle);
}

bool changeQuestionSet(FrmMain &me, const QString &id)
{
    Program &program = me.program;
    AppState &app = program.app;
    QString error;
    std::optional<QuestionSet> set = loadQuestionSet(app.AppFolder, id, &error);
    if (!set) {
        tickCurrentSet(me);
        MsgBox(program.services, &me, error + QStringLiteral("\rほかの都道府県を選んでください。"),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    // Back on the start panel first: the flight and the blink stop there.
    cmdTiikihenkou_Click(me);
    useSet(me, std::move(*set));
    // The set is already in use when saving runs, so a failure to save is reported through trap
    // and true is still returned.
    trap(program.services, &me,
         [&] { SaveSetting(SettingsApp, SettingsSection, questionSetKey(app.UserName), app.Set.id); });
    return true;
}

void restoreQuestionSet(FrmMain &me)
{
    AppState &app = me.program.app;
    // SpecifiedId is used when the player has nothing saved.
    const QString id = GetSetting(SettingsApp, SettingsSection, questionSetKey(app.UserName),
                                  QuestionSet::SpecifiedId);
    QString error;
    std::optional<QuestionSet> set = loadQuestionSet(app.AppFolder, id, &error);
    if (!set) {
        MsgBox(me.program.services, &me, error + QStringLiteral("\r%1で始めます。").arg(QuestionSet().title()),
               MsgButtons::Ok, MsgIcon::Exclamation);
        // A default-constructed set, the one whose title the message names.
        set = QuestionSet();
    }
    useSet(me, std::move(*set));
}
