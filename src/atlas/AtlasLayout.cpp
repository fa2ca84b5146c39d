#include "atlas/Atlas.h"
#include "atlas/AtlasFile.h"
#include "atlas/AtlasInsets.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace Atlas {

namespace {

constexpr double MarkerSize = 11.0;
constexpr double MinGap = 13.0;
// Placing aims a little wider than the least gap allowed.
constexpr double WantedGap = 14.0;
// A marker centre keeps this far from its municipality's edge, so that it is
// on its own land whatever the drawing rounds.
constexpr double MinClearance = 1.0;
// A frame's border line and a little air around it.
constexpr double FrameMargin = 1.5;
constexpr double Unit = 10000.0; // coordinates per degree
constexpr double Padding = 8.0;  // inside a frame, round its land
constexpr double KmPerDegree = 111.32;
// Names and scale figures: the picture draws them in this pixel size.
constexpr double TextSize = 12.0;
constexpr double NoteBand = TextSize + 10;
const QRectF PictureRect(0, 0, PictureSize, PictureSize);
const QRectF VisibleRect(0, 0, PictureSize, VisibleHeight);

using FRing = QVector<QPointF>;

struct GeoRect
{
    double west = std::numeric_limits<double>::max(), south = west;
    double east = -west, north = -west;
    bool isEmpty() const { return west > east; }
    void add(double x, double y)
    {
        west = std::min(west, x);
        east = std::max(east, x);
        south = std::min(south, y);
        north = std::max(north, y);
    }
    void add(const GeoRect &o)
    {
        if (!o.isEmpty()) {
            add(o.west, o.south);
            add(o.east, o.north);
        }
    }
    bool intersects(const GeoRect &o) const
    {
        return !isEmpty() && !o.isEmpty() && west <= o.east && o.west <= east && south <= o.north &&
               o.south <= north;
    }
};

GeoRect boundsOf(const Ring &ring)
{
    GeoRect r;
    for (const QPoint &p : ring)
        r.add(p.x(), p.y());
    return r;
}

GeoRect fromDegrees(const GeoBox &b)
{
    GeoRect r;
    r.add(b.west * Unit, b.south * Unit);
    r.add(b.east * Unit, b.north * Unit);
    return r;
}

double ringArea(const Ring &ring)
{
    double a = 0;
    for (int i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        a += double(ring[j].x()) * ring[i].y() - double(ring[i].x()) * ring[j].y();
    return std::abs(a) / 2;
}

// Equirectangular with the scale of the centre's latitude.
struct Projection
{
    double lon0 = 0, lat0 = 0, cosLat = 1, scale = 1;
    QPointF centre;

    QPointF operator()(double x, double y) const
    {
        return centre + QPointF((x - lon0) * cosLat * scale, -(y - lat0) * scale);
    }
    GeoRect view(const QRectF &r) const
    {
        GeoRect g;
        g.add(lon0 + (r.left() - centre.x()) / (cosLat * scale), lat0 - (r.top() - centre.y()) / scale);
        g.add(lon0 + (r.right() - centre.x()) / (cosLat * scale), lat0 - (r.bottom() - centre.y()) / scale);
        return g;
    }
};

Projection fit(const GeoRect &g, const QRectF &target)
{
    Projection p;
    p.lon0 = (g.west + g.east) / 2;
    p.lat0 = (g.south + g.north) / 2;
    p.cosLat = std::cos(p.lat0 / Unit * M_PI / 180.0);
    const double w = std::max(1.0, (g.east - g.west) * p.cosLat);
    const double h = std::max(1.0, g.north - g.south);
    p.scale = std::min(target.width() / w, target.height() / h);
    p.centre = target.center();
    return p;
}

// Sutherland-Hodgman against one side of a rectangle at a time: a ring
// clipped to a convex window stays one ring, which is all we need.
template <typename Inside, typename Cross> FRing clipSide(const FRing &in, Inside inside, Cross cross)
{
    FRing out;
    if (in.isEmpty())
        return out;
    out.reserve(in.size() + 4);
    QPointF prev = in.last();
    bool prevIn = inside(prev);
    for (const QPointF &p : in) {
        const bool pIn = inside(p);
        if (pIn != prevIn)
            out.append(cross(prev, p));
        if (pIn)
            out.append(p);
        prev = p;
        prevIn = pIn;
    }
    return out;
}

FRing clipRing(const FRing &ring, const QRectF &r)
{
    const auto atX = [](QPointF a, QPointF b, double x) {
        return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
    };
    const auto atY = [](QPointF a, QPointF b, double y) {
        return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
    };
    FRing out = clipSide(
        ring, [&](QPointF p) { return p.x() >= r.left(); },
        [&](QPointF a, QPointF b) { return atX(a, b, r.left()); });
    out = clipSide(
        out, [&](QPointF p) { return p.x() <= r.right(); },
        [&](QPointF a, QPointF b) { return atX(a, b, r.right()); });
    out = clipSide(
        out, [&](QPointF p) { return p.y() >= r.top(); },
        [&](QPointF a, QPointF b) { return atY(a, b, r.top()); });
    out = clipSide(
        out, [&](QPointF p) { return p.y() <= r.bottom(); },
        [&](QPointF a, QPointF b) { return atY(a, b, r.bottom()); });
    return out;
}

QRectF boundsOf(const FRing &ring)
{
    double l = ring[0].x(), r = l, t = ring[0].y(), b = t;
    for (const QPointF &p : ring) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    return QRectF(QPointF(l, t), QPointF(r, b));
}

// Even-odd over all rings: holes and separate pieces alike.
bool inside(const QVector<FRing> &rings, QPointF p)
{
    bool in = false;
    for (const FRing &ring : rings)
        for (int i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const QPointF &a = ring[i], &b = ring[j];
            if ((a.y() > p.y()) != (b.y() > p.y()) &&
                p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
                in = !in;
        }
    return in;
}

// Whether a ring reaches into a rectangle: a point of it inside, or the
// rectangle inside it. Rings are dense enough for an edge to cross a corner
// of a frame only with a point of it inside.
bool overlaps(const FRing &ring, const QRectF &bounds, const QRectF &rect)
{
    if (!bounds.intersects(rect))
        return false;
    for (const QPointF &p : ring)
        if (rect.contains(p))
            return true;
    const QVector<FRing> one = {ring};
    return inside(one, rect.topLeft()) || inside(one, rect.bottomRight()) || inside(one, rect.topRight()) ||
           inside(one, rect.bottomLeft());
}

double distanceToEdges(const QVector<FRing> &rings, QPointF p, double enough)
{
    double best = enough * enough;
    for (const FRing &ring : rings)
        for (int i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const QPointF a = ring[j], d = ring[i] - a;
            const double len2 = d.x() * d.x() + d.y() * d.y();
            double t = len2 > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            const QPointF q = a + t * d - p;
            best = std::min(best, q.x() * q.x() + q.y() * q.y());
        }
    return std::sqrt(best);
}

// Full-width text at the picture's size; what the drawing font measures
// narrower is centred in the box.
double textWidth(const QString &text)
{
    double width = 0;
    for (const QChar c : text)
        width += c.unicode() < 0x80 ? TextSize * 0.6 : TextSize;
    return width;
}

double pxPerKm(const Projection &p)
{
    return p.scale * Unit / KmPerDegree;
}

// An inset this much larger or smaller than the main map shows a scale bar.
bool ownScale(double scale, double main)
{
    return std::abs(scale / main - 1) > 0.1;
}

// The longest round length a scale bar of at most 50 pixels shows.
int scaleBarKm(double pxPerKm)
{
    int best = 1;
    for (int km : {1, 2, 5, 10, 20, 50, 100, 200})
        if (km * pxPerKm <= 50)
            best = km;
    return best;
}

QString scaleFigure(int km)
{
    return QStringLiteral("%1 km").arg(km);
}

double scaleBarWidth(double pxPerKm)
{
    const int km = scaleBarKm(pxPerKm);
    return std::ceil(std::max(km * pxPerKm, textWidth(scaleFigure(km))) + 6);
}

struct PanelRun
{
    QRectF clip;
    bool framed = false;
    bool zoom = false;
    Projection projection;
    GeoRect view;
    QSet<int> towns; // an inset's: the only ones it draws
};

// One town as drawn in one panel.
struct Drawn
{
    int panel = 0;
    QVector<FRing> rings;
    QRectF bounds;
};

struct Candidate
{
    QPointF at;
    double clearance;
};

class Builder
{
  public:
    Builder(const SetInfo &set, const SetPlan &plan, QVector<TownRecord> towns, QVector<Shape> shapes)
        : m_set(set)
        , m_plan(plan)
        , m_towns(std::move(towns))
        , m_shapes(std::move(shapes))
    {
    }

    bool build(AtlasFile &file, Layout &out, QString *error);

  private:
    bool placePanels(QString *error);
    QVector<FRing> project(const Polygon &polygon, const PanelRun &panel, QRectF *bounds,
                           const QRectF *whole = nullptr) const;
    QVector<FRing> projectTown(int town, int panel, QRectF *bounds) const;
    double landIn(int panel, const QRectF &box) const;
    QRectF freeCorner(int panel, QSizeF size, const QVector<QRectF> &taken) const;
    void placeNotes(Layout &out);
    QPainterPath pathOf(const QVector<FRing> &rings, int panel, const QRectF &bounds) const;
    bool addNeighbours(AtlasFile &file, Layout &out, QString *error);
    bool valid(int town, QPointF at, double *clearance) const;
    const QVector<Candidate> &candidates(int town);
    bool placeMarkers(Layout &out, QString *error);
    void colour(Layout &out) const;

    SetInfo m_set;
    SetPlan m_plan;
    QVector<TownRecord> m_towns;
    QVector<Shape> m_shapes;
    QVector<PanelRun> m_panels;      // the main map first
    GeoRect m_mainBox;               // what the main map was fitted to
    QVector<QRectF> m_notes;         // names, letters and scale bars: no marker under them
    QVector<QRectF> m_sources;       // the parts of the main map that zooms magnify
    QVector<int> m_markerPanel;      // per town
    QVector<bool> m_inInset;         // per town: shown aside, not on the main map
    QVector<QVector<Drawn>> m_drawn; // per town
    QVector<QPointF> m_place;        // per town: the marker place as projected
    QVector<QPointF> m_marker;       // per town: the marker centre
    QHash<int, QVector<Candidate>> m_candidates;
};

bool Builder::placePanels(QString *error)
{
    const int n = m_towns.size();
    QHash<QString, int> byName;
    for (int i = 0; i < n; ++i)
        byName.insert(m_towns[i].town.name, i);
    m_markerPanel = QVector<int>(n, 0);
    m_inInset = QVector<bool>(n, false);
    QVector<GeoRect> boxes(m_plan.panels.size());
    QVector<QSet<int>> listed(m_plan.panels.size());
    for (int k = 0; k < m_plan.panels.size(); ++k) {
        const PanelPlan &ps = m_plan.panels[k];
        for (const QString &name : ps.towns) {
            const int i = byName.value(name, -1);
            if (i < 0) {
                *error = QStringLiteral("%1の地図データに%2がありません。").arg(m_set.title, name);
                return false;
            }
            if (m_markerPanel[i] == 0)
                m_markerPanel[i] = k + 1;
            m_inInset[i] = m_inInset[i] || !ps.zoom;
            listed[k].insert(i);
            for (const Polygon &polygon : m_shapes[i])
                boxes[k].add(boundsOf(polygon[0]));
        }
        if (ps.box)
            boxes[k] = fromDegrees(*ps.box);
    }
    // The main map fits its towns, leaving out specks of land that lie far
    // out at sea, as the islands some coastal towns own.
    GeoRect main;
    for (int i = 0; i < n; ++i) {
        if (m_inInset[i])
            continue;
        double largest = 0;
        for (const Polygon &polygon : m_shapes[i])
            largest = std::max(largest, ringArea(polygon[0]));
        for (const Polygon &polygon : m_shapes[i])
            if (ringArea(polygon[0]) >= largest / 100)
                main.add(boundsOf(polygon[0]));
    }
    if (m_plan.mainBox)
        main = fromDegrees(*m_plan.mainBox);
    m_mainBox = main;
    if (main.isEmpty()) {
        *error = QStringLiteral("%1の地図データが壊れています。").arg(m_set.title);
        return false;
    }
    PanelRun mainRun;
    mainRun.clip = PictureRect;
    mainRun.projection = fit(main, m_plan.main);
    m_panels.append(mainRun);
    for (int k = 0; k < m_plan.panels.size(); ++k) {
        const PanelPlan &ps = m_plan.panels[k];
        PanelRun run;
        run.clip = ps.frame;
        run.framed = true;
        run.zoom = ps.zoom;
        run.towns = listed[k];
        // An inset's name has a band of sea of its own above the land, and so
        // has its scale bar: beside the name, or below the land where the
        // frame is too narrow for both.
        const double top = ps.zoom ? 0 : NoteBand;
        double bottom = 0, noteWidth = ps.zoom ? 0 : textWidth(ps.label) + 16;
        const auto fitted = [&](double bottom) {
            Projection p =
                fit(boxes[k], ps.frame.adjusted(Padding, Padding + top, -Padding, -Padding - bottom));
            if (ps.scale > 0)
                p.scale = std::min(p.scale, ps.scale * KmPerDegree / Unit);
            return p;
        };
        run.projection = fitted(0);
        if (!ps.zoom && ownScale(pxPerKm(run.projection), pxPerKm(mainRun.projection))) {
            const double both = noteWidth + scaleBarWidth(pxPerKm(run.projection)) + 4;
            if (both <= ps.frame.width()) {
                noteWidth = both;
            } else {
                bottom = NoteBand;
                run.projection = fitted(bottom);
            }
        }
        // The frame closes round what it shows, where the table left it room.
        const Projection &pr = run.projection;
        const QSizeF content(
            std::max((boxes[k].east - boxes[k].west) * pr.cosLat * pr.scale + 2 * Padding, noteWidth),
            (boxes[k].north - boxes[k].south) * pr.scale + 2 * Padding + top + bottom);
        run.clip = QRectF(QPointF(), content.boundedTo(ps.frame.size()));
        run.clip.moveCenter(ps.frame.center());
        run.clip.moveTop(run.projection.centre.y() - (run.clip.height() + top - bottom) / 2);
        run.clip = QRectF(std::round(run.clip.left()) + 0.5, std::round(run.clip.top()) + 0.5,
                          std::round(run.clip.width()), std::round(run.clip.height()));
        m_panels.append(run);
    }
    for (PanelRun &run : m_panels)
        run.view = run.projection.view(run.clip);
    // A town on two insets has its marker on the island of its marker place.
    for (int k = 1; k < m_panels.size(); ++k)
        for (const int i : std::as_const(m_panels[k].towns)) {
            const GeoRect &v = m_panels[k].view;
            const QPointF &at = m_towns[i].marker;
            if (m_panels[k].zoom)
                continue;
            if (at.x() >= v.west && at.x() <= v.east && at.y() >= v.south && at.y() <= v.north)
                m_markerPanel[i] = k;
        }
    // A marker is shown once: every town whose place lies in the part of the
    // main map that a zoom magnifies has its marker in the zoom, and the main
    // map keeps no marker there.
    const Projection &mainProjection = m_panels[0].projection;
    m_sources = QVector<QRectF>(m_panels.size());
    for (int k = 1; k < m_panels.size(); ++k) {
        if (!m_panels[k].zoom)
            continue;
        const GeoRect &g = m_panels[k].view;
        m_sources[k] = QRectF(mainProjection(g.west, g.north), mainProjection(g.east, g.south));
        for (int i = 0; i < n; ++i)
            if (m_markerPanel[i] == 0 &&
                m_sources[k].contains(mainProjection(m_towns[i].marker.x(), m_towns[i].marker.y())))
                m_markerPanel[i] = k;
    }
    return true;
}

// With whole, a piece of land that does not lie wholly inside it is left
// out rather than cut: an island is drawn whole or not at all.
QVector<FRing> Builder::project(const Polygon &polygon, const PanelRun &panel, QRectF *bounds,
                                const QRectF *whole) const
{
    QVector<FRing> rings;
    if (polygon.isEmpty() || !boundsOf(polygon[0]).intersects(panel.view))
        return rings;
    for (const Ring &ring : polygon) {
        if (ring.size() < 3)
            continue;
        FRing f;
        f.reserve(ring.size());
        for (const QPoint &p : ring)
            f.append(panel.projection(p.x(), p.y()));
        const QRectF b = boundsOf(f);
        if (whole && !whole->contains(b)) {
            if (rings.isEmpty())
                return rings; // the outline: the piece goes, holes and all
            continue;
        }
        if (!panel.clip.contains(b))
            f = clipRing(f, panel.clip);
        if (f.size() < 3)
            continue;
        *bounds |= boundsOf(f);
        rings.append(f);
    }
    return rings;
}

// What a panel shows of the land, less what the framed panels cover.
QPainterPath Builder::pathOf(const QVector<FRing> &rings, int panel, const QRectF &bounds) const
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const FRing &ring : rings) {
        path.addPolygon(QPolygonF(ring));
        path.closeSubpath();
    }
    if (panel == 0)
        for (int k = 1; k < m_panels.size(); ++k)
            if (bounds.intersects(m_panels[k].clip)) {
                QPainterPath frame;
                frame.addRect(m_panels[k].clip);
                path = path.subtracted(frame);
            }
    return path;
}

// One town in one panel. The main map leaves out specks far out at sea and
// every piece that an edge, the visible line or a frame would cut; an inset
// draws only its own towns, whole.
QVector<FRing> Builder::projectTown(int town, int panel, QRectF *bounds) const
{
    const PanelRun &run = m_panels[panel];
    QVector<FRing> rings;
    if (run.framed && !run.zoom && !run.towns.contains(town))
        return rings;
    if (run.zoom) {
        for (const Polygon &polygon : m_shapes[town])
            rings += project(polygon, run, bounds);
        return rings;
    }
    double largest = 0;
    for (const Polygon &polygon : m_shapes[town])
        largest = std::max(largest, ringArea(polygon[0]));
    const QRectF whole = panel == 0 ? VisibleRect.adjusted(1, 1, -1, -1) : run.clip.adjusted(3, 3, -3, -3);
    for (const Polygon &polygon : m_shapes[town]) {
        if (panel == 0 && ringArea(polygon[0]) < largest / 100 && !boundsOf(polygon[0]).intersects(m_mainBox))
            continue;
        QRectF b;
        const QVector<FRing> piece = project(polygon, run, &b, &whole);
        if (piece.isEmpty())
            continue;
        if (panel == 0) {
            bool underFrame = false;
            for (int k = 1; k < m_panels.size(); ++k)
                underFrame = underFrame || overlaps(piece[0], b, m_panels[k].clip.adjusted(-1, -1, 1, 1));
            if (underFrame)
                continue;
        }
        *bounds |= b;
        rings += piece;
    }
    return rings;
}

bool Builder::addNeighbours(AtlasFile &file, Layout &out, QString *error)
{
    // Hokkaido's regions lie on the whole island's outline, the rest of it grey.
    for (int p = 1; p <= 47; ++p) {
        if (p == m_set.prefecture && p != 1)
            continue;
        const QRect b = file.outlineBox(p);
        GeoRect box;
        box.add(b.left(), b.top());
        box.add(b.right(), b.bottom());
        bool seen = false;
        for (const PanelRun &run : m_panels)
            seen = seen || run.view.intersects(box);
        if (!seen)
            continue;
        const std::optional<Shape> outline = file.outline(p, error);
        if (!outline)
            return false;
        for (int k = 0; k < m_panels.size(); ++k) {
            QVector<FRing> rings;
            QRectF bounds;
            for (const Polygon &polygon : *outline)
                rings += project(polygon, m_panels[k], &bounds);
            if (!rings.isEmpty())
                out.neighbours.append(pathOf(rings, k, bounds));
        }
    }
    return true;
}

// The share of a box that shows the towns' land in a panel, sampled.
double Builder::landIn(int panel, const QRectF &box) const
{
    int land = 0, all = 0;
    for (double y = box.top() + 1.5; y < box.bottom(); y += 3)
        for (double x = box.left() + 1.5; x < box.right(); x += 3) {
            ++all;
            const QPointF p(x, y);
            bool hit = false;
            for (int i = 0; i < m_drawn.size() && !hit; ++i)
                for (const Drawn &d : m_drawn[i])
                    if (d.panel == panel && d.bounds.contains(p) && inside(d.rings, p)) {
                        hit = true;
                        break;
                    }
            land += hit ? 1 : 0;
        }
    return all ? double(land) / all : 0;
}

// Of a frame's corners and the middles of its top and bottom, the one whose
// box hides the least land; the top left first, where atlases name an inset.
QRectF Builder::freeCorner(int panel, QSizeF size, const QVector<QRectF> &taken) const
{
    const QRectF in = m_panels[panel].clip.adjusted(3, 3, -3, -3);
    size = size.boundedTo(in.size());
    const double w = size.width(), h = size.height();
    const double middle = in.center().x() - w / 2;
    const QPointF corners[] = {in.topLeft(),
                               QPointF(in.right() - w, in.top()),
                               QPointF(in.left(), in.bottom() - h),
                               QPointF(in.right() - w, in.bottom() - h),
                               QPointF(middle, in.top()),
                               QPointF(middle, in.bottom() - h)};
    QRectF best;
    double bestLand = 2;
    for (const QPointF &corner : corners) {
        const QRectF box(QPointF(std::round(corner.x()), std::round(corner.y())), size);
        bool free = true;
        for (const QRectF &t : taken)
            free = free && !box.intersects(t);
        const double land = free ? landIn(panel, box) : 2;
        if (land < bestLand - 0.02) {
            bestLand = land;
            best = box;
        }
    }
    return best;
}

// Every inset named, a zoom tied to its source by a letter on both, and a
// scale bar wherever an inset is drawn at a scale of its own; the markers then
// keep clear of them all.
void Builder::placeNotes(Layout &out)
{
    out.scale = pxPerKm(m_panels[0].projection);
    char letter = 'A';
    for (int k = 1; k < m_panels.size(); ++k) {
        const PanelRun &run = m_panels[k];
        const PanelPlan &plan = m_plan.panels[k - 1];
        Panel panel;
        panel.frame = run.clip;
        panel.framed = true;
        panel.zoom = run.zoom;
        panel.source = m_sources[k];
        panel.scale = pxPerKm(run.projection);
        QVector<QRectF> taken;
        if (run.zoom) {
            panel.letter = QString(QLatin1Char(letter++));
            panel.label = panel.letter + QLatin1Char(' ') + plan.label + QStringLiteral("（拡大）");
        } else {
            panel.label = plan.label;
        }
        if (!panel.label.isEmpty()) {
            panel.labelBox = freeCorner(k, QSizeF(textWidth(panel.label) + 8, TextSize + 5), taken);
            taken.append(panel.labelBox.adjusted(-2, -2, 2, 2));
        }
        if (!run.zoom && ownScale(panel.scale, out.scale)) {
            panel.scaleKm = scaleBarKm(panel.scale);
            panel.scaleBox = freeCorner(k, QSizeF(scaleBarWidth(panel.scale), TextSize + 9), taken);
        }
        if (run.zoom) {
            // Inside the source's corner where it has room, else beside it.
            const QRectF &src = panel.source;
            const double side = TextSize + 2;
            QVector<QPointF> corners;
            if (src.width() >= 3 * side && src.height() >= 3 * side)
                corners = {src.topLeft() + QPointF(2, 2), QPointF(src.right() - side - 2, src.top() + 2),
                           QPointF(src.left() + 2, src.bottom() - side - 2),
                           QPointF(src.right() - side - 2, src.bottom() - side - 2)};
            corners += {QPointF(src.left() - side - 2, src.top()),
                        QPointF(src.right() + 2, src.top()),
                        QPointF(src.left(), src.top() - side - 2),
                        QPointF(src.left(), src.bottom() + 2),
                        QPointF(src.left() - side - 2, src.bottom() - side),
                        QPointF(src.right() + 2, src.bottom() - side),
                        QPointF(src.right() - side, src.top() - side - 2),
                        QPointF(src.right() - side, src.bottom() + 2)};
            double bestLand = 2;
            for (const QPointF &corner : corners) {
                const QRectF box(QPointF(std::round(corner.x()), std::round(corner.y())), QSizeF(side, side));
                bool free = VisibleRect.adjusted(2, 2, -2, -2).contains(box);
                for (int j = 1; j < m_panels.size(); ++j)
                    free = free && !box.intersects(m_panels[j].clip.adjusted(-3, -3, 3, 3));
                for (const QRectF &note : m_notes)
                    free = free && !box.intersects(note);
                const double land = free ? landIn(0, box) : 2;
                if (land < bestLand - 0.02) {
                    bestLand = land;
                    panel.letterBox = box;
                }
            }
        }
        for (const QRectF &box : {panel.labelBox, panel.scaleBox, panel.letterBox})
            if (!box.isEmpty())
                m_notes.append(box.adjusted(-1, -1, 1, 1));
        out.panels.append(panel);
    }
}

bool Builder::valid(int town, QPointF at, double *clearance) const
{
    const QRectF box(at.x() - MarkerSize / 2, at.y() - MarkerSize / 2, MarkerSize, MarkerSize);
    if (!VisibleRect.adjusted(0.5, 0.5, -0.5, -0.5).contains(box))
        return false;
    for (const QRectF &note : m_notes)
        if (box.intersects(note))
            return false;
    const int panel = m_markerPanel[town];
    if (panel == 0) {
        for (int k = 1; k < m_panels.size(); ++k)
            if (box.intersects(
                    m_panels[k].clip.adjusted(-FrameMargin, -FrameMargin, FrameMargin, FrameMargin)) ||
                m_sources[k].contains(at))
                return false;
    } else if (!m_panels[panel]
                    .clip.adjusted(FrameMargin, FrameMargin, -FrameMargin, -FrameMargin)
                    .contains(box)) {
        return false;
    }
    for (const Drawn &d : m_drawn[town])
        if (d.panel == panel && d.bounds.contains(at) && inside(d.rings, at)) {
            *clearance = distanceToEdges(d.rings, at, MarkerSize);
            return *clearance >= MinClearance;
        }
    return false;
}

// Points inside the town as drawn in its marker's panel, on the half-pixel
// grid marker centres sit on.
const QVector<Candidate> &Builder::candidates(int town)
{
    auto found = m_candidates.find(town);
    if (found != m_candidates.end())
        return *found;
    QVector<Candidate> list;
    for (const Drawn &d : m_drawn[town]) {
        if (d.panel != m_markerPanel[town])
            continue;
        const QRectF b = d.bounds & VisibleRect;
        const double step = std::max(1.0, std::floor(std::sqrt(b.width() * b.height() / 900.0)));
        for (double y = std::floor(b.top()) + 0.5; y < b.bottom(); y += step)
            for (double x = std::floor(b.left()) + 0.5; x < b.right(); x += step) {
                double clearance = 0;
                if (valid(town, QPointF(x, y), &clearance))
                    list.append({QPointF(x, y), clearance});
            }
    }
    return *m_candidates.insert(town, list);
}

double nearest(const QVector<QPointF> &markers, int self, QPointF at)
{
    double best = std::numeric_limits<double>::max();
    for (int j = 0; j < markers.size(); ++j)
        if (j != self)
            best = std::min(best, std::hypot(markers[j].x() - at.x(), markers[j].y() - at.y()));
    return best;
}

bool Builder::placeMarkers(Layout &out, QString *error)
{
    const int n = m_towns.size();
    m_marker.resize(n);
    m_place.resize(n);
    QVector<bool> ok(n);
    for (int i = 0; i < n; ++i) {
        const PanelRun &run = m_panels[m_markerPanel[i]];
        const QPointF p = run.projection(m_towns[i].marker.x(), m_towns[i].marker.y());
        m_place[i] = QPointF(std::floor(p.x()) + 0.5, std::floor(p.y()) + 0.5);
        m_marker[i] = m_place[i];
        double clearance = 0;
        ok[i] = valid(i, m_marker[i], &clearance);
    }
    // Towns with the most room move first: small ones keep their place.
    const auto room = [&](int town) {
        double area = 0;
        for (const Drawn &d : m_drawn[town])
            if (d.panel == m_markerPanel[town])
                area += d.bounds.width() * d.bounds.height();
        return area;
    };
    std::vector<int> order(size_t(std::max(n, 0)));
    std::iota(order.begin(), order.end(), 0);
    for (int pass = 0; pass < 12; ++pass) {
        bool clean = true;
        for (int i : order) {
            if (ok[i] && nearest(m_marker, i, m_marker[i]) >= WantedGap)
                continue;
            clean = false;
            const QVector<Candidate> &list = candidates(i);
            if (list.isEmpty())
                continue;
            const Candidate *best = nullptr;
            double bestCost = std::numeric_limits<double>::max();
            for (const Candidate &c : list) {
                const double room = std::min(nearest(m_marker, i, c.at), 24.0);
                const QPointF off = c.at - m_place[i];
                // Room first; among enough room, near its place and well inside.
                const double cost = (room >= WantedGap ? 0 : 1000 * (WantedGap - room)) +
                                    std::hypot(off.x(), off.y()) * 0.2 -
                                    std::min(c.clearance, MarkerSize / 2);
                if (cost < bestCost) {
                    bestCost = cost;
                    best = &c;
                }
            }
            const double now = ok[i] ? nearest(m_marker, i, m_marker[i]) : -1;
            if (!ok[i] || nearest(m_marker, i, best->at) > now) {
                m_marker[i] = best->at;
                ok[i] = true;
            }
        }
        if (clean)
            break;
        if (pass == 0)
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return room(a) > room(b); });
    }
    for (int i = 0; i < n; ++i) {
        if (!ok[i] || nearest(m_marker, i, m_marker[i]) < MinGap) {
            *error = QStringLiteral("%1の地図に%2の印を置けません。").arg(m_set.title, m_towns[i].town.name);
            return false;
        }
        if (m_marker[i] != m_place[i])
            ++out.movedMarkers;
        const QPointF c = m_marker[i];
        out.markers.append(QRect(qRound((c.x() - MarkerSize / 2) * 15), qRound((c.y() - MarkerSize / 2) * 15),
                                 qRound(MarkerSize * 15), qRound(MarkerSize * 15)));
        out.markerFills.append(QColor(0x00, 0x00, 0xFF));
    }
    return true;
}

