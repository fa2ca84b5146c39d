/*
 * Draws the towns of a layout with their neighbours, inset frames, notes and labels, and lets the
 * player pan and zoom with drag, wheel, pinch and keys. A view is a scale and an offset: a widget
 * point is the picture point times m_scale plus m_offset, and toWidget/toPicture convert both
 * ways. The parts that change only with zoom, fills or labels are drawn once into 256-pixel tiles
 * of the scaled map and kept in m_tiles. ensureScaled and ensureLabels rebuild their caches when
 * the scale moves, and fills and labels drop the tiles they touch. Selection, flash and blink are
 * painted over the tiles on every paint. setAtlasLayout comes first; without a layout only sea is
 * painted.
 */
#include "modules/learn/TownMap.h"

#include "map/AtlasPicture.h"

#include <QApplication>
#include <QGestureEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

using namespace AtlasColours;

// Selection and the two animation fills are painted as overlays above the tiles, while Leader goes
// into the tiles with the outside labels.
const QColor Selection(0x00, 0x5A, 0xFF);
const QColor FlashFill(0xFF, 0x70, 0x50);
const QColor BlinkFill(0xE0, 0x20, 0x20);
const QColor Leader(0x44, 0x44, 0x44);

// In widget pixels when fitting; ensureLabels also widens the label bounds by it, and there it
// counts in picture pixels.
constexpr double Margin = 8;       // around the whole set when it is fitted
// Both limits are multiples of fitZoom: with a fitted zoom of 2 the scale stays between 1 and 80.
constexpr double MinZoom = 0.5;    // of the fitted zoom
constexpr double MaxZoom = 40;     // of the fitted zoom
// One wheel notch is 120 angle units, so two notches zoom by 1.25 squared, 1.5625; the zoom keys
// use a single step.
constexpr double WheelStep = 1.25; // per notch
constexpr int NamePixels = 12;     // label text, whatever the zoom
constexpr int ReadingPixels = 10;
constexpr double LabelPadding = 1;   // around a label's text
constexpr double LineHeight = 1.2;   // of the font's pixel size
// ensureLabels divides it by the scale so the reach stays fixed on screen: at scale 3 it is 20
// picture pixels.
constexpr double LeaderReach = 60;   // widget pixels an outside label may stand off its town
// centreOn uses the smaller of this and a third of the widget's shorter side.
constexpr double ShownTownSide = 48; // the least a centred town is shown at
constexpr int AnimationTick = 50;
// Each zoomBy restarts the single-shot timer; until it fires, paintEvent draws the view directly
// instead of building tiles.
constexpr int ZoomSettles = 200; // ms without a zoom step
// A phase is elapsed time divided by the period; even phases draw, so with 250 the flash is on for
// 0–249 ms, off for 250–499 ms, and so on.
constexpr int FlashPeriod = 250; // on, then off
constexpr int BlinkPeriod = 300;

