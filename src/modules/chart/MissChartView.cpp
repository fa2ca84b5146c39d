#include "ui/MissChart.h"

#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QLineSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>

namespace {

// Games and misses are counted: the axes label whole numbers only, never
// more of them than fit.
constexpr int GameLabels = 10;
constexpr int MissLabels = 6;
constexpr int MarkedGames = 1000;

// The smallest step of 1, 2 or 5 times a power of ten that labels 0 to span
// with at most labels numbers.
int wholeStep(int span, int labels)
{
    for (int power = 1;; power *= 10) {
        for (int factor : {1, 2, 5}) {
            const int step = factor * power;
            if (span / step + 1 <= labels)
                return step;
        }
    }
}

void labelWholeNumbers(QValueAxis *axis, int anchor, int step)
{
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(anchor);
    axis->setTickInterval(step);
    axis->setMinorTickCount(0);
}

QString pointText(const QList<MissChart::Game> &games, const QPointF &point)
{
    const int number = qRound(point.x());
    if (number < 1 || number > games.size())
        return QString();
    const MissChart::Game &game = games[number - 1];
    return QStringLiteral("%1ゲーム目　%2\n間違い %3").arg(number).arg(game.when).arg(game.misses);
}

} // namespace

extern "C" Q_DECL_EXPORT QWidget *zunkeraMissChart(QWidget *parent)
{
    auto *view = new QChartView(new QChart(), parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->chart()->legend()->hide();
    view->chart()->setTitle(QStringLiteral("通常ゲーム 1回ごとの間違い"));
    return view;
}

extern "C" Q_DECL_EXPORT void zunkeraShowMisses(QWidget *chartView, const QList<MissChart::Game> &games)
{
    QChart *chart = static_cast<QChartView *>(chartView)->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    if (games.isEmpty())
        return;

    auto *series = new QLineSeries;
    int most = 0;
    for (int i = 0; i < games.size(); ++i) {
        series->append(i + 1, games[i].misses);
        most = std::max(most, games[i].misses);
    }
    // Every game a mark of its own, one game alone too. Where there are more
    // games than room to tell their marks apart, the line alone, and not
    // smoothed: thousands of marks and a smoothed line of thousands of points
    // only slow the window down.
    const bool marked = games.size() <= MarkedGames;
    series->setPointsVisible(marked);
    static_cast<QChartView *>(chartView)->setRenderHint(QPainter::Antialiasing, marked);
    series->setMarkerSize(9);
    chart->addSeries(series);
    // In the colour the chart's theme gave it.
    QPen pen = series->pen();
    pen.setWidth(2);
    series->setPen(pen);
    QObject::connect(series, &QLineSeries::hovered, chartView,
                     [games, chartView](const QPointF &point, bool on) {
                         const QString text = on ? pointText(games, point) : QString();
                         if (text.isEmpty())
                             QToolTip::hideText();
                         else
                             QToolTip::showText(QCursor::pos(), text, chartView);
                     });

    // Half a step of room at either end keeps the first and last marks whole.
    auto *x = new QValueAxis;
    x->setTitleText(QStringLiteral("ゲーム（古い順）"));
    labelWholeNumbers(x, 1, wholeStep(int(games.size()) - 1, GameLabels));
    x->setRange(0.5, games.size() + 0.5);
    auto *y = new QValueAxis;
    y->setTitleText(QStringLiteral("ミスの数（少ないほど良い）"));
    const int step = wholeStep(std::max(1, most), MissLabels);
    const int top = (std::max(1, most) + step - 1) / step * step;
    labelWholeNumbers(y, 0, step);
    // A game without a miss lies on the axis; its mark shows whole just above it.
    y->setRange(-0.04 * top, top * 1.04);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}