// Towns touching on the picture as drawn, whatever the data says: borders
// simplified apart by less than a pixel meet on the map.
QVector<QVector<int>> touching(const Layout &out, const QVector<TownRecord> &towns)
{
    const int n = towns.size();
    QVector<QSet<int>> sets(n);
    for (int i = 0; i < n; ++i)
        for (int j : towns[i].neighbours)
            if (j >= 0 && j < n && j != i) {
                sets[i].insert(j);
                sets[j].insert(i);
            }
    QImage image(PictureSize, PictureSize, QImage::Format_RGB32);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < n; ++i) {
            painter.setBrush(QColor::fromRgb(QRgb(0xFF000000u | quint32(i + 1))));
            painter.drawPath(out.shapes[i]);
        }
    }
    for (int y = 0; y < PictureSize; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const QRgb *below =
            y + 1 < PictureSize ? reinterpret_cast<const QRgb *>(image.constScanLine(y + 1)) : nullptr;
        for (int x = 0; x < PictureSize; ++x) {
            const int a = int(row[x] & 0xFFFFFF) - 1;
            if (a < 0)
                continue;
            for (const int b : {x + 1 < PictureSize ? int(row[x + 1] & 0xFFFFFF) - 1 : -1,
                                below ? int(below[x] & 0xFFFFFF) - 1 : -1})
                if (b >= 0 && b != a && b < n && a < n) {
                    sets[a].insert(b);
                    sets[b].insert(a);
                }
        }
    }
    QVector<QVector<int>> list(n);
    for (int i = 0; i < n; ++i)
        list[i] = QVector<int>(sets[i].begin(), sets[i].end());
    return list;
}