// Only the pixel size and weight are set, so label text keeps one size on screen at any zoom.
QFont labelFont(int pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

// True only while a town is set, the clock has started and less than msecs has passed; tick then
// sets town back to -1.
bool TownMap::Animation::on() const
{
    return town >= 0 && clock.isValid() && clock.elapsed() < msecs;
}

TownMap::TownMap(QWidget *parent)
    : QWidget(parent)
{
    // Mouse tracking gives hover without a pressed button, strong focus lets the keys pan and
    // zoom, and the opaque flag holds because paintEvent covers its rect with sea or tiles.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    grabGesture(Qt::PinchGesture);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Kept in the top right corner by resizeEvent; it takes no focus, so the arrow keys stay with
    // the map.
    m_fitButton = new QToolButton(this);
    m_fitButton->setObjectName(QStringLiteral("fitAllButton"));
    m_fitButton->setText(QStringLiteral("全体"));
    m_fitButton->setToolTip(QStringLiteral("全体を表示"));
    m_fitButton->setFocusPolicy(Qt::NoFocus);
    m_fitButton->setCursor(Qt::ArrowCursor);
    connect(m_fitButton, &QToolButton::clicked, this, &TownMap::fitAll);

    // Its timeout only repaints, and that paint builds tiles at the settled zoom.
    m_zooming.setSingleShot(true);
    m_zooming.setInterval(ZoomSettles);
    connect(&m_zooming, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // flashTown and blinkTown start it; tick stops it once neither animation runs.
    m_animationTimer.setInterval(AnimationTick);
    connect(&m_animationTimer, &QTimer::timeout, this, &TownMap::tick);
}

TownMap::~TownMap() = default;

QSize TownMap::sizeHint() const
{
    return QSize(Atlas::PictureSize, Atlas::VisibleHeight);
}

QSize TownMap::minimumSizeHint() const
{
    return QSize(200, 160);
}

// Everything tied to the old layout is dropped. Zeroing m_scaledFor and m_labelsFor forces
// ensureScaled and ensureLabels to rebuild unless the scale is zero. A null layout is accepted:
// the placer gets no shapes and the bounds fall back to the picture rectangle. fitAll runs last so
// the view fits the new bounds.
void TownMap::setAtlasLayout(std::shared_ptr<const Atlas::Layout> layout)
{
    m_layout = std::move(layout);
    m_bounds = boundsOf(m_layout.get());
    m_placer = std::make_unique<Learn::LabelPlacer>(m_layout ? m_layout->shapes : QVector<QPainterPath>());
    m_fills.clear();
    m_selected = m_hovered = -1;
    m_flash = Animation();
    m_blink = Animation();
    m_animationTimer.stop();
    m_scaledFor = 0;
    m_labelsFor = 0;
    m_tiles.clear();
    fitAll();
}

std::shared_ptr<const Atlas::Layout> TownMap::atlasLayout() const
{
    return m_layout;
}

// Labels are drawn into the tiles, so a real change drops every tile and the placement; the same
// value changes nothing.
void TownMap::setLabels(Labels labels)
{
    if (labels == m_labels)
        return;
    m_labels = labels;
    m_labelsFor = 0;
    forgetTiles();
}

// A fill replaces the palette colour for that town, and since fills are baked into tiles only the
// tiles over that town are redrawn.
void TownMap::setTownFill(int town, const QColor &fill)
{
    m_fills.insert(town, fill);
    forgetTilesOf(town);
}

void TownMap::clearTownFills()
{
    // The keys are taken before clearing, so the tiles of each formerly filled town can still be
    // found.
    const QList<int> filled = m_fills.keys();
    m_fills.clear();
    for (int town : filled)
        forgetTilesOf(town);
}

// The selection is an overlay, so a repaint is enough and no tile is lost.
void TownMap::setSelectedTown(int town)
{
    if (town == m_selected)
        return;
    m_selected = town;
    update();
}

QRectF TownMap::setBounds() const
{
    return m_bounds;
}

// The towns and the frames of their insets: what fitting shows.
QRectF TownMap::boundsOf(const Atlas::Layout *layout)
{
    QRectF bounds;
    if (layout) {
        for (const QPainterPath &shape : layout->shapes)
            bounds |= shape.boundingRect();
        for (const Atlas::Panel &panel : layout->panels)
            if (panel.framed)
                bounds |= panel.frame;
    }
    // With no layout, no shapes and no framed panels, or a degenerate box, the picture rectangle
    // is used, so fitZoom always divides by positive sizes.
    return bounds.isEmpty() ? QRectF(0, 0, Atlas::PictureSize, Atlas::VisibleHeight) : bounds;
}

// The smaller ratio makes the whole set fit: a 416×316 widget leaves 400×300 inside the margins,
// and 800×400 bounds give min(0.5, 0.75) = 0.5.
double TownMap::fitZoom() const
{
    const QRectF bounds = setBounds();
    const double w = std::max(1.0, width() - 2 * Margin), h = std::max(1.0, height() - 2 * Margin);
    return std::min(w / bounds.width(), h / bounds.height());
}

void TownMap::fitAll()
{
    const QRectF bounds = setBounds();
    const double scale = fitZoom();
    // Puts the centre of the bounds at the middle of the widget.
    const QPointF offset = QPointF(width() / 2.0, height() / 2.0) - bounds.center() * scale;
    setView(scale, offset);
    // Set after setView, which clears it, so later resizes fit again until the player pans or
    // zooms.
    m_followsFit = true;
}

QPointF TownMap::toWidget(const QPointF &picture) const
{
    // With scale 2 and offset (10, 20), picture point (5, 5) lands at widget (20, 30); toPicture
    // undoes it.
    return picture * m_scale + m_offset;
}

QPointF TownMap::toPicture(const QPointF &widget) const
{
    return (widget - m_offset) / m_scale;
}

// Any explicit view stops following the fit. The clamp comes before the rounding, so the stored
// offset stays on device pixels: at ratio 2 an x of 10.3 becomes round(20.6) / 2 = 10.5.
void TownMap::setView(double scale, const QPointF &offset)
{
    m_scale = scale;
    m_offset = offset;
    m_followsFit = false;
    clampView();
    // On whole device pixels, so that the map's tiles are copied, not resampled.
    const qreal ratio = devicePixelRatioF();
    m_offset = QPointF(std::round(m_offset.x() * ratio), std::round(m_offset.y() * ratio)) / ratio;
    update();
}

// The middle of the view stays over the set, so the map cannot be lost.
void TownMap::clampView()
{
    const QRectF bounds = setBounds();
    // The picture point under the widget's middle, clamped into the bounds; moving the offset by
    // the gap times the scale brings that clamped point to the middle. With the middle at x 900,
    // the right bound at 800 and scale 2, the offset grows by 200.
    const QPointF middle = toPicture(QPointF(width() / 2.0, height() / 2.0));
    const QPointF kept(std::clamp(middle.x(), bounds.left(), bounds.right()),
                       std::clamp(middle.y(), bounds.top(), bounds.bottom()));
    m_offset += (middle - kept) * m_scale;
}

void TownMap::zoomBy(double factor, const QPointF &about)
{
    // Restarting the timer makes the next paints skip tiles until 200 ms pass without a zoom step.
    m_zooming.start();
    const double fit = fitZoom();
    const double scale = std::clamp(m_scale * factor, fit * MinZoom, fit * MaxZoom);
    // The picture point under `about` is kept there by solving about = fixed × scale + offset;
    // clampView may still move it if the middle would leave the set.
    const QPointF fixed = toPicture(about);
    setView(scale, about - fixed * scale);
}

// delta is in widget pixels; the scale is unchanged.
void TownMap::panBy(const QPointF &delta)
{
    setView(m_scale, m_offset + delta);
}

void TownMap::centreOn(int town)
{
    // Without a layout or for an unknown index the view is left as it is.
    if (!m_layout || !m_placer || town < 0 || town >= m_placer->count())
        return;
    const QRectF piece = m_placer->mainPiece(town);
    // The larger extent of the town's main piece decides how far to zoom in.
    const double side = std::max(piece.width(), piece.height());
    const double fit = fitZoom();
    double scale = m_scale;
    // Shown large enough to point at, yet whole.
    const double wanted = std::min(ShownTownSide, std::min(width(), height()) / 3.0);
    // A 600×300 widget wants 48 pixels; a piece 4 pixels across at scale 2 shows only 8, so the
    // scale becomes 12.
    if (side * scale < wanted)
        scale = wanted / std::max(side, 1e-6);
    // A scale at which the piece takes 80% of the widget in its tighter direction caps the
    // zoom-in, and the result is then held inside the zoom limits.
    const double whole =
        0.8 * std::min(width() / std::max(piece.width(), 1e-6), height() / std::max(piece.height(), 1e-6));
    scale = std::clamp(std::min(scale, whole), fit * MinZoom, fit * MaxZoom);
    // The view centres on the placer's anchor for the town, not on the piece's box.
    const QPointF centre = m_placer->anchor(town);
    setView(scale, QPointF(width() / 2.0, height() / 2.0) - centre * scale);
}

int TownMap::townAt(const QPoint &pos) const
{
    if (!m_layout)
        return -1;
    // Half a pixel is added so the test uses the middle of the widget pixel.
    const QPointF at = toPicture(QPointF(pos) + QPointF(0.5, 0.5));
    // The last drawn is the one seen.
    for (int i = int(m_layout->shapes.size()) - 1; i >= 0; --i) {
        const QPainterPath &shape = m_layout->shapes[i];
        // The control point box is a cheap rejection before the exact path test.
        if (shape.controlPointRect().contains(at) && shape.contains(at))
            return i;
    }
    return -1;
}

QPoint TownMap::townCentre(int town) const
{
    // (-1, -1) for an index the placer does not know.
    if (!m_placer || town < 0 || town >= m_placer->count())
        return QPoint(-1, -1);
    const QPointF at = toWidget(m_placer->anchor(town));
    const QPoint pixel(int(std::floor(at.x())), int(std::floor(at.y())));
    // A town a few pixels wide may have its middle on a pixel it shares.
    for (int reach = 0; reach <= 3; ++reach)
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (std::max(std::abs(dx), std::abs(dy)) == reach && townAt(pixel + QPoint(dx, dy)) == town)
                    return pixel + QPoint(dx, dy);
    return pixel;
}

QRectF TownMap::labelBox(int town) const
{
    // Placement is brought up to date first, so the box fits the current zoom even before the next
    // paint; labels off, a hidden label or a bad index gives an empty rectangle.
    ensureLabels();
    if (town < 0 || town >= m_places.size() || m_places[town].kind == Learn::LabelPlace::Hidden)
        return QRectF();
    const QRectF &box = m_places[town].box;
    return QRectF(toWidget(box.topLeft()), box.size() * m_scale);
}

void TownMap::flashTown(int town, const QString &text, int msecs)
{
    // A new flash replaces any running one and restarts its clock; its text is shown in the
    // overlay box.
    m_flash.town = town;
    m_flash.text = text;
    m_flash.msecs = msecs;
    m_flash.clock.start();
    m_animationTimer.start();
    update();
}

void TownMap::blinkTown(int town, int msecs)
{
    m_blink.town = town;
    // A blink only colours the town and has no text.
    m_blink.text.clear();
    m_blink.msecs = msecs;
    m_blink.clock.start();
    m_animationTimer.start();
    update();
}

void TownMap::tick()
{
    // Runs every 50 ms: expired animations are cleared, the timer stops once both are idle, and
    // each tick repaints so the on and off phases show and the last frame is erased.
    if (m_flash.town >= 0 && !m_flash.on())
        m_flash.town = -1;
    if (m_blink.town >= 0 && !m_blink.on())
        m_blink.town = -1;
    if (m_flash.town < 0 && m_blink.town < 0)
        m_animationTimer.stop();
    update();
}

QString TownMap::tipFor(int town) const
{
    // An empty tip for an invalid index makes the tooltip hide.
    if (!m_layout || town < 0 || town >= m_layout->towns.size())
        return QString();
    const Atlas::Town &t = m_layout->towns[town];
    return QStringLiteral("%1（%2）").arg(t.name, t.reading);
}

void TownMap::hover(int town)
{
    // townHovered is emitted only on a change, with -1 for no town.
    if (town == m_hovered)
        return;
    m_hovered = town;
    emit townHovered(town);
}

bool TownMap::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        // Without name tips, or off any town, the tooltip is hidden; returning true keeps the
        // widget's own tooltip from showing.
        const QString tip = m_nameTips ? tipFor(townAt(help->pos())) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    case QEvent::Gesture: {
        auto *gesture = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gesture->gesture(Qt::PinchGesture))) {
            // The centre comes in global coordinates and is mapped into the widget before zooming
            // about it.
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
                zoomBy(pinch->scaleFactor(), mapFromGlobal(pinch->centerPoint()));
            gesture->accept(pinch);
            return true;
        }
        break;
    }
    case QEvent::NativeGesture: {
        auto *native = static_cast<QNativeGestureEvent *>(event);
        if (native->gestureType() == Qt::ZoomNativeGesture) {
            // The native zoom value is a change since the last event, so 1 plus it is the factor.
            zoomBy(1 + native->value(), native->position());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void TownMap::resizeEvent(QResizeEvent *)
{
    m_fitButton->adjustSize();
    // Keeps the fit button 6 pixels from the top right corner.
    m_fitButton->move(width() - m_fitButton->width() - 6, 6);
    // A view that still follows the fit is refitted; otherwise the offset is clamped so the middle
    // stays over the set.
    if (m_followsFit) {
        fitAll();
    } else {
        clampView();
        update();
    }
}

void TownMap::changeEvent(QEvent *event)
{
    // Labels are placed again and every tile redrawn after a font change.
    if (event->type() == QEvent::FontChange) {
        m_labelsFor = 0;
        forgetTiles();
    }
    QWidget::changeEvent(event);
}

void TownMap::wheelEvent(QWheelEvent *event)
{
    // 120 angle units per notch; a smooth device gives fractions, and so fractional powers of the
    // step.
    const double notches = event->angleDelta().y() / 120.0;
    // A purely horizontal scroll has no vertical delta and is ignored, so it can go to the parent.
    if (notches == 0) {
        event->ignore();
        return;
    }
    zoomBy(std::pow(WheelStep, notches), event->position());
    event->accept();
}

void TownMap::keyPressEvent(QKeyEvent *event)
{
    const QPointF middle(width() / 2.0, height() / 2.0);
    // Each arrow press moves the view by an eighth of the widget.
    const double stepX = width() / 8.0, stepY = height() / 8.0;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(WheelStep, middle);
        break;
    case Qt::Key_Minus:
        zoomBy(1 / WheelStep, middle);
        break;
    // The arrows move the view, so the map goes the other way.
    case Qt::Key_Left:
        panBy(QPointF(stepX, 0));
        break;
    case Qt::Key_Right:
        panBy(QPointF(-stepX, 0));
        break;
    case Qt::Key_Up:
        panBy(QPointF(0, stepY));
        break;
    case Qt::Key_Down:
        panBy(QPointF(0, -stepY));
        break;
    case Qt::Key_Home:
        fitAll();
        break;
    default:
        // Other keys go to the base class and are not accepted here.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TownMap::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The press point is kept to measure the drag threshold, and the last point to pan by each
    // move's delta.
    m_pressed = true;
    m_dragging = false;
    m_pressAt = event->position().toPoint();
    m_lastDrag = event->position();
}

void TownMap::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && (event->buttons() & Qt::LeftButton)) {
        // The press becomes a drag only once the pointer has moved startDragDistance in Manhattan
        // length; a smaller wobble stays a click.
        if (!m_dragging && (event->position().toPoint() - m_pressAt).manhattanLength() >=
                               QApplication::startDragDistance()) {
            m_dragging = true;
            setCursor(Qt::ClosedHandCursor);
        }
        if (m_dragging) {
            panBy(event->position() - m_lastDrag);
            m_lastDrag = event->position();
            return;
        }
    }
    // No hover changes while dragging.
    hover(townAt(event->position().toPoint()));
}

