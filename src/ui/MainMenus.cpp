#include "ui/MainMenus.h"

#include "app/AppError.h"
#include "app/Program.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "data/RecordSet.h"
#include "data/TownData.h"
#include "game/Practice.h"
#include "record/LogParser.h"
#include "ui/FrmAbout.h"
#include "ui/FrmMain.h"
#include "ui/FrmNigate.h"
#include "ui/FrmSEISEKI.h"
#include "ui/RichTextBox.h"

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

namespace {

// Refuses, as the About window does, while the question panel is on screen.
bool refusedDuringGame(FrmMain &me)
{
    if (me.Frame2->isHidden())
        return false;
    MsgBox(me.program.services, &me, QStringLiteral("トライ中は見れません！"), MsgButtons::Ok,
           MsgIcon::Exclamation, AppTitle);
    return true;
}

QStringList townNames(AppState &app)
{
    if (!app.dbConnection)
        throw Errors::objectNotSet();
    RecordSet table;
    table.openTable(*app.dbConnection, TownData::Table);
    validateTownTable(table);
    QStringList names(TownData::Towns);
    for (table.moveFirst(); !table.eof(); table.moveNext())
        names[table.field(0).toInt() - 1] = table.field(TownData::NameField).toString();
    return names;
}

} // namespace

void mnuVer_Click(FrmMain &me)
{
    Program &program = me.program;
    trap(program.services, &me, [&] {
        if (refusedDuringGame(me))
            return;
        program.services.modal.showModal(program.frmAbout());
    });
}

void mnuNigate_Click(FrmMain &me)
{
    Program &program = me.program;
    trap(program.services, &me, [&] {
        if (refusedDuringGame(me))
            return;
        // Read as the results window reads it: an unreadable log opens nothing.
        RichTextBox log;
        log.LoadFile(program.app.path(QStringLiteral("/Wmiss.rtf")));
        FrmNigate window(program, &me);
        window.Form_Load(Record::parseLog(log.text()), townNames(program.app));
        program.services.modal.showModal(window);
        const QList<PracticeTown> practice = window.practiceChosen();
        if (!practice.isEmpty())
            startPractice(me, practice);
    });
}
