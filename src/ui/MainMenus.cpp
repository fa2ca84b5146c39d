#include "ui/MainMenus.h"

#include "app/Program.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "ui/FrmAbout.h"
#include "ui/FrmMain.h"
#include "ui/FrmSEISEKI.h"

#include <QFrame>
#include <QLineEdit>

void mnuSeiseki_Click(FrmMain &me)
{
    Program &program = me.program;
    trap(program.services, &me, [&] {
        if (me.txtKaisuu->text() != QStringLiteral("終") && !program.app.QuizIdle) {
            MsgBox(program.services, &me, QStringLiteral("トライ中は見れません！"), MsgButtons::Ok,
                   MsgIcon::None, QStringLiteral("この未熟者め！"));
            return;
        }
        FrmSEISEKI &results = program.frmSEISEKI();
        results.enterCumulativeView();
        program.services.modal.showModal(results);
    });
}

void mnuVer_Click(FrmMain &me)
{
    Program &program = me.program;
    trap(program.services, &me, [&] {
        if (!me.Frame2->isHidden()) {
            MsgBox(program.services, &me, QStringLiteral("トライ中は見れません！"), MsgButtons::Ok,
                   MsgIcon::Exclamation, AppTitle);
            return;
        }
        program.services.modal.showModal(program.frmAbout());
    });
}
