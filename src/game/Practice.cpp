#include "game/Practice.h"

#include "app/Program.h"
#include "app/Trap.h"
#include "data/RecordSet.h"
#include "data/TownData.h"
#include "game/RetryMisses.h"
#include "record/LogParser.h"
#include "ui/FrmMain.h"
#include "ui/Twips.h"

#include <QFrame>
#include <QLabel>

QString practiceCaption(const QuestionSet &set)
{
    return set.isSpecified() ? PracticeCaption
                             : QStringLiteral("  ") + set.captionPrefix() + PracticeCaption.trimmed();
}

QString reviewCaption(const QuestionSet &set)
{
    return QStringLiteral("  ") + set.title() + QChar(0x3000) + QStringLiteral("今日の復習");
}

QString perfectGameName(const QString &caption, bool retryMode)
{
    switch (Record::kindOfCaption(caption, !retryMode)) {
    case Record::GameKind::Practice:
        return PracticeCaption.trimmed();
    case Record::GameKind::Review:
        return QStringLiteral("今日の復習");
    default:
        return QString();
    }
}

void startPractice(FrmMain &me, const QList<PracticeTown> &towns)
{
    startPractice(me, towns, practiceCaption(me.program.app.Set));
}

void startPractice(FrmMain &me, const QList<PracticeTown> &towns, const QString &caption)
{
    AppState &app = me.program.app;
    MainState &v = me.vars;
    trap(me.program.services, &me, [&] {
        if (towns.isEmpty())
            return;
        // Before any game the town table was never opened, yet the question map marks it
        // open, and quitting or モード変更 would then close or move an unopened table.
        if (!app.TableOpen) {
            rsOPEN(app, me.program.services, &me);
            if (!app.TableOpen)
                return;
        }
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
        startRetryGame(me, caption);
    });
}
