/*
 * Connects the learning modes to the set in play, the results log and the players' best scores.
 * learningLayout reuses the set's layout or builds one from the atlas file. saveRound writes a
 * finished round into the results window's text boxes and appends it to the log file. bestRound
 * and keepIfBest read and write one best score per player, set and mode in the settings store,
 * under bestKey.
 */
#include "game/LearnRounds.h"

#include "app/AppError.h"
#include "app/Program.h"
#include "app/Services.h"
#include "app/Settings.h"
#include "app/Trap.h"
#include "atlas/Atlas.h"
#include "data/QuestionSet.h"
#include "game/ChooseSet.h"
#include "results/PendingEntries.h"
#include "results/ResultsEntry.h"
#include "results/Seiseki.h"
#include "ui/FrmSEISEKI.h"
#include "ui/RichTextBox.h"

namespace {

const QString SettingsApp = QStringLiteral("TheKestora");
const QString BestSection = QStringLiteral("LearningBest");
const QString LogFile = QStringLiteral("/Wmiss.rtf");

QString bestKey(const QString &player, const QString &setId, Learn::Mode mode)
{
    // The player part is questionSetKey's, so an empty name gives "%_<set id>_<mode key>".
    return questionSetKey(player) + QLatin1Char('_') + setId + QLatin1Char('_') + Learn::modeKey(mode);
}

} // namespace

std::shared_ptr<const Atlas::Layout> learningLayout(Program &program)
{
    const QuestionSet &set = program.app.Set;
    // A laid-out set's layout is shared, not built again.
    if (set.layout)
        return set.layout;
    QString why;
    std::optional<Atlas::Layout> layout =
        Atlas::layout(program.app.path(QuestionSet::AtlasFile), set.id, &why);
    // The failure carries the set's title and the reason Atlas::layout gave.
    if (!layout)
        throw AppError(QStringLiteral("%1の地図を表示できません。\r%2").arg(set.title(), why));
    return std::make_shared<const Atlas::Layout>(std::move(*layout));
}

void saveRound(Program &program, QWidget *parent, const GameResult &result)
{
    AppState &app = program.app;
    trap(program.services, parent, [&] {
        FrmSEISEKI &results = program.frmSEISEKI();
        // All three boxes are cleared, so the entry holds only this round.
        results.Ric2->setText(QString());
        results.RicDamy->setText(QString());
        results.RicSaveDamy->setText(QString());
        // Piece by piece, each after a line break, as the game's own entry is built.
        for (const QString &piece : ResultsEntry::pieces(result))
            results.Ric2->setText(results.Ric2->text() + QLatin1Char('\n') + piece);
        appendOrKeep(*results.RicDamy, *results.RicSaveDamy, results.Ric2->text(), app.path(LogFile),
                     PendingEntries(app.path(LogFile), app.UserName));
    });
}

std::optional<Learn::Score> bestRound(const QString &player, const QString &setId, Learn::Mode mode)
{
    return Learn::bestFromText(GetSetting(SettingsApp, BestSection, bestKey(player, setId, mode)));
}

bool keepIfBest(const QString &player, const QString &setId, Learn::Mode mode, const Learn::Score &score)
{
    const std::optional<Learn::Score> best = bestRound(player, setId, mode);
    // Refused only when the stored best has the same number of questions and the new score is not
    // better; a best over a different number of questions is replaced.
    if (best && best->questions == score.questions && !Learn::better(score, *best))
        return false;
    // A best that cannot be kept costs the comparison next time, nothing else.
    trapSilently(
        [&] { SaveSetting(SettingsApp, BestSection, bestKey(player, setId, mode), Learn::bestText(score)); });
    return true;
}
