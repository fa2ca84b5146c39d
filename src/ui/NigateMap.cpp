/*
 * Shows, in the record window, a circle for each town over the map, either a picture file or a map
 * drawn from a laid-out set, scaled to fit the widget. Circles are sized and coloured by their
 * miss counts, or, when states are shown, by each town's learning state. Marker positions come
 * from the scene in twips. An arrangement of the map rectangle and a legend box is cached per
 * widget size and is dropped by forgetArrangement whenever the legend or geometry could change.
 * The legend goes where it covers no marker, or into a strip below the map that heightForWidth
 * adds. Clicks and tool tips both find the nearest circle through townAt.
 */
#include "ui/NigateMap.h"

#include "atlas/Atlas.h"
#include "map/AtlasPicture.h"
#include "ui/Pictures.h"
#include "ui/Twips.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

// The part of the map the main window shows.
constexpr int MapWidth = 652;
// The map's size in its own pixels, at a scale of 1.
constexpr int MapHeight = 539;
// The size it opens at, and the smallest that still tells the circles apart.
constexpr double OpeningScale = 0.75;
// At this scale sizeHint is 489 pixels wide and minimumSizeHint 326.
constexpr double SmallestScale = 0.5;
constexpr double MinRadius = 3.5;
constexpr double MaxRadius = 13;
// One stacked legend row: the largest circle's diameter plus 2, that is 28 pixels.
constexpr int LegendRow = int(2 * MaxRadius) + 2;
constexpr double LegendMargin = 6;
const QColor Few(255, 210, 0);
const QColor Many(210, 0, 0);
constexpr double StateRadius = 7;
const QColor Unanswered(160, 160, 160, 140);

QColor stateColour(Learn::TownState state)
{
    // Unanswered, and any value not listed, falls through to the translucent grey.
    switch (state) {
    case Learn::TownState::Weak:
        return QColor(210, 0, 0, 210);
    case Learn::TownState::Today:
        return QColor(255, 150, 0, 210);
    case Learn::TownState::Waiting:
        return QColor(60, 130, 230, 210);
    case Learn::TownState::Learned:
        return QColor(30, 160, 60, 210);
    case Learn::TownState::Unanswered:
        break;
    }
    return Unanswered;
}

} // namespace