void TownMap::mouseReleaseEvent(QMouseEvent *event)
{
    // Releases of other buttons, or without a press seen here, go to the base class.
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // A drag ends without a click, so panning never picks a town.
    const bool click = !m_dragging;
    m_pressed = m_dragging = false;
    unsetCursor();
    if (!click)
        return;
    const int town = townAt(event->position().toPoint());
    if (town < 0)
        return;
    // A tap has no hover to tell the name by.
    if (m_nameTips && event->pointingDevice() &&
        event->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen)
        QToolTip::showText(event->globalPosition().toPoint(), tipFor(town), this);
    emit townClicked(town);
}

void TownMap::leaveEvent(QEvent *event)
{
    hover(-1);
    QWidget::leaveEvent(event);
}

void TownMap::ensureScaled() const
{
    // Shapes are scaled but not offset, so tiles hold the map in pixels of this zoom and panning
    // only moves where they are drawn; nothing is done while the scale is unchanged.
    if (!m_layout || m_scaledFor == m_scale)
        return;
    const QTransform zoom = QTransform::fromScale(m_scale, m_scale);
    m_scaledShapes.resize(m_layout->shapes.size());
    m_scaledBounds.resize(m_layout->shapes.size());
    for (int i = 0; i < m_layout->shapes.size(); ++i) {
        m_scaledShapes[i] = zoom.map(m_layout->shapes[i]);
        m_scaledBounds[i] = m_scaledShapes[i].controlPointRect();
    }
    m_scaledNeighbours.resize(m_layout->neighbours.size());
    m_neighbourBounds.resize(m_layout->neighbours.size());
    for (int i = 0; i < m_layout->neighbours.size(); ++i) {
        m_scaledNeighbours[i] = zoom.map(m_layout->neighbours[i]);
        m_neighbourBounds[i] = m_scaledNeighbours[i].controlPointRect();
    }
    m_scaledFor = m_scale;
    // Tiles of the old zoom no longer match the shapes.
    m_tiles.clear();
}