// Greedy colouring, most constrained town first (DSatur).
void Builder::colour(Layout &out) const
{
    const int n = m_towns.size();
    const int colours = palette().size();
    const QVector<QVector<int>> neighbours = touching(out, m_towns);
    out.fills = QVector<int>(n, -1);
    QVector<int> used(colours);
    for (int round = 0; round < n; ++round) {
        int pick = -1, pickSaturation = -1, pickDegree = -1;
        for (int i = 0; i < n; ++i) {
            if (out.fills[i] >= 0)
                continue;
            QVector<bool> used(colours);
            int saturation = 0;
            for (int j : neighbours[i])
                if (out.fills[j] >= 0 && !used[out.fills[j]]) {
                    used[out.fills[j]] = true;
                    ++saturation;
                }
            const int degree = neighbours[i].size();
            if (saturation > pickSaturation || (saturation == pickSaturation && degree > pickDegree)) {
                pick = i;
                pickSaturation = saturation;
                pickDegree = degree;
            }
        }
        QVector<int> count(colours);
        for (int j : neighbours[pick])
            if (out.fills[j] >= 0)
                ++count[out.fills[j]];
        // Of the colours its neighbours leave, the one used least so far, so
        // that the map shows the whole palette.
        int best = 0;
        for (int c = 1; c < colours; ++c)
            if (count[c] < count[best] || (count[c] == count[best] && used[c] < used[best]))
                best = c;
        out.fills[pick] = best;
        ++used[best];
    }
}

