#include "game/Practice.h"

#include "app/Program.h"
#include "app/Trap.h"
#include "data/RecordSet.h"
#include "data/TownData.h"
#include "game/RetryMisses.h"
#include "ui/FrmMain.h"
#include "ui/Twips.h"

#include <QFrame>
#include <QLabel>

QString practiceCaption(const QuestionSet &set)
{
    return set.isSpecified() ? PracticeCaption
                             : QStringLiteral("  ") + set.captionPrefix() + PracticeCaption.trimmed();
}

void startPractice(FrmMain &me, const QList<PracticeTown> &towns)
{
    AppState &app = me.program.app;
    MainState &v = me.vars;
    trap(me.program.services, &me, [&] {
        if (towns.isEmpty())
            return;
        // The practice list takes the place of the misses of a game just ended.
        recreateList(app.MissList);
        RecordSet &list = rs(app.MissList);
        for (const PracticeTown &town : towns) {
            list.addNew();
            list.setField(TownData::IdField, town.id);
            list.setField(TownData::NameField, town.name);
            list.update();
        }
        // The question panel as a game start lays it out.
        me.Label3->hide();
        me.lblLabels(2)->setText(QStringLiteral("市区町村名"));
        me.Frame2->move(me.Frame2->x(), Twips::toPx(330));
        me.Frame1->hide();
        me.Frame2->show();
        // The retry puts away the jets of a game before; from the start panel there are none.
        v.CurrentPlane = &me.scene.imgPlane;
        v.BurningPlane = &me.scene.imgFirePlane;
        startRetryGame(me, practiceCaption(app.Set));
    });
}
