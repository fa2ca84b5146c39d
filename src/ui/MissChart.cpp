/*
 * Draws a line chart of the misses of each game by hand. setGames stores the games and works out
 * the label steps of both axes and the rounded top of the miss axis. layout() rebuilds every
 * rectangle and axis range from the widget's size and font on each call, and painting, tool tips
 * and the public accessors all share that one computation. Data points map linearly into the plot.
 * Above a fixed number of games the marks and antialiasing are dropped, and the line is drawn as
 * one filled band per pixel column.
 */
#include "ui/MissChart.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace MissChart {

namespace {

// Games and misses are counted: the axes label whole numbers only, never
// more of them than fit.
constexpr int GameLabels = 10;
constexpr int MissLabels = 6;
// Up to and including this many games, each game gets a mark and the line is antialiased.
constexpr int MarkedGames = 1000;
// Length of the axis ticks in pixels; Gap is the spacing between titles, labels and the plot.
constexpr double Tick = 4;
constexpr double Gap = 4;
const QMargins Margins(6, 2, 6, 2);

const QColor Background(Qt::white);
const QColor Ink(0x40, 0x40, 0x44);
const QColor AxisLine(0x8c, 0x8c, 0x8c);
const QColor GridLine(0xe2, 0xe2, 0xe2);
const QColor Series(0x20, 0x9f, 0xdf);

// The smallest step of 1, 2 or 5 times a power of ten that labels 0 to span
// with at most labels numbers.
int wholeStep(int span, int labels)
{
    // Tries 1, 2, 5, 10, 20, 50 and so on. For a span of 37 and 6 labels: a step of 1 needs 38
    // labels, 2 needs 19, 5 needs 8, and 10 needs 4, so the result is 10. A span of 0 returns 1 at
    // once.
    for (int power = 1;; power *= 10) {
        for (int factor : {1, 2, 5}) {
            const int step = factor * power;
            if (span / step + 1 <= labels)
                return step;
        }
    }
}

QList<int> ticks(double min, double max, int anchor, int step)
{
    QList<int> out;
    // Counts up from the anchor and keeps only the values at or above min; the 1e-9 tolerance
    // keeps a label lying exactly on a bound. For min -0.5, max 12.5, anchor 1 and step 2 the
    // labels are 1, 3, 5, 7, 9 and 11.
    for (int at = anchor; at <= max + 1e-9; at += step) {
        if (at >= min - 1e-9)
            out << at;
    }
    return out;
}

// The day of a game's date and time.
QString dayOf(const QString &when)
{
    // The text before the first space; a string without a space is returned whole.
    return when.section(QLatin1Char(' '), 0, 0);
}

QFont titleFont(const QFont &font)
{
    QFont title = font;
    title.setBold(true);
    title.setPointSizeF(font.pointSizeF() * 1.1);
    return title;
}

} // namespace

struct View::Layout
{
    QRectF plot;
    Axis x, y;
    // Each as wide as its text: wider than the chart, it is cut.
    QRectF titleRect, xTitleRect, yTitleRect;
    // Top edge of the game-number labels, just below the ticks.
    double xLabelsTop = 0;
    double yLabelsRight = 0;
};