bool Builder::build(AtlasFile &file, Layout &out, QString *error)
{
    if (!placePanels(error))
        return false;
    const int n = m_towns.size();
    m_drawn.resize(n);
    out.shapes.resize(n);
    for (int i = 0; i < n; ++i) {
        QPainterPath all;
        all.setFillRule(Qt::OddEvenFill);
        for (int k = 0; k < m_panels.size(); ++k) {
            if (k == 0 && m_inInset[i])
                continue;
            Drawn d;
            d.panel = k;
            d.rings = projectTown(i, k, &d.bounds);
            if (d.rings.isEmpty())
                continue;
            all.addPath(pathOf(d.rings, k, d.bounds));
            m_drawn[i].append(d);
        }
        out.shapes[i] = all;
    }
    if (!addNeighbours(file, out, error))
        return false;
    placeNotes(out);
    if (!placeMarkers(out, error))
        return false;
    colour(out);
    return true;
}

// Hokkaido's regions by their subprefectures' names.
bool inSet(const TownRecord &r, const QStringList &subprefectures)
{
    if (subprefectures.isEmpty())
        return true;
    for (const QString &s : subprefectures)
        if (r.subprefecture.startsWith(s))
            return true;
    return false;
}

} // namespace

std::optional<QVector<Town>> towns(const QString &atlasFile, int prefecture, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    AtlasFile file;
    if (!file.open(atlasFile, error))
        return std::nullopt;
    const std::optional<QVector<TownRecord>> records = file.towns(prefecture, error);
    if (!records)
        return std::nullopt;
    QVector<Town> list;
    for (const TownRecord &r : *records)
        list.append(r.town);
    return list;
}

