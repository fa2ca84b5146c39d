/*
 * Ends a game and keeps Label2 in step with the remaining count. han records the results through
 * seiseki, replaces the count with 終 and, when there was a miss or the game was a retry, shows the
 * results window modally. txtKaisuu_Change hides Label2 while 終 is shown.
 */
#include "game/Progress.h"

#include "app/Program.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "results/Seiseki.h"
#include "ui/FrmMain.h"
#include "ui/FrmSEISEKI.h"
#include "ui/RichTextBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString EndMark = QStringLiteral("終");
}

void han(FrmMain &me)
{
    AppState &app = me.program.app;
    MainState &v = me.vars;
    trap(me.program.services, &me, [&] {
        seiseki(me);
        me.txtKaisuu->setText(EndMark);
        if (app.MissCount != 0 || v.RetryMode) {
            FrmSEISEKI &results = me.program.frmSEISEKI();
            results.Ric2->show();
            results.Ric1->hide();
            results.setWindowTitle(QStringLiteral("成績"));
            results.cmdRuikei->show();
            results.cmdCLEAR->hide();
            me.program.services.modal.showModal(results);
            // Cleared only after the modal results window has closed.
            v.MissAnswers.fill(QString());
        }
    });
}

void txtKaisuu_Change(FrmMain &me)
{
    trap(me.program.services, &me, [&] { me.Label2->setVisible(me.txtKaisuu->text() != EndMark); });
}
