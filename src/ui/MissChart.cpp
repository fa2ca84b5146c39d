#include "ui/MissChart.h"

#include "app/Modules.h"

#include <QDebug>
#include <QLabel>

namespace MissChart {

namespace {

template <typename Function>
Function *chartEntry(const char *symbol)
{
    QString error;
    auto *function = Modules::entry<Function>(QStringLiteral("chart"), symbol, &error);
    if (!function)
        qWarning().noquote() << "No chart:" << error;
    return function;
}

} // namespace

QWidget *create(QWidget *parent)
{
    if (auto *chart = chartEntry<decltype(zunkeraMissChart)>("zunkeraMissChart"))
        return chart(parent);
    auto *missing = new QLabel(QStringLiteral("グラフを表示できません。"), parent);
    missing->setAlignment(Qt::AlignCenter);
    return missing;
}

void show(QWidget *chart, const QList<Game> &games)
{
    if (qobject_cast<QLabel *>(chart))
        return;
    if (auto *showMisses = chartEntry<decltype(zunkeraShowMisses)>("zunkeraShowMisses"))
        showMisses(chart, games);
}

} // namespace MissChart