QSizeF TownMap::labelSize(int town) const
{
    // The caller needs a layout and a valid town index.
    const Atlas::Town &t = m_layout->towns[town];
    const QFontMetricsF name(labelFont(NamePixels)), reading(labelFont(ReadingPixels));
    // As tall as the glyphs, not the line: a label is one line and needs no leading.
    QSizeF size;
    switch (m_labels) {
    case Labels::None:
        return QSizeF();
    case Labels::Names:
        size = QSizeF(name.horizontalAdvance(t.name), LineHeight * NamePixels);
        break;
    case Labels::Readings:
        // The reading uses the name's font size here, unlike in the two-line label.
        size = QSizeF(name.horizontalAdvance(t.reading), LineHeight * NamePixels);
        break;
    case Labels::Both:
        size = QSizeF(std::max(name.horizontalAdvance(t.name), reading.horizontalAdvance(t.reading)),
                      LineHeight * (NamePixels + ReadingPixels));
        break;
    }
    return size + QSizeF(2 * LabelPadding, 2 * LabelPadding);
}

void TownMap::ensureLabels() const
{
    // No labels to show empties the placement, which drawLabels and labelBox then see as no label.
    if (!m_layout || !m_placer || m_labels == Labels::None) {
        m_places.clear();
        return;
    }
    // Rebuilt when the zoom changed, or when the placement count no longer matches the placer's.
    if (m_labelsFor == m_scale && m_places.size() == m_placer->count())
        return;
    // Placed in picture pixels with boxes of the text's size at this zoom:
    // panning moves them all alike.
    QVector<QSizeF> sizes;
    sizes.reserve(m_layout->towns.size());
    for (int i = 0; i < m_layout->towns.size(); ++i)
        sizes.append(labelSize(i) / m_scale);
    QVector<QRectF> notes, frames;
    for (const Atlas::Panel &panel : m_layout->panels) {
        // Non-empty note boxes of every panel are passed to the placer as notes, and framed
        // panels' frames as frames.
        for (const QRectF &box : {panel.labelBox, panel.letterBox, panel.scaleBox})
            if (!box.isEmpty())
                notes.append(box);
        if (panel.framed)
            frames.append(panel.frame);
    }
    const QRectF bounds = setBounds().adjusted(-Margin, -Margin, Margin, Margin);
    m_places = m_placer->place(sizes, notes, bounds, LeaderReach / m_scale, frames);
    m_labelsFor = m_scale;
}

