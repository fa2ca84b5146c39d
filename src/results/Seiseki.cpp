#include "results/Seiseki.h"

#include "app/Program.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "data/RecordSet.h"
#include "data/TownData.h"
#include "game/Cues.h"
#include "results/ResultsEntry.h"
#include "ui/FrmMain.h"
#include "ui/FrmSEISEKI.h"
#include "ui/FrmTassei.h"
#include "ui/ImageControl.h"
#include "ui/RichTextBox.h"

#include <QAction>
#include <QFileInfo>

namespace {
const QString LogFile = QStringLiteral("/Wmiss.rtf");

void append(RichTextBox &box, const QString &piece)
{
    box.setText(box.text() + QLatin1Char('\n') + piece);
}
} // namespace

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
        app.QuestionTotal = toInt16(v.RetryMode ? rs(app.RetryList).recordCount()
                                                : rs(app.TownTable).recordCount());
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
        result.questionTotal = app.QuestionTotal;
        for (int i = 1; i <= app.MissCount; ++i)
            result.missAnswers << v.MissAnswers(i);
        for (const QString &piece : ResultsEntry::pieces(result))
            append(*results.Ric2, piece);

        // A missing log is taken as an empty one and created with this entry,
        // so that the game's results are never lost.
        const QString path = app.path(LogFile);
        if (QFileInfo::exists(path))
            results.RicDamy->LoadFile(path);
        results.RicSaveDamy->setText(results.RicDamy->text() + results.Ric2->text());
        results.RicSaveDamy->SaveFile(path);

        const bool misses = app.MissCount >= 1;
        me.imgRetry2->setVisible(misses);
        me.mnuRetryOnly->setEnabled(misses);
    });
}
