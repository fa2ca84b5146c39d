#pragma once

#include <QList>

class QWidget;

// The chart module's entry points. The chart library is large: it is loaded
// when the record window first opens, not at start.
extern "C" {
// A chart of the misses of each normal game, titled, axes captioned.
QWidget *zunkeraMissChart(QWidget *parent);
// Shows these misses, one per game in the order played.
void zunkeraShowMisses(QWidget *chart, const QList<int> &misses);
}

namespace MissChart {

// The chart from the module; without the module, a caption that says the
// chart cannot be shown.
QWidget *create(QWidget *parent);
void show(QWidget *chart, const QList<int> &misses);

} // namespace MissChart