namespace {

// Tile (x, y) covers map pixels from x × 256 to (x + 1) × 256 at the current zoom, and likewise in
// y.
constexpr int TileSize = 256; // logical pixels

qint64 tileKey(int x, int y)
{
    // y goes in as unsigned so a negative y cannot sign-extend over x; x = -1, y = 2 comes back as
    // key >> 32 = -1 and quint32(key) = 2.
    return (qint64(x) << 32) | quint32(y);
}

} // namespace

void TownMap::forgetTiles()
{
    m_tiles.clear();
    update();
}

void TownMap::forgetTilesOf(int town)
{
    // With stale scaled shapes or an unknown town, its bounds cannot be trusted, so all tiles go.
    if (m_scaledFor != m_scale || town < 0 || town >= m_scaledBounds.size()) {
        forgetTiles();
        return;
    }
    const QRectF bounds = m_scaledBounds[town];
    for (auto tile = m_tiles.begin(); tile != m_tiles.end();) {
        // A town whose scaled bounds span x 300–520 and y 0–100 drops only tiles (1, 0) and (2,
        // 0).
        const QRectF area(QPointF(int(tile.key() >> 32), int(quint32(tile.key()))) * TileSize,
                          QSizeF(TileSize, TileSize));
        tile = area.intersects(bounds) ? m_tiles.erase(tile) : std::next(tile);
    }
    update();
}