NigateMap::NigateMap(QWidget *parent)
    : QWidget(parent)
{
    // As tall as its width makes the picture: the space below is the chart's.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool NigateMap::hasHeightForWidth() const
{
    return true;
}

int NigateMap::heightForWidth(int width) const
{
    // Keeps the map's aspect: a width of 489 gives 489 * 539 / 652 = 404.25, rounded to 404.
    const int height = qRound(double(width) * MapHeight / MapWidth);
    // A map too small for the legend among its circles has it below.
    return legendOnMap(QRectF(0, 0, width, height), QSizeF(width, height)) ? height
                                                                           : height + legendStripHeight();
}

QSize NigateMap::sizeHint() const
{
    const int width = qRound(MapWidth * OpeningScale);
    return QSize(width, heightForWidth(width));
}

QSize NigateMap::minimumSizeHint() const
{
    const int width = qRound(MapWidth * SmallestScale);
    return QSize(width, heightForWidth(width));
}

double NigateMap::scale() const
{
    // The arranged map's width over its natural width: 489 pixels give 0.75.
    return mapRect().width() / MapWidth;
}

QRectF NigateMap::mapRect() const
{
    return arranged().map;
}

const NigateMap::Arrangement &NigateMap::arranged() const
{
    // The arrangement is recomputed only when the widget size differs from the size it was made
    // for.
    if (m_arrangedFor != size()) {
        m_arranged = arrange(size());
        m_arrangedFor = size();
    }
    return m_arranged;
}

namespace {

// The map as large as the room allows, centred in it.
QRectF fitted(const QSizeF &room)
{
    // The smaller of the two ratios fits both ways. For a room of 800 x 404 that is 0.75, so the
    // map is 489 x 404 and starts 155.5 pixels from the left.
    const double scale = std::min(room.width() / MapWidth, room.height() / MapHeight);
    const QSizeF size(MapWidth * scale, MapHeight * scale);
    return QRectF(QPointF((room.width() - size.width()) / 2, (room.height() - size.height()) / 2), size);
}

} // namespace

NigateMap::Arrangement NigateMap::arrange(const QSizeF &room) const
{
    const QRectF map = fitted(room);
    if (const std::optional<Legend> legend = legendOnMap(map, room))
        return {map, *legend};
    // In one line below the map, clear of the circles of its bottom edge.
    const QSizeF line = legendSize(true);
    // The map is refitted above the strip; the height is kept at least 1, so the fit never becomes
    // negative.
    const QRectF above = fitted(QSizeF(room.width(), std::max(1.0, room.height() - legendStripHeight())));
    // Placed MaxRadius + 6 pixels below the map, the same reach legendOnMap keeps clear around
    // every marker.
    return {above,
            {QRectF(QPointF(above.left() + LegendMargin, above.bottom() + MaxRadius + 6), line), true}};
}

int NigateMap::legendStripHeight() const
{
    // The strip holds the one-line legend, the gap below the map and a margin, rounded up to whole
    // pixels.
    return int(std::ceil(legendSize(true).height() + MaxRadius + 6 + LegendMargin));
}

void NigateMap::forgetArrangement()
{
    // An invalid size never equals the widget's, so the next arranged() call recomputes.
    // updateGeometry is needed because heightForWidth may now answer differently.
    m_arrangedFor = QSize();
    updateGeometry();
}

void NigateMap::LoadPicture(const QString &folder)
{
    // Without a map picture the circles still tell their story on white.
    const QString path = folder + QStringLiteral("/kestoraken.jpg");
    m_path = path;
    m_layout.reset();
    m_scene.useSpecifiedMarkers();
    // A missing or unreadable file leaves a null pixmap, and the map is then drawn on white.
    m_picture = QPixmap(path);
    m_sharp = QPixmap();
    // The double is loaded lazily by paintEvent, the first time the map is shown at more than its
    // natural size.
    m_sharpLoaded = false;
    forgetArrangement();
    update();
}

void NigateMap::showAtlasMap(std::shared_ptr<const Atlas::Layout> layout, AtlasDrawing draw)
{
    m_layout = std::move(layout);
    m_draw = draw;
    m_scene.useMarkers(m_layout->markers, m_layout->markerFills);
    m_path.clear();
    m_picture = QPixmap();
    m_sharp = QPixmap();
    // Marked as loaded so paintEvent never looks for a double file; a drawn map is redrawn at the
    // needed ratio instead.
    m_sharpLoaded = true;
    forgetArrangement();
    update();
}

void NigateMap::setTowns(const QList<Record::TownMisses> &towns)
{
    m_towns = towns;
    m_maxMisses = 0;
    for (const Record::TownMisses &town : towns)
        m_maxMisses = std::max(m_maxMisses, town.misses);
    // The legend's rows follow the most misses.
    forgetArrangement();
    update();
}

void NigateMap::setStates(const QHash<int, Learn::TownStatus> &states)
{
    m_states = states;
    update();
}

void NigateMap::setShowStates(bool on)
{
    // Setting the current mode again does nothing.
    if (on == m_showStates)
        return;
    m_showStates = on;
    forgetArrangement();
    update();
}

double NigateMap::townRadius(const Record::TownMisses &town) const
{
    if (!m_showStates)
        return radius(town.misses);
    // In state mode every answered town has the same radius, and an unanswered one gets a small
    // dot.
    return m_states.value(town.id).state == Learn::TownState::Unanswered ? 2.5 : StateRadius;
}

QColor NigateMap::townColour(const Record::TownMisses &town) const
{
    return m_showStates ? stateColour(m_states.value(town.id).state) : colour(town.misses);
}

void NigateMap::setSelectedTown(int id)
{
    if (id == m_selected)
        return;
    m_selected = id;
    update();
}

double NigateMap::radius(int misses) const
{
    // Zero misses, or no misses recorded at all, give a small dot of radius 2.5.
    if (misses <= 0 || m_maxMisses <= 0)
        return 2.5;
    // Area in proportion to the misses reads truer than the radius would.
    return MinRadius + (MaxRadius - MinRadius) * std::sqrt(double(misses) / m_maxMisses);
}

QColor NigateMap::colour(int misses) const
{
    if (misses <= 0 || m_maxMisses <= 0)
        return Unanswered;
    // t runs from 0 at one miss to 1 at the most. When the most is 1, t is 1, so the single level
    // shows as red. With a most of 5, 3 misses give t = 0.5, which is red 232.5 and green 105.
    const double t = m_maxMisses == 1 ? 1.0 : double(misses - 1) / (m_maxMisses - 1);
    return QColor::fromRgbF(Few.redF() + (Many.redF() - Few.redF()) * t,
                            Few.greenF() + (Many.greenF() - Few.greenF()) * t,
                            Few.blueF() + (Many.blueF() - Few.blueF()) * t, 0.8);
}

QPointF NigateMap::markerCentre(int id) const
{
    // Twips to map pixels at scale 1.
    return QRectF(m_scene.ShaAfurika(id).circle()).center() / Twips::PerPixel;
}

QRectF NigateMap::circle(int id) const
{
    // Ids outside 1 to markerCount give an empty rectangle.
    if (id < 1 || id > m_scene.markerCount())
        return QRectF();
    const QPointF centre = mapRect().topLeft() + markerCentre(id) * scale();
    // A town missing from the list is sized from a record carrying just its id. With duplicate
    // ids, the last matching record wins.
    Record::TownMisses shown;
    shown.id = id;
    for (const Record::TownMisses &town : m_towns) {
        if (town.id == id)
            shown = town;
    }
    const double r = townRadius(shown);
    return QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
}

int NigateMap::townAt(const QPointF &at) const
{
    // The nearest circle within reach; small circles get a finger's width.
    int best = 0;
    double bestDistance = 0;
    for (const Record::TownMisses &town : m_towns) {
        const QRectF c = circle(town.id);
        const QPointF d = at - c.center();
        const double distance = std::hypot(d.x(), d.y());
        // Within the circle's radius, or 6 pixels for smaller circles, the nearest circle wins. At
        // equal distance the first in the list is kept. Returns 0 when none is in reach.
        if (distance <= std::max(c.width() / 2, 6.0) && (!best || distance < bestDistance)) {
            best = town.id;
            bestDistance = distance;
        }
    }
    return best;
}

QString NigateMap::toolTipAt(const QPointF &at) const
{
    const int id = townAt(at);
    for (const Record::TownMisses &town : m_towns) {
        if (town.id == id && m_showStates)
            return QStringLiteral("%1: %2").arg(town.name, Learn::stateText(m_states.value(id)));
        if (town.id == id)
            return QStringLiteral("%1: %2").arg(town.name).arg(town.misses);
    }
    return QString();
}

bool NigateMap::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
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

void NigateMap::mousePressEvent(QMouseEvent *event)
{
    const int id = townAt(event->position());
    // Presses with other buttons, or away from any circle, go to the base class.
    if (id == 0 || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setSelectedTown(id);
    emit townClicked(id);
}

void NigateMap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF map = mapRect();
    painter.fillRect(map, Qt::white);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // A grown window draws the map beyond its own size, even on ordinary screens.
    const double shown = devicePixelRatioF() * scale();
    const bool sharper = shown > 1;
    // A drawn map is drawn for the size it is shown at, but never below its
    // own size: a painter draws no smaller, and the map would come out cut
    // off. Shown smaller, it is scaled down.
    const qreal ratio = std::max(1.0, std::ceil(shown * 4) / 4);
    // A drawn map is redrawn only when the needed ratio changes.
    if (m_layout && (m_picture.isNull() || m_picture.devicePixelRatio() != ratio))
        m_picture = QPixmap::fromImage(m_draw(*m_layout, ratio));
    if (sharper && !m_sharpLoaded && !m_picture.isNull()) {
        // Attempted once: the flag is set even when the load yields a null pixmap, so it is never
        // retried.
        m_sharp = loadDoublePicture(m_path, m_picture.toImage());
        m_sharpLoaded = true;
    }
    const QPixmap &picture = sharper && !m_sharp.isNull() ? m_sharp : m_picture;
    if (!picture.isNull()) {
        // Takes exactly the map's natural area in the picture's own pixels; anything beyond it is
        // cropped, and the rest is scaled into the map rectangle.
        const QRectF source(0, 0, MapWidth * picture.devicePixelRatio(),
                            MapHeight * picture.devicePixelRatio());
        painter.drawPixmap(map, picture, source);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Least missed first, so the big red circles lie on top.
    QList<Record::TownMisses> order = m_towns;
    // The sort is stable, so towns with equal misses keep their list order.
    std::stable_sort(
        order.begin(), order.end(),
        [](const Record::TownMisses &a, const Record::TownMisses &b) { return a.misses < b.misses; });
    for (const Record::TownMisses &town : order) {
        painter.setPen(QPen(QColor(80, 80, 80), 1));
        painter.setBrush(townColour(town));
        painter.drawEllipse(circle(town.id));
    }
    if (m_selected) {
        painter.setPen(QPen(QColor(0, 90, 255), 3));
        painter.setBrush(Qt::NoBrush);
        // The selection ring is drawn 4 pixels outside the circle.
        painter.drawEllipse(circle(m_selected).adjusted(-4, -4, 4, 4));
    }
    drawLegend(painter);
}

QList<NigateMap::LegendEntry> NigateMap::legendEntries() const
{
    QList<LegendEntry> entries;
    if (m_showStates) {
        // Four rows; unanswered towns have no row.
        for (Learn::TownState state : {Learn::TownState::Weak, Learn::TownState::Today,
                                       Learn::TownState::Waiting, Learn::TownState::Learned}) {
            Learn::TownStatus status;
            status.state = state;
            const QString text =
                state == Learn::TownState::Waiting ? QStringLiteral("復習まで") : Learn::stateText(status);
            entries.append({StateRadius, stateColour(state), text});
        }
        return entries;
    }
    QList<int> samples;
    if (m_maxMisses > 0) {
        // A most of 1 gives one sample, 2 gives 1 and 2, and 7 gives 1, 4 and 7. Without misses
        // there are no rows.
        samples << 1;
        if (m_maxMisses > 2)
            samples << (m_maxMisses + 1) / 2;
        if (m_maxMisses > 1)
            samples << m_maxMisses;
    }
    for (int misses : samples)
        entries.append({radius(misses), colour(misses), QStringLiteral("%1回").arg(misses)});
    return entries;
}

QString NigateMap::legendTitle() const
{
    if (m_showStates)
        return QStringLiteral("覚え具合");
    return m_maxMisses > 0 ? QStringLiteral("間違い回数") : QStringLiteral("間違いなし");
}

QSizeF NigateMap::legendSize(bool across) const
{
    const QFontMetrics metrics(font());
    const QList<LegendEntry> entries = legendEntries();
    const int title = metrics.horizontalAdvance(legendTitle());
    if (!across) {
        // At least as wide as a three-digit count, so the box does not change width as the counts
        // grow.
        int widest = metrics.horizontalAdvance(QStringLiteral("999回"));
        for (const LegendEntry &entry : entries)
            widest = std::max(widest, metrics.horizontalAdvance(entry.text));
        const int label = int(2 * MaxRadius) + 8 + widest;
        // Title line, 8 pixels of spacing, then one LegendRow per entry.
        return QSizeF(std::max(title, label) + 12, metrics.height() + 8 + LegendRow * entries.size());
    }
    double width = 12 + title;
    for (const LegendEntry &entry : entries)
        width += 10 + 2 * entry.radius + 4 + metrics.horizontalAdvance(entry.text);
    // One row high, as tall as the larger of a text line and the largest circle, plus 8.
    return QSizeF(width, std::max<double>(metrics.height(), 2 * MaxRadius) + 8);
}

std::optional<NigateMap::Legend> NigateMap::legendOnMap(const QRectF &map, const QSizeF &room) const
{
    // Kept off every circle, whatever its size or selection: over sea or the
    // neighbours' land, or beside the map, in the same place for every player.
    QList<QRectF> circles;
    const double scale = map.width() / MapWidth;
    for (int id = 1; id <= m_scene.markerCount(); ++id) {
        const QPointF c = map.topLeft() + markerCentre(id) * scale;
        // Each marker is reserved at the largest radius plus 6, so the placement does not follow
        // the actual circle sizes.
        const double r = MaxRadius + 6;
        circles << QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r);
    }
    const auto clear = [&](const QRectF &box) {
        for (const QRectF &c : std::as_const(circles))
            if (box.intersects(c))
                return false;
        return true;
    };
    // Where the map is small for its circles, one line takes less room.
    for (bool across : {false, true}) {
        const QSizeF size = legendSize(across);
        // The range of top-left corners that keeps the legend inside the map with a margin on
        // every side.
        const QRectF inside = map.adjusted(LegendMargin, LegendMargin, -LegendMargin - size.width(),
                                           -LegendMargin - size.height());
        // The corners first, then along the edges, then beside the map where
        // the widget is wider or taller than the map.
        QList<QPointF> places = {inside.bottomLeft(), inside.bottomRight(), inside.topLeft(),
                                 inside.topRight()};
        const int steps = 8;
        // Seven evenly spaced places along each edge, after the four corners.
        for (int i = 1; i < steps; ++i) {
            const double x = inside.left() + inside.width() * i / steps;
            const double y = inside.bottom() - inside.height() * i / steps;
            places << QPointF(x, inside.bottom()) << QPointF(x, inside.top()) << QPointF(inside.left(), y)
                   << QPointF(inside.right(), y);
        }
        // Beside the map, level with the bottom row, only where the room leaves space on that
        // side.
        if (map.left() - size.width() - LegendMargin >= 0)
            places << QPointF(map.left() - size.width() - LegendMargin, inside.bottom());
        if (map.right() + size.width() + LegendMargin <= room.width())
            places << QPointF(map.right() + LegendMargin, inside.bottom());
        for (const QPointF &place : std::as_const(places)) {
            const QRectF box(place, size);
            if (clear(box))
                return Legend{box, across};
        }
    }
    // No clear place: arrange puts the legend in the strip below, and heightForWidth has counted
    // that strip.
    return std::nullopt;
}

QRectF NigateMap::legendRect() const
{
    return arranged().legend.box;
}

void NigateMap::drawLegend(QPainter &painter) const
{
    const QFontMetrics metrics(font());
    const Legend &legend = arranged().legend;
    const QRectF box = legend.box;
    painter.setPen(QColor(120, 120, 120));
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRect(box);
    painter.setPen(Qt::black);
    painter.drawText(box.adjusted(6, 4, 0, 0),
                     legend.across ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignTop,
                     legendTitle());
    // Laid out across, the entries start 10 pixels after the title.
    double x = box.left() + 6 + (legend.across ? metrics.horizontalAdvance(legendTitle()) + 10 : 0);
    // Stacked, the first row's centre lies MaxRadius below the title line.
    double y = legend.across ? box.center().y() : box.top() + 4 + metrics.height() + 4 + MaxRadius;
    for (const LegendEntry &entry : legendEntries()) {
        const double r = entry.radius;
        // Stacked circles are centred in a column MaxRadius wide, so circles of different sizes
        // line up.
        const QPointF centre(legend.across ? x + r : x + MaxRadius, y);
        painter.setPen(QPen(QColor(80, 80, 80), 1));
        painter.setBrush(entry.colour);
        painter.drawEllipse(centre, r, r);
        painter.setPen(Qt::black);
        const QString &text = entry.text;
        const double textLeft = legend.across ? centre.x() + r + 4 : centre.x() + MaxRadius + 6;
        // The baseline is set half an ascent below the row's centre, so the text sits level with
        // the circle.
        painter.drawText(QPointF(textLeft, y + metrics.ascent() / 2.0 - 1), text);
        if (legend.across)
            x = textLeft + metrics.horizontalAdvance(text) + 10;
        else
            y += LegendRow;
    }
}
