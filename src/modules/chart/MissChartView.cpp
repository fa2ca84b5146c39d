#include "ui/MissChart.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

extern "C" Q_DECL_EXPORT QWidget *zunkeraMissChart(QWidget *parent)
{
    auto *view = new QChartView(new QChart(), parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->chart()->legend()->hide();
    view->chart()->setTitle(QStringLiteral("通常ゲーム 1回ごとの間違い"));
    return view;
}

extern "C" Q_DECL_EXPORT void zunkeraShowMisses(QWidget *chartView, const QList<int> &misses)
{
    QChart *chart = static_cast<QChartView *>(chartView)->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);

    auto *series = new QLineSeries;
    int most = 0;
    for (int i = 0; i < misses.size(); ++i) {
        series->append(i + 1, misses[i]);
        most = std::max(most, misses[i]);
    }
    series->setPointsVisible(misses.size() <= 100);
    chart->addSeries(series);

    auto *x = new QValueAxis;
    x->setTitleText(QStringLiteral("ゲーム（古い順）"));
    x->setLabelFormat(QStringLiteral("%d"));
    x->setRange(1, std::max<qsizetype>(2, misses.size()));
    auto *y = new QValueAxis;
    y->setTitleText(QStringLiteral("間違い"));
    y->setLabelFormat(QStringLiteral("%d"));
    y->setRange(0, std::max(1, most));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}