View::View(QWidget *parent)
    : QWidget(parent)
{
    // Opaque because paintEvent fills the whole widget with the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void View::setGames(const QList<Game> &games)
{
    m_games = games;
    int most = 0;
    for (const Game &game : games)
        most = std::max(most, game.misses);
    // Game numbers run from 1 to the count, so the span is count minus one: 25 games give a span
    // of 24 and a step of 5, for 5 labels.
    m_gameStep = wholeStep(std::max(0, int(games.size()) - 1), GameLabels);
    m_missStep = wholeStep(std::max(1, most), MissLabels);
    // Rounds the most misses up to a whole step. With 7 misses the step is 2 and the top is 8.
    // Zero misses are treated as 1, so the axis never has zero height.
    m_top = (std::max(1, most) + m_missStep - 1) / m_missStep * m_missStep;
    m_days.clear();
    if (!games.isEmpty()) {
        const QString first = dayOf(games.first().when), last = dayOf(games.last().when);
        // Games played on a single day show that day; otherwise the first and last days as a
        // range.
        m_days = first == last ? first : first + QStringLiteral(" 〜 ") + last;
    }
    update();
}

QString View::title() const
{
    return QStringLiteral("通常ゲーム 1回ごとの間違い（少ないほど良い）");
}

QList<QPointF> View::points() const
{
    QList<QPointF> out;
    out.reserve(m_games.size());
    for (int i = 0; i < m_games.size(); ++i)
        out.append(QPointF(i + 1, m_games[i].misses));
    return out;
}

bool View::marked() const
{
    return m_games.size() <= MarkedGames;
}

View::Layout View::layout() const
{
    Layout out;
    const QRectF area = QRectF(rect()).marginsRemoved(Margins);
    const QFontMetricsF metrics(font()), titleMetrics(titleFont(font()));
    const double titleWidth = titleMetrics.horizontalAdvance(title());
    out.titleRect = QRectF(area.center().x() - titleWidth / 2, area.top(), titleWidth, titleMetrics.height());
    // Without games only the title is laid out, and the plot stays empty.
    if (m_games.isEmpty())
        return out;

    const int count = int(m_games.size());
    const double labelWidth = metrics.horizontalAdvance(QString::number(m_top));
    const double line = metrics.height();
    // Room for half a label above the top one and beside the last game's.
    const double left = area.left() + line + Gap + labelWidth + Tick + 1;
    // Leaves half the width of the last game number, so that label, centred on the right end,
    // still fits.
    const double right = area.right() - metrics.horizontalAdvance(QString::number(count)) / 2 - 1;
    const double top = out.titleRect.bottom() + Gap + line / 2;
    const double bottom = area.bottom() - line - Gap - line - Tick;
    // The max calls keep the plot from being inverted in a small widget; it then collapses to zero
    // width or height instead.
    out.plot = QRectF(QPointF(left, top), QPointF(std::max(left, right), std::max(top, bottom)));
    const QRectF &plot = out.plot;

    // Room for half a mark and a little at every end of the plot, however
    // large or small it is drawn: the first and last marks, a game without
    // a miss and the most missed stay whole.
    const double pad = MarkSize / 2.0 + 2;
    // Converts pad pixels into game numbers. With 1001 games on a plot 400 pixels wide, pad 6.5
    // gives 6.5 * 1000 / 387 = 16.8, so the axis runs from -15.8 to 1017.8. With 11 games the
    // result is 0.17, and the 0.5 floor wins.
    const double across =
        plot.width() > 4 * pad ? pad * std::max(1, count - 1) / (plot.width() - 2 * pad) : 0;
    // The same for misses. A top of 8 on a plot 150 pixels high gives 0.38, which beats 4 % of 8
    // (0.32). Plots no larger than four pads fall back to the fixed margins.
    const double up = plot.height() > 4 * pad ? pad * m_top / (plot.height() - 2 * pad) : 0;
    out.x.min = 1 - std::max(0.5, across);
    out.x.max = count + std::max(0.5, across);
    out.y.min = -std::max(0.04 * m_top, up);
    out.y.max = m_top + std::max(0.04 * m_top, up);
    // Game labels start at game 1, and miss labels start at 0.
    out.x.labels = ticks(out.x.min, out.x.max, 1, m_gameStep);
    out.y.labels = ticks(out.y.min, out.y.max, 0, m_missStep);

    // The days the games were played, where the axis has room for them.
    out.x.title = QStringLiteral("ゲーム（古い順）");
    const QString dated = out.x.title + QLatin1Char(' ') + m_days;
    // The dates are added only when the whole title still fits the plot's width.
    if (!m_days.isEmpty() && metrics.horizontalAdvance(dated) <= plot.width())
        out.x.title = dated;
    // Short: a vertical title longer than the plot would be cut.
    out.y.title = QStringLiteral("ミスの数");

    out.xLabelsTop = plot.bottom() + Tick;
    const double xTitleWidth = metrics.horizontalAdvance(out.x.title);
    out.xTitleRect = QRectF(plot.center().x() - xTitleWidth / 2, area.bottom() - line, xTitleWidth, line);
    out.yLabelsRight = plot.left() - Tick - 1;
    const double yTitleWidth = metrics.horizontalAdvance(out.y.title);
    // Tall and narrow: one line wide and as high as the text is long, centred on the plot.
    // paintEvent rotates the text into it.
    out.yTitleRect = QRectF(area.left(), plot.center().y() - yTitleWidth / 2, line, yTitleWidth);
    return out;
}

QRectF View::plotArea() const
{
    return layout().plot;
}

Axis View::xAxis() const
{
    return layout().x;
}

Axis View::yAxis() const
{
    return layout().y;
}

namespace {

QPointF place(const QRectF &plot, const Axis &x, const Axis &y, const QPointF &point)
{
    // Linear in both axes, with y flipped because screen y grows downwards.
    return QPointF(plot.left() + (point.x() - x.min) / (x.max - x.min) * plot.width(),
                   plot.bottom() - (point.y() - y.min) / (y.max - y.min) * plot.height());
}

} // namespace

QPointF View::position(const QPointF &point) const
{
    // Each accessor recomputes the whole layout for the present size.
    const Layout at = layout();
    return place(at.plot, at.x, at.y, point);
}

QList<std::pair<QString, QRectF>> View::texts() const
{
    const Layout at = layout();
    QList<std::pair<QString, QRectF>> out{{title(), at.titleRect}};
    if (m_games.isEmpty())
        return out;
    out.append({at.x.title, at.xTitleRect});
    out.append({at.y.title, at.yTitleRect});
    return out;
}

QString View::toolTipAt(const QPointF &at) const
{
    if (m_games.isEmpty())
        return QString();
    const Layout layout = this->layout();
    // Guards the division below when the widget is too small to have a plot.
    if (layout.plot.width() <= 0)
        return QString();
    // Inverts the x mapping only. The three game numbers nearest that value (for example 4, 5 and
    // 6 for 4.6) are then checked by true distance to their marks.
    const double value =
        layout.x.min + (at.x() - layout.plot.left()) / layout.plot.width() * (layout.x.max - layout.x.min);
    const int count = int(m_games.size());
    int nearest = 0;
    // A mark counts within MarkSize + 2 pixels. Using <= lets a later mark at equal distance win.
    double distance = MarkSize + 2;
    for (int number = qRound(value) - 1; number <= qRound(value) + 1; ++number) {
        if (number < 1 || number > count)
            continue;
        const QPointF mark =
            place(layout.plot, layout.x, layout.y, QPointF(number, m_games[number - 1].misses));
        const double d = std::hypot(mark.x() - at.x(), mark.y() - at.y());
        if (d <= distance) {
            distance = d;
            nearest = number;
        }
    }
    if (nearest == 0)
        return QString();
    const Game &game = m_games[nearest - 1];
    return QStringLiteral("%1ゲーム目　%2\n間違い %3").arg(nearest).arg(game.when).arg(game.misses);
}

QSize View::sizeHint() const
{
    return QSize(400, 200);
}

bool View::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // The event is always consumed, so the widget's own tool tip never shows, and any tip
        // shown earlier is hidden when no mark is near.
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

// A line through thousands of games, stroked as one path, took a second to
// fill; the band it sweeps through in each pixel column looks the same.
static void drawSweep(QPainter &painter, const QPolygonF &line, qreal width, const QColor &colour)
{
    if (line.isEmpty())
        return;
    // Consecutive points are grouped by the pixel column they fall in. Each group is filled from
    // the previous column to its own column plus one, spanning its lowest and highest y and the
    // previous group's last y, widened by half the line width. Points at (10.2, 50) and (10.7,
    // 60), then (11.3, 55), give x 10 to 11 with y 49 to 61, then x 10 to 12 with y 54 to 61.
    int lastColumn = int(std::floor(line[0].x()));
    qreal lastY = line[0].y();
    for (qsizetype from = 0; from < line.size();) {
        const int column = int(std::floor(line[from].x()));
        qreal low = lastY;
        qreal high = lastY;
        qsizetype to = from;
        for (; to < line.size() && int(std::floor(line[to].x())) == column; ++to) {
            low = std::min(low, line[to].y());
            high = std::max(high, line[to].y());
        }
        painter.fillRect(QRectF(QPointF(lastColumn, low - width / 2), QPointF(column + 1, high + width / 2)),
                         colour);
        lastColumn = column;
        lastY = line[to - 1].y();
        from = to;
    }
}

void View::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Background);
    const Layout at = layout();

    painter.setPen(Ink);
    painter.setFont(titleFont(font()));
    painter.drawText(at.titleRect, Qt::AlignCenter, title());
    // A collapsed plot draws nothing beyond the title.
    if (m_games.isEmpty() || at.plot.isEmpty())
        return;
    painter.setFont(font());
    const double line = QFontMetricsF(font()).height();

    for (int label : at.y.labels) {
        // Only the y of the placed point is used; x.min merely fills the argument.
        const double y = place(at.plot, at.x, at.y, QPointF(at.x.min, label)).y();
        painter.setPen(GridLine);
        painter.drawLine(QPointF(at.plot.left(), y), QPointF(at.plot.right(), y));
        painter.setPen(AxisLine);
        painter.drawLine(QPointF(at.plot.left() - Tick, y), QPointF(at.plot.left(), y));
        painter.setPen(Ink);
        // Right-aligned in a box ending Tick + 1 pixels left of the plot, the same place as
        // yLabelsRight.
        painter.drawText(QRectF(at.plot.left() - 200, y - line / 2, 200 - Tick - 1, line),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(label));
    }
    for (int label : at.x.labels) {
        const double x = place(at.plot, at.x, at.y, QPointF(label, at.y.min)).x();
        painter.setPen(GridLine);
        painter.drawLine(QPointF(x, at.plot.top()), QPointF(x, at.plot.bottom()));
        painter.setPen(AxisLine);
        painter.drawLine(QPointF(x, at.plot.bottom()), QPointF(x, at.plot.bottom() + Tick));
        painter.setPen(Ink);
        painter.drawText(QRectF(x - 100, at.xLabelsTop, 200, line), Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(label));
    }
    painter.setPen(AxisLine);
    painter.drawLine(at.plot.bottomLeft(), at.plot.bottomRight());
    painter.drawLine(at.plot.bottomLeft(), at.plot.topLeft());

    painter.setPen(Ink);
    painter.drawText(at.xTitleRect, Qt::AlignCenter, at.x.title);
    painter.save();
    // Turned to read upwards beside the axis.
    painter.translate(at.yTitleRect.center());
    painter.rotate(-90);
    // Width and height are swapped because the painter has been rotated about the title
    // rectangle's centre.
    painter.drawText(QRectF(-at.yTitleRect.height() / 2, -at.yTitleRect.width() / 2, at.yTitleRect.height(),
                            at.yTitleRect.width()),
                     Qt::AlignCenter, at.y.title);
    painter.restore();

    // Thousands of marks only slow the window down: the line alone then, and
    // without smoothing.
    painter.setRenderHint(QPainter::Antialiasing, marked());
    // Marks at the plot's edges stay whole, while drawing further out is cut off.
    painter.setClipRect(at.plot.adjusted(-MarkSize, -MarkSize, MarkSize, MarkSize));
    QPolygonF polyline;
    polyline.reserve(m_games.size());
    for (const QPointF &point : points())
        polyline.append(place(at.plot, at.x, at.y, point));
    if (marked()) {
        painter.setPen(QPen(Series, 2));
        painter.drawPolyline(polyline);
    } else {
        drawSweep(painter, polyline, 2, Series);
    }
    if (marked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Series);
        for (const QPointF &mark : polyline)
            painter.drawEllipse(mark, MarkSize / 2.0, MarkSize / 2.0);
    }
}

QWidget *create(QWidget *parent)
{
    return new View(parent);
}

void show(QWidget *chart, const QList<Game> &games)
{
    // The widget must be one made by create, since it is cast to View unchecked.
    static_cast<View *>(chart)->setGames(games);
}

} // namespace MissChart