// What does not move unless the zoom, a fill or the labels change: drawn once
// per tile, so that panning only copies pixels.
QImage TownMap::renderTile(int x, int y, qreal ratio) const
{
    // Sized in device pixels, 384 at ratio 1.5; with the ratio set on the image the painter still
    // works in logical pixels.
    const int side = int(std::ceil(TileSize * ratio));
    QImage tile(side, side, QImage::Format_RGB32);
    tile.setDevicePixelRatio(ratio);
    tile.fill(Sea);
    QPainter painter(&tile);
    const QRectF area(QPointF(x, y) * TileSize, QSizeF(TileSize, TileSize));
    // Moves the tile's area to the image origin and clips it, so shapes crossing the edge do not
    // spill.
    painter.translate(-area.topLeft());
    painter.setClipRect(area);
    drawMap(painter, area);
    return tile;
}

// area: the part to draw, in pixels of the map at this zoom.
void TownMap::drawMap(QPainter &painter, const QRectF &area) const
{
    // Drawn in order: neighbours, towns, frames, notes, labels, each later layer over the earlier;
    // shapes whose bounds miss the area are skipped.
    painter.setRenderHint(QPainter::Antialiasing);
    // Cosmetic pens: one device pixel, and far faster than wide ones.
    QPen landEdge(LandEdge, 0);
    landEdge.setCosmetic(true);
    painter.setPen(landEdge);
    painter.setBrush(Land);
    for (int i = 0; i < m_scaledNeighbours.size(); ++i)
        if (m_neighbourBounds[i].intersects(area))
            painter.drawPath(m_scaledNeighbours[i]);

    const QVector<QColor> &palette = Atlas::palette();
    QPen border(Border, 0);
    border.setCosmetic(true);
    painter.setPen(border);
    for (int i = 0; i < m_scaledShapes.size(); ++i) {
        if (!m_scaledBounds[i].intersects(area))
            continue;
        // A set fill overrides the palette; an index the palette lacks falls back to its first
        // colour.
        const auto fill = m_fills.constFind(i);
        if (fill != m_fills.constEnd())
            painter.setBrush(*fill);
        else
            painter.setBrush(palette.value(m_layout->fills.value(i), palette.first()));
        painter.drawPath(m_scaledShapes[i]);
    }

    // Frames take the scale as an argument, while the notes are drawn in picture pixels under a
    // scaled painter.
    drawAtlasFrames(painter, *m_layout, m_scale);
    painter.save();
    painter.scale(m_scale, m_scale);
    drawAtlasNotes(painter, *m_layout);
    painter.restore();
    drawLabels(painter, area);
}

