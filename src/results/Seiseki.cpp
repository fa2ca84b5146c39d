#include "results/Seiseki.h"

#include "app/Program.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "data/RecordSet.h"
#include "data/TownData.h"
#include "game/Cues.h"
#include "game/Practice.h"
#include "results/PendingEntries.h"
#include "results/ResultsEntry.h"
#include "results/ResultsLog.h"
#include "ui/FrmMain.h"
#include "ui/FrmSEISEKI.h"
#include "ui/FrmTassei.h"
#include "ui/ImageControl.h"
#include "ui/RichTextBox.h"

#include <QAction>

#include <optional>

namespace {
const QString LogFile = QStringLiteral("/Wmiss.rtf");

void append(RichTextBox &box, const QString &piece)
{
    box.setText(box.text() + QLatin1Char('\n') + piece);
}

// With the log's lock held: the log, the kept entries it does not hold yet in
// their order, then entry. The kept ones are forgotten only once the log
// holds them: a copy killed in between leaves them kept, and as the log then
// holds their very text (the name, the second the game ended, every answer)
// they are not added again.
void appendAfterKept(RichTextBox &loaded, RichTextBox &saving, const QString &entry, const QString &path,
                     const PendingEntries *pending)
{
    // A log that is simply not there is taken as an empty one and created with
    // this entry, so that the game's results are never lost; a link to a
    // missing log is not, so that the entry does not hide the history.
    if (!ResultsLog::isAbsent(path))
        loaded.LoadFile(path);
    std::optional<PendingEntries::Hold> hold;
    std::optional<QStringList> kept;
    if (pending && pending->any()) {
        // Kept entries that cannot be had now wait for a later save.
        hold.emplace(*pending);
        if (hold->ok())
            kept = pending->entries();
    }
    const QStringList missing = PendingEntries::notIn(kept.value_or(QStringList()), loaded.text());
    if (!missing.isEmpty() || !entry.isEmpty()) {
        saving.setText(loaded.text() + missing.join(QString()) + entry);
        saving.SaveFile(path);
    }
    if (kept && !kept->isEmpty())
        pending->forget();
}

} // namespace

void appendToLog(RichTextBox &loaded, RichTextBox &saving, const QString &entry, const QString &path)
{
    // Another copy of the game may be ending a game at the same moment.
    const LogLock lock(path);
    appendAfterKept(loaded, saving, entry, path, nullptr);
}

void appendOrKeep(RichTextBox &loaded, RichTextBox &saving, const QString &entry, const QString &path,
                  const PendingEntries &pending)
{
    try {
        const LogLock lock(path);
        appendAfterKept(loaded, saving, entry, path, &pending);
    } catch (const AppError &error) {
        try {
            pending.add(entry);
        } catch (const AppError &) {
            throw error;
        }
        throw AppError(error.description() + QLatin1Char('\r') + PendingEntries::keptMessage());
    }
}

void addKeptEntries(const QString &path, const PendingEntries &pending)
{
    if (!pending.any())
        return;
    RichTextBox loaded;
    RichTextBox saving;
    appendAfterKept(loaded, saving, QString(), path, &pending);
}

void addKeptEntriesAtStart(const QString &path, const QString &player)
{
    const PendingEntries pending(path, player);
    if (!pending.any())
        return;
    // The player is waiting for the window: a busy log is left for the end of the next game.
    const LogLock lock(path, 1000);
    addKeptEntries(path, pending);
}

void seiseki(FrmMain &me)
{
    Program &program = me.program;
    AppState &app = program.app;
    MainState &v = me.vars;
    trap(program.services, &me, [&] {
        FrmSEISEKI &results = program.frmSEISEKI();
        results.Ric2->setText(QString());
        results.RicDamy->setText(QString());
        results.RicSaveDamy->setText(QString());
        app.QuestionTotal =
            toInt16(v.RetryMode ? rs(app.RetryList).recordCount() : rs(app.TownTable).recordCount());
        if (!v.RetryMode && app.MissCount == 0) {
            me.MMC.Command(QStringLiteral("stop"));
            playCue(me.MMCerai);
            program.services.modal.showModal(program.frmTassei());
        }

        GameResult result;
        result.userName = app.UserName;
        result.when = program.services.clock.now();
        result.caption = me.windowTitle();
        result.retry = v.RetryMode;
        result.perfectName = perfectGameName(result.caption, v.RetryMode);
        result.questionTotal = app.QuestionTotal;
        for (int i = 1; i <= app.MissCount; ++i)
            result.missAnswers << v.MissAnswers(i);
        for (const QString &piece : ResultsEntry::pieces(result))
            append(*results.Ric2, piece);

        appendOrKeep(*results.RicDamy, *results.RicSaveDamy, results.Ric2->text(), app.path(LogFile),
                     PendingEntries(app.path(LogFile), app.UserName));

        const bool misses = app.MissCount >= 1;
        me.imgRetry2->setVisible(misses);
        me.mnuRetryOnly->setEnabled(misses);
    });
}
