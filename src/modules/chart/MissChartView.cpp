#include "ui/MissChart.h"

#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFontMetricsF>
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
constexpr int MarkSize = 9;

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

// The day of a game's date and time.
QString dayOf(const QString &when)
{
    return when.section(QLatin1Char(' '), 0, 0);
}

} // namespace

extern "C" Q_DECL_EXPORT QWidget *zunkeraMissChart(QWidget *parent)
{
    auto *view = new QChartView(new QChart(), parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->chart()->legend()->hide();
    // The window gives the chart what the map leaves: little room to waste.
    view->chart()->setMargins(QMargins(6, 2, 6, 2));
    view->chart()->setTitle(QStringLiteral("通常ゲーム 1回ごとの間違い（少ないほど良い）"));
    return view;
}

extern "C" Q_DECL_EXPORT void zunkeraShowMisses(QWidget *chartView, const QList<MissChart::Game> &games)
{
    QChart *chart = static_cast<QChartView *>(chartView)->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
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
    series->setMarkerSize(MarkSize);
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

    auto *x = new QValueAxis;
    labelWholeNumbers(x, 1, wholeStep(int(games.size()) - 1, GameLabels));
    auto *y = new QValueAxis;
    // Short: a vertical title longer than the plot is cut.
    y->setTitleText(QStringLiteral("ミスの数"));
    const int step = wholeStep(std::max(1, most), MissLabels);
    const int top = (std::max(1, most) + step - 1) / step * step;
    labelWholeNumbers(y, 0, step);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);

    const QString first = dayOf(games.first().when), last = dayOf(games.last().when);
    const QString days = first == last ? first : first + QStringLiteral(" 〜 ") + last;
    const int count = int(games.size());
    const auto fit = [chart, x, y, count, top, days](const QRectF &plot) {
        // Room for half a mark and a little at every end of the plot,
        // however large or small it is drawn: the first and last marks, a
        // game without a miss and the most missed stay whole.
        const double pad = MarkSize / 2.0 + 2;
        const double across =
            plot.width() > 4 * pad ? pad * std::max(1, count - 1) / (plot.width() - 2 * pad) : 0;
        const double up = plot.height() > 4 * pad ? pad * top / (plot.height() - 2 * pad) : 0;
        x->setRange(1 - std::max(0.5, across), count + std::max(0.5, across));
        y->setRange(-std::max(0.04 * top, up), top + std::max(0.04 * top, up));
        // The days the games were played, where the axis has room for them.
        const QString title = QStringLiteral("ゲーム（古い順）");
        const QString dated = title + QLatin1Char(' ') + days;
        const bool room =
            !days.isEmpty() && QFontMetricsF(x->titleFont()).horizontalAdvance(dated) <= plot.width();
        const QString wanted = room ? dated : title;
        if (x->titleText() != wanted)
            x->setTitleText(wanted);
    };
    fit(chart->plotArea());
    // After the layout, not inside it: the title changed here lays it out anew.
    QObject::connect(chart, &QChart::plotAreaChanged, y, fit, Qt::QueuedConnection);
}
