#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace MissChart {

// One normal game as the chart shows it.
struct Game
{
    int misses = 0;
    QString when; // its date (and time), for the point's tool tip
};

} // namespace MissChart

// The chart module's entry points. The chart library is large: it is loaded
// when the record window first opens, not at start.
extern "C" {
// A chart of the misses of each normal game, titled, axes captioned.
QWidget *zunkeraMissChart(QWidget *parent);
// Shows these games, in the order played.
void zunkeraShowMisses(QWidget *chart, const QList<MissChart::Game> &games);
}

namespace MissChart {

// The chart from the module; without the module, a caption that says the
// chart cannot be shown.
QWidget *create(QWidget *parent);
void show(QWidget *chart, const QList<Game> &games);

} // namespace MissChart