static std::optional<Layout> layoutSet(const QString &atlasFile, const SetInfo *set, QString *error);

std::optional<Layout> layout(const QString &atlasFile, const QString &setId, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const SetInfo *set = findSet(setId);
    if (!set) {
        *error = QStringLiteral("問題セット '%1' はありません。").arg(setId);
        return std::nullopt;
    }
    std::optional<Layout> out = layoutSet(atlasFile, set, error);
    // A neighbour's damaged outline is named too, but the player chose the set.
    if (!out && !error->contains(set->title))
        *error = QStringLiteral("%1の地図を表示できません。%2").arg(set->title, *error);
    return out;
}

static std::optional<Layout> layoutSet(const QString &atlasFile, const SetInfo *set, QString *error)
{
    AtlasFile file;
    if (!file.open(atlasFile, error))
        return std::nullopt;
    std::optional<QVector<TownRecord>> records = file.towns(set->prefecture, error);
    if (!records)
        return std::nullopt;
    std::optional<QVector<Shape>> shapes = file.shapes(set->prefecture, records->size(), error);
    if (!shapes)
        return std::nullopt;
    // A regional set renumbers its neighbours among its own towns.
    const QStringList subprefectures = hokkaidoSubprefectures(set->id);
    QVector<int> renumber(records->size(), -1);
    QVector<TownRecord> chosen;
    QVector<Shape> chosenShapes;
    for (int i = 0; i < records->size(); ++i)
        if (inSet((*records)[i], subprefectures)) {
            renumber[i] = chosen.size();
            chosen.append((*records)[i]);
            chosenShapes.append((*shapes)[i]);
        }
    for (TownRecord &r : chosen) {
        QVector<int> kept;
        for (int j : r.neighbours)
            if (renumber[j] >= 0)
                kept.append(renumber[j]);
        r.neighbours = kept;
    }
    if (chosen.isEmpty()) {
        *error = QStringLiteral("%1の地図データが壊れています。").arg(set->title);
        return std::nullopt;
    }
    Layout out;
    out.set = *set;
    for (const TownRecord &r : chosen)
        out.towns.append(r.town);
    Builder builder(*set, setPlan(set->id), chosen, chosenShapes);
    if (!builder.build(file, out, error))
        return std::nullopt;
    return out;
}

} // namespace Atlas