void TownMap::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!m_layout) {
        painter.fillRect(event->rect(), Sea);
        return;
    }
    ensureScaled();
    ensureLabels();
    // Tiles built for another device pixel ratio would be resampled, so they are dropped.
    const qreal ratio = painter.device()->devicePixelRatio();
    if (ratio != m_tileRatio) {
        m_tiles.clear();
        m_tileRatio = ratio;
    }
    // The repainted rect in map pixels of this zoom.
    const QRectF view = QRectF(event->rect()).translated(-m_offset);
    if (m_zooming.isActive()) {
        // Tiles wait for the zoom to settle: while it changes, only the view is drawn.
        painter.fillRect(event->rect(), Sea);
        painter.save();
        painter.translate(m_offset);
        painter.setClipRect(view);
        drawMap(painter, view);
        painter.restore();
        drawOverlays(painter);
        return;
    }
    // floor keeps negative positions in the right tile: a view left of -10 starts at tile -1.
    const int left = int(std::floor(view.left() / TileSize)),
              right = int(std::floor(view.right() / TileSize));
    const int top = int(std::floor(view.top() / TileSize)),
              bottom = int(std::floor(view.bottom() / TileSize));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            auto tile = m_tiles.find(tileKey(x, y));
            if (tile == m_tiles.end())
                tile = m_tiles.insert(tileKey(x, y), renderTile(x, y, ratio));
            painter.drawImage(m_offset + QPointF(x, y) * TileSize, *tile);
        }
    }
    // A tile away from the view is drawn again rather than kept.
    for (auto tile = m_tiles.begin(); tile != m_tiles.end();) {
        const int x = int(tile.key() >> 32), y = int(quint32(tile.key()));
        // Tiles within one ring around the visible ones are kept for small pans.
        const bool near = x >= left - 1 && x <= right + 1 && y >= top - 1 && y <= bottom + 1;
        tile = near ? std::next(tile) : m_tiles.erase(tile);
    }
    drawOverlays(painter);
}

