/*
 * Places town labels in the map's coordinate space. The constructor flattens each town's path into
 * polygons, keeping every edge, the total area, the box of the largest piece and an anchor found
 * by scanning lines through that piece. place serves towns by decreasing area. It first tries a
 * box wholly inside the town, found by intersecting the inside spans at three heights. It then
 * tries boxes at growing gaps around the main piece, each checked against bounds, frames, boxes
 * already taken and every anchor. A town that fits nowhere stays Hidden.
 */
#include "learn/LabelPlacement.h"

#include <algorithm>
#include <cmath>

namespace Learn {

namespace {

using Span = std::pair<double, double>;

double polygonArea(const QPolygonF &polygon)
{
    // Shoelace sum, twice the signed area; abs drops the winding direction. Unit square
    // (0,0),(1,0),(1,1),(0,1): terms 0,1,1,0, twice = 2, area 1.
    double twice = 0;
    for (int i = 0, n = int(polygon.size()); i < n; ++i) {
        const QPointF &p = polygon[i];
        const QPointF &q = polygon[(i + 1) % n];
        twice += p.x() * q.y() - q.x() * p.y();
    }
    return std::abs(twice) / 2;
}

// Where a line crosses the edges, taken in pairs (even-odd, as the atlas
// fills its shapes). The half-open test counts a vertex on the line once.
template <typename Edges, typename Along, typename Across>
QVector<Span> crossings(const Edges &edges, double at, Along along, Across across)
{
    QVector<double> xs;
    // along and across pick the axis: (x, y) scans the horizontal line y = at, (y, x) the vertical
    // line x = at. An edge with both ends on one side, including one lying on the line, adds no
    // crossing.
    for (const auto &e : edges) {
        const double a = across(e.a), b = across(e.b);
        if ((a <= at) == (b <= at))
            continue;
        const double t = (at - a) / (b - a);
        xs.append(along(e.a) + t * (along(e.b) - along(e.a)));
    }
    std::sort(xs.begin(), xs.end());
    QVector<Span> spans;
    // Sorted crossings pair into inside spans; an odd last crossing has no partner and is dropped.
    for (int i = 0; i + 1 < xs.size(); i += 2)
        spans.append({xs[i], xs[i + 1]});
    return spans;
}

QVector<Span> intersect(const QVector<Span> &a, const QVector<Span> &b)
{
    QVector<Span> out;
    int i = 0, j = 0;
    // Both lists are sorted and disjoint; whichever span ends first cannot meet later spans of the
    // other list, so it advances. a = {(0,4),(6,9)}, b = {(2,7)} gives (2,4) and (6,7).
    while (i < a.size() && j < b.size()) {
        const double l = std::max(a[i].first, b[j].first);
        const double r = std::min(a[i].second, b[j].second);
        if (l < r)
            out.append({l, r});
        if (a[i].second < b[j].second)
            ++i;
        else
            ++j;
    }
    return out;
}

double x(const QPointF &p)
{
    return p.x();
}

double y(const QPointF &p)
{
    return p.y();
}

bool clearOf(const QRectF &box, const QVector<QRectF> &taken)
{
    for (const QRectF &other : taken)
        if (box.intersects(other))
            return false;
    return true;
}

} // namespace

LabelPlacer::LabelPlacer(const QVector<QPainterPath> &areas)
{
    m_towns.reserve(areas.size());
    for (const QPainterPath &area : areas) {
        Town town;
        town.area = area;
        town.bounds = area.boundingRect();
        // Starting below zero lets a lone zero-area piece still become main.
        double biggest = -1;
        QPolygonF main;
        for (const QPolygonF &polygon : area.toSubpathPolygons()) {
            for (int i = 0, n = int(polygon.size()); i < n; ++i)
                town.edges.append({polygon[i], polygon[(i + 1) % n]});
            const double size = polygonArea(polygon);
            town.size += size;
            if (size > biggest) {
                biggest = size;
                main = polygon;
            }
        }
        town.main = main.boundingRect();
        m_towns.append(town);
        // The anchor needs the stored edges and main box, so it is worked out last.
        m_towns.last().anchor = centreOf(m_towns.last());
    }
}

QPointF LabelPlacer::anchor(int town) const
{
    // An index out of range gives a null point rather than failing.
    return town >= 0 && town < m_towns.size() ? m_towns[town].anchor : QPointF();
}

QRectF LabelPlacer::mainPiece(int town) const
{
    return town >= 0 && town < m_towns.size() ? m_towns[town].main : QRectF();
}

QVector<Span> LabelPlacer::spans(const Town &town, double at)
{
    return crossings(town.edges, at, x, y);
}

// The middle of the roomiest place of the largest piece, rooms being judged
// wider than tall, as a label is.
QPointF LabelPlacer::centreOf(const Town &town)
{
    const QRectF &main = town.main;
    // With no edges or an empty main box, the whole area's box centre is used.
    if (town.edges.isEmpty() || main.isEmpty())
        return town.bounds.center();
    constexpr int Rows = 24;
    double best = -1;
    QPointF chosen = main.center();
    for (int row = 0; row < Rows; ++row) {
        const double at = main.top() + main.height() * (row + 0.5) / Rows;
        for (const Span &span : spans(town, at)) {
            const double mid = (span.first + span.second) / 2;
            if (mid < main.left() || mid > main.right())
                continue;
            for (const Span &column : crossings(town.edges, mid, y, x)) {
                if (column.first > at || column.second < at)
                    continue;
                // A row span must be 2.5 times wider than the column is tall to count in full.
                // Span 10 wide, column 3 tall: min(4, 3) = 3.
                const double room = std::min((span.second - span.first) / 2.5, column.second - column.first);
                // Near-equal rooms: the one nearer the middle of the piece.
                const double score =
                    room - 1e-3 * std::hypot(mid - main.center().x(), at - main.center().y());
                if (score > best) {
                    best = score;
                    // The point is the span's middle across and the column's middle down, not the
                    // scan row.
                    chosen = QPointF(mid, (column.first + column.second) / 2);
                }
            }
        }
    }
    return chosen;
}

// The box inside the town nearest its anchor, if one fits.
std::optional<QRectF> LabelPlacer::insideBox(const Town &town, const QSizeF &size) const
{
    const double w = size.width(), h = size.height();
    const QRectF &b = town.bounds;
    if (b.width() < w || b.height() < h || town.edges.isEmpty())
        return std::nullopt;
    const double room = b.height() - h;
    // Rows are at least a third of the label height apart, or 1/40 of the spare height when that
    // is larger. edge keeps the top and bottom scan lines just inside the box.
    const double step = std::max(h / 3, room / 40);
    const double edge = h * 0.02;
    struct Candidate
    {
        double distance;
        QRectF box;
    };
    QVector<Candidate> candidates;
    for (double top = b.top(); top <= b.bottom() - h; top += step) {
        // Only the stretch inside the town at the top, middle and bottom lines alike can hold the
        // box.
        QVector<Span> free = intersect(spans(town, top + edge), spans(town, top + h / 2));
        free = intersect(free, spans(town, top + h - edge));
        for (const Span &s : std::as_const(free)) {
            if (s.second - s.first < w)
                continue;
            // The anchor's x is clamped so the box stays in the span: span (10,50), w 20, anchor x
            // 5 gives cx 20.
            const double cx = std::clamp(town.anchor.x(), s.first + w / 2, s.second - w / 2);
            const QRectF box(cx - w / 2, top, w, h);
            candidates.append(
                {std::hypot(box.center().x() - town.anchor.x(), box.center().y() - town.anchor.y()), box});
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate &a, const Candidate &c) { return a.distance < c.distance; });
    // The rows miss a spike of coast between them; the shape itself has the last word.
    const int tries = std::min<int>(24, int(candidates.size()));
    for (int i = 0; i < tries; ++i)
        if (town.area.contains(candidates[i].box))
            return candidates[i].box;
    return std::nullopt;
}

QVector<LabelPlace> LabelPlacer::place(const QVector<QSizeF> &sizes, const QVector<QRectF> &obstacles,
                                       const QRectF &bounds, double reach,
                                       const QVector<QRectF> &frames) const
{
    QVector<LabelPlace> places(m_towns.size());
    QVector<int> order;
    for (int i = 0; i < m_towns.size(); ++i) {
        places[i].anchor = m_towns[i].anchor;
        // Towns beyond sizes or with an empty size are never ordered, so they keep Hidden with
        // only their anchor set.
        if (i < sizes.size() && !sizes[i].isEmpty())
            order.append(i);
    }
    // Large towns choose first: theirs are the labels that show the map's shape.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return m_towns[a].size > m_towns[b].size; });
    // Obstacles seed the taken boxes, so no label, inside or outside, covers them.
    QVector<QRectF> taken = obstacles;
    QVector<int> outside;
    for (int i : std::as_const(order)) {
        const std::optional<QRectF> box = insideBox(m_towns[i], sizes[i]);
        if (box && bounds.contains(*box) && clearOf(*box, taken)) {
            places[i].kind = LabelPlace::Inside;
            places[i].box = *box;
            taken.append(*box);
        } else {
            outside.append(i);
        }
    }
    // Beside the town, never over another town's anchor, so that no label
    // hides a town that has none of its own yet.
    // Inside the anchor's frame, or clear of every frame when it is in none.
    const auto sameSide = [&](const QRectF &box, const QPointF &anchor) {
        // The first frame holding the anchor decides; a frame earlier in the list that the box
        // touches rejects it first.
        for (const QRectF &frame : frames) {
            if (frame.contains(anchor))
                return frame.contains(box);
            if (frame.intersects(box))
                return false;
        }
        return true;
    };
    const auto coversAnchor = [&](const QRectF &box) {
        for (const Town &town : m_towns)
            if (box.contains(town.anchor))
                return true;
        return false;
    };
    for (int i : std::as_const(outside)) {
        const Town &town = m_towns[i];
        const QSizeF size = sizes[i];
        const double w = size.width(), h = size.height();
        const QRectF core = town.main;
        const QPointF a = town.anchor;
        bool placed = false;
        // Gaps are multiples of the label height and stop once past reach. With h 10 and reach 25,
        // gaps 2, 6, 12 and 20 are tried, then 30 ends the search. The first candidate passing
        // every check wins, in the order written.
        for (double f : {0.2, 0.6, 1.2, 2.0, 3.0, 4.5, 6.5, 9.0}) {
            const double gap = f * h;
            if (gap > reach)
                break;
            const QRectF candidates[] = {
                QRectF(core.right() + gap, a.y() - h / 2, w, h),        // right
                QRectF(core.left() - gap - w, a.y() - h / 2, w, h),     // left
                QRectF(a.x() - w / 2, core.top() - gap - h, w, h),      // above
                QRectF(a.x() - w / 2, core.bottom() + gap, w, h),       // below
                QRectF(core.right() + gap, core.top() - gap - h, w, h), // the corners
                QRectF(core.left() - gap - w, core.top() - gap - h, w, h),
                QRectF(core.right() + gap, core.bottom() + gap, w, h),
                QRectF(core.left() - gap - w, core.bottom() + gap, w, h),
            };
            for (const QRectF &box : candidates) {
                if (bounds.contains(box) && sameSide(box, a) && clearOf(box, taken) && !coversAnchor(box)) {
                    places[i].kind = LabelPlace::Outside;
                    places[i].box = box;
                    taken.append(box);
                    placed = true;
                    break;
                }
            }
            if (placed)
                break;
        }
    }
    return places;
}

} // namespace Learn
