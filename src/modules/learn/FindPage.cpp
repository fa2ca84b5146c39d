/*
 * Runs the find mode: the question names a town with its reading, and each click on the unlabelled
 * map is judged against it. A right click fills the town green; a wrong one flashes the clicked
 * town's name, and the asked town is filled red and blinked only once the session reports it
 * missed.
 */
#include "modules/learn/FindPage.h"

#include "modules/learn/TownMap.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
const QColor RightFill(150, 215, 150);
const QColor MissFill(240, 150, 150);
} // namespace

FindPage::FindPage(LearnHost &host, std::shared_ptr<const Atlas::Layout> layout, QWidget *parent)
    : RoundPage(host, std::move(layout), Learn::Mode::Find, parent)
{
    lblQuestion = new QLabel(this);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    QFont big = lblQuestion->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblQuestion->setFont(big);
    questionArea()->addWidget(lblQuestion);
    connect(map, &TownMap::townClicked, this, &FindPage::clicked);
}

void FindPage::ask(int town)
{
    lblQuestion->setText(QStringLiteral("%1（%2）はどこ？").arg(townName(town), townReading(town)));
}

void FindPage::clicked(int town)
{
    const int asked = currentTown();
    // Clicks while no question is open, or off every town, are ignored.
    if (asked < 0 || town < 0)
        return;
    if (town == asked) {
        judge(true, townName(town));
        map->setTownFill(town, RightFill);
    } else {
        // The wrong town says its name, so that the mistake teaches.
        map->flashTown(town, townName(town));
        // Any outcome but Missed leaves tries, so the same question stays open.
        if (judge(false, townName(town)) != Learn::Session::Outcome::Missed)
            return;
        map->setTownFill(asked, MissFill);
        map->blinkTown(asked);
    }
    advance();
    if (currentTown() < 0)
        lblQuestion->clear();
}