// What changes without the map: the selection and the flashes.
void TownMap::drawOverlays(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    // Scaled shapes lack the offset, so it is applied here.
    painter.translate(m_offset);
    drawAnimations(painter);
    if (m_selected >= 0 && m_selected < m_scaledShapes.size()) {
        painter.setPen(QPen(Selection, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(m_scaledShapes[m_selected]);
    }
    painter.restore();
    if (m_flash.on() && !m_flash.text.isEmpty()) {
        // The flashed town's own name, over everything, kept on screen.
        const QFont font = labelFont(NamePixels + 2, true);
        const QFontMetricsF metrics(font);
        const QSizeF size(metrics.horizontalAdvance(m_flash.text) + 12, metrics.height() + 8);
        QRectF box(QPointF(), size);
        // Centred one box height above the town's centre and kept 2 pixels inside the widget; the
        // max keeps the clamp bounds in order when the box is wider or taller than the widget.
        box.moveCenter(QPointF(townCentre(m_flash.town)) - QPointF(0, size.height()));
        box.moveLeft(std::clamp(box.left(), 2.0, std::max(2.0, width() - size.width() - 2)));
        box.moveTop(std::clamp(box.top(), 2.0, std::max(2.0, height() - size.height() - 2)));
        painter.setPen(QPen(FlashFill.darker(130), 1.5));
        painter.setBrush(QColor(255, 255, 255, 240));
        painter.drawRoundedRect(box, 4, 4);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, m_flash.text);
    }
}

void TownMap::drawAnimations(QPainter &painter) const
{
    const auto drawTown = [&](int town, const QColor &fill) {
        if (town < 0 || town >= m_scaledShapes.size())
            return;
        painter.setPen(QPen(fill.darker(160), 2));
        painter.setBrush(fill);
        painter.drawPath(m_scaledShapes[town]);
    };
    // Flash and blink alternate independently; a blink drawn after the flash covers it where both
    // are on.
    if (m_flash.on() && (m_flash.clock.elapsed() / FlashPeriod) % 2 == 0)
        drawTown(m_flash.town, FlashFill);
    if (m_blink.on() && (m_blink.clock.elapsed() / BlinkPeriod) % 2 == 0)
        drawTown(m_blink.town, BlinkFill);
}

void TownMap::drawLabels(QPainter &painter, const QRectF &area) const
{
    for (int i = 0; i < m_places.size(); ++i) {
        const Learn::LabelPlace &place = m_places[i];
        if (place.kind == Learn::LabelPlace::Hidden)
            continue;
        // Placements are in picture pixels and are scaled here into map pixels.
        const QRectF box(place.box.topLeft() * m_scale, place.box.size() * m_scale);
        const QPointF from = place.anchor * m_scale;
        // A label is skipped only when neither its box nor its anchor pixel touches the area.
        if (!box.united(QRectF(from, QSizeF(1, 1))).intersects(area))
            continue;
        if (place.kind == Learn::LabelPlace::Outside) {
            // The leader runs from the anchor to the nearest point of the box, and a white backing
            // keeps the text readable over other towns.
            const QPointF to(std::clamp(from.x(), box.left(), box.right()),
                             std::clamp(from.y(), box.top(), box.bottom()));
            painter.setPen(QPen(Leader, 1));
            painter.drawLine(from, to);
            painter.setBrush(Leader);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(from, 1.5, 1.5);
            painter.setPen(QPen(QColor(0x99, 0x99, 0x99), 1));
            painter.setBrush(QColor(255, 255, 255, 230));
            painter.drawRect(box);
        }
        drawLabel(painter, i, box);
    }
}

void TownMap::drawLabel(QPainter &painter, int town, const QRectF &box) const
{
    const Atlas::Town &t = m_layout->towns[town];
    const QRectF text = box.adjusted(LabelPadding, LabelPadding, -LabelPadding, -LabelPadding);
    painter.setPen(Qt::black);
    // The name fills a band of 1.2 × NamePixels at the top, and the reading is centred in the
    // rest.
    if (m_labels == Labels::Both) {
        const double nameHeight = LineHeight * NamePixels;
        painter.setFont(labelFont(NamePixels));
        painter.drawText(QRectF(text.left(), text.top(), text.width(), nameHeight), Qt::AlignCenter, t.name);
        painter.setFont(labelFont(ReadingPixels));
        painter.drawText(
            QRectF(text.left(), text.top() + nameHeight, text.width(), text.height() - nameHeight),
            Qt::AlignCenter, t.reading);
        return;
    }
    painter.setFont(labelFont(NamePixels));
    painter.drawText(text, Qt::AlignCenter, m_labels == Labels::Readings ? t.reading : t.name);
}
