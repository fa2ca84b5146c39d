/*
 * Judges typed answers. cmdOK_Click handles one question of a normal game: it stops the flight and
 * lets hantei judge the answer. It then advances QuestionIndex and moves the town table to that
 * question's offset, ending the game with han after the last question. hantei plays the right cue,
 * keeps the answer in the town memory and, on a miss, counts and records it, shows the right name
 * with its reading, and copies the missed record into MissList.
 */
#include "game/Judge.h"

#include "app/Program.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "data/RecordSet.h"
#include "data/TownData.h"
#include "game/Cues.h"
#include "game/Progress.h"
#include "game/TownMemory.h"
#include "map/Flight.h"
#include "map/MapProcedures.h"
#include "ui/FrmMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void cmdOK_Click(FrmMain &me)
{
    AppState &app = me.program.app;
    MainState &v = me.vars;
    trap(me.program.services, &me, [&] {
        // An answer of "*" is ignored: nothing is judged and nothing advances.
        if (me.Text1->text() == QLatin1String("*"))
            return;
        // Once every question is answered, OK only says what to do next.
        if (v.QuestionIndex == v.QuestionCount) {
            const QString next = app.MissCount != 0
                                     ? QStringLiteral("地域変更かリトライをクリックしてください！")
                                     : QStringLiteral("地域変更をクリックしてください！");
            MsgBox(me.program.services, &me, QStringLiteral("終わりです。\r") + next, MsgButtons::Ok,
                   MsgIcon::Exclamation, QStringLiteral("エラー"));
            return;
        }
        stopFlight(me);
        me.MMCbad.Command(QStringLiteral("prev"));
        hantei(me);
        me.Text1->clear();
        increment(v.QuestionIndex);
        RecordSet &table = rs(app.TownTable);
        // move is relative, so the table first goes to its first record; offset 0 stays there, and
        // offset 3 lands on the fourth record.
        table.moveFirst();
        table.move(v.QuestionOrder(v.QuestionIndex));
        // The remaining count; with 59 towns and QuestionIndex 1, it shows 58.
        me.txtKaisuu->setText(QString::number(table.recordCount() - v.QuestionIndex));
        if (v.QuestionIndex == v.QuestionCount) {
            han(me);
            me.SetFocus(me.cmdTiikihenkou);
        } else {
            map(me);
            me.SetFocus(me.Text1);
        }
    });
}

namespace {

// The reading in small kana centred over the name, as furigana.
void showReading(FrmMain &me, const QString &rightName)
{
    const QString reading = me.program.app.Set.reading(me.program.app.AppFolder, rightName);
    const int nameWidth = me.lblAnswer->fontMetrics().horizontalAdvance(rightName);
    // The label takes the width of the wider text, the name or its reading.
    const int width = std::max(nameWidth, me.lblReading->fontMetrics().horizontalAdvance(reading));
    me.lblReading->setText(reading);
    me.lblReading->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // Shifted left by half the extra width: a reading 20px wider than the name starts 10px left of
    // it, clamped at the left edge.
    me.lblReading->setGeometry(std::max(0, me.lblAnswer->x() - (width - nameWidth) / 2),
                               me.lblReading->y(), width, me.lblReading->height());
}

} // namespace

void hantei(FrmMain &me)
{
    AppState &app = me.program.app;
    MainState &v = me.vars;
    trap(me.program.services, &me, [&] {
        // The right name is the bound field, which follows the current record of the list being
        // asked.
        const QString rightName = me.txtFields(0)->text();
        if (me.Text1->text() == rightName) {
            playCue(me.MMC);
            handOverSprites(me);
            maperase(me);
            rememberJudged(me, rightName, true);
            return;
        }
        handOverSprites(me);
        v.BurningPlane->show();
        playCue(me.MMCbad);
        rememberJudged(me, rightName, false);
        increment(app.MissCount);
        me.lblMatigai->show();
        me.txtMatigai->show();
        me.txtMatigai->setText(QString::number(app.MissCount));
        // MissCount is already incremented, so the first miss fills slot 1, as "right name, tab,
        // typed text".
        v.MissAnswers(app.MissCount) = rightName + QLatin1Char('\t') + me.Text1->text();
        me.lblAnswer->setText(rightName + QStringLiteral("　だびした"));
        showReading(me, rightName);
        me.picAnswer->show();
        // Modal, so the answer panel and the burning plane stay shown until it is dismissed.
        MsgBox(me.program.services, &me, QStringLiteral("このズアホ"), MsgButtons::Ok, MsgIcon::None,
               QStringLiteral("間違い"));
        me.picAnswer->hide();
        v.BurningPlane->hide();
        // During a retry the current retry record is copied, otherwise the town table's, so the
        // miss is asked again at the next retry.
        const RecordSet &active = v.RetryMode ? rs(app.RetryList) : rs(app.TownTable);
        appendCopy(rs(app.MissList), active);
    });
}
