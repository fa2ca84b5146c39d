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
constexpr int MapHeight = 539;
// The size it opens at, and the smallest that still tells the circles apart.
constexpr double OpeningScale = 0.75;
constexpr double SmallestScale = 0.5;
constexpr double MinRadius = 3.5;
constexpr double MaxRadius = 13;
const QColor Few(255, 210, 0);
const QColor Many(210, 0, 0);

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
    return qRound(double(width) * MapHeight / MapWidth);
}

QSize NigateMap::sizeHint() const
{
    return QSize(qRound(MapWidth * OpeningScale), qRound(MapHeight * OpeningScale));
}

QSize NigateMap::minimumSizeHint() const
{
    return QSize(qRound(MapWidth * SmallestScale), qRound(MapHeight * SmallestScale));
}

double NigateMap::scale() const
{
    return std::min(double(width()) / MapWidth, double(height()) / MapHeight);
}

QRectF NigateMap::mapRect() const
{
    const QSizeF size(MapWidth * scale(), MapHeight * scale());
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void NigateMap::LoadPicture(const QString &folder)
{
    // Without a map picture the circles still tell their story on white.
    const QString path = folder + QStringLiteral("/kestoraken.jpg");
    m_path = path;
    m_layout.reset();
    m_scene.useSpecifiedMarkers();
    m_picture = QPixmap(path);
    m_sharp = QPixmap();
    m_sharpLoaded = false;
    update();
}

void NigateMap::showAtlasMap(std::shared_ptr<const Atlas::Layout> layout)
{
    m_layout = std::move(layout);
    m_scene.useMarkers(m_layout->markers, m_layout->markerFills);
    m_path.clear();
    m_picture = QPixmap();
    m_sharp = QPixmap();
    m_sharpLoaded = true;
    update();
}

void NigateMap::setTowns(const QList<Record::TownMisses> &towns)
{
    m_towns = towns;
    m_maxMisses = 0;
    for (const Record::TownMisses &town : towns)
        m_maxMisses = std::max(m_maxMisses, town.misses);
    update();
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
    if (misses <= 0 || m_maxMisses <= 0)
        return 2.5;
    // Area in proportion to the misses reads truer than the radius would.
    return MinRadius + (MaxRadius - MinRadius) * std::sqrt(double(misses) / m_maxMisses);
}

QColor NigateMap::colour(int misses) const
{
    if (misses <= 0 || m_maxMisses <= 0)
        return QColor(160, 160, 160, 140);
    const double t = m_maxMisses == 1 ? 1.0 : double(misses - 1) / (m_maxMisses - 1);
    return QColor::fromRgbF(Few.redF() + (Many.redF() - Few.redF()) * t,
                            Few.greenF() + (Many.greenF() - Few.greenF()) * t,
                            Few.blueF() + (Many.blueF() - Few.blueF()) * t, 0.8);
}

QRectF NigateMap::circle(int id) const
{
    if (id < 1 || id > m_scene.markerCount())
        return QRectF();
    const QPointF centre =
        mapRect().topLeft() + QRectF(m_scene.ShaAfurika(id).circle()).center() / Twips::PerPixel * scale();
    int misses = 0;
    for (const Record::TownMisses &town : m_towns) {
        if (town.id == id)
            misses = town.misses;
    }
    const double r = radius(misses);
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
    const bool sharper = devicePixelRatioF() * scale() > 1;
    // A drawn map is drawn for the size it is shown at.
    const qreal ratio = std::ceil(devicePixelRatioF() * scale() * 4) / 4;
    if (m_layout && m_picture.devicePixelRatio() != ratio)
        m_picture = QPixmap::fromImage(drawAtlasMap(*m_layout, ratio));
    if (sharper && !m_sharpLoaded && !m_picture.isNull()) {
        m_sharp = loadDoublePicture(m_path, m_picture.toImage());
        m_sharpLoaded = true;
    }
    const QPixmap &picture = sharper && !m_sharp.isNull() ? m_sharp : m_picture;
    if (!picture.isNull()) {
        const QRectF source(0, 0, MapWidth * picture.devicePixelRatio(),
                            MapHeight * picture.devicePixelRatio());
        painter.drawPixmap(map, picture, source);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Least missed first, so the big red circles lie on top.
    QList<Record::TownMisses> order = m_towns;
    std::stable_sort(
        order.begin(), order.end(),
        [](const Record::TownMisses &a, const Record::TownMisses &b) { return a.misses < b.misses; });
    for (const Record::TownMisses &town : order) {
        painter.setPen(QPen(QColor(80, 80, 80), 1));
        painter.setBrush(colour(town.misses));
        painter.drawEllipse(circle(town.id));
    }
    if (m_selected) {
        painter.setPen(QPen(QColor(0, 90, 255), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle(m_selected).adjusted(-4, -4, 4, 4));
    }
    drawLegend(painter);
}

void NigateMap::drawLegend(QPainter &painter) const
{
    QList<int> samples;
    if (m_maxMisses > 0) {
        samples << 1;
        if (m_maxMisses > 2)
            samples << (m_maxMisses + 1) / 2;
        if (m_maxMisses > 1)
            samples << m_maxMisses;
    }
    const QFontMetrics metrics(font());
    const int row = int(2 * MaxRadius) + 2;
    const QString title = samples.isEmpty() ? QStringLiteral("間違いなし") : QStringLiteral("間違い回数");
    const int width = std::max(metrics.horizontalAdvance(title),
                               int(2 * MaxRadius) + 8 + metrics.horizontalAdvance(QStringLiteral("999回"))) +
                      12;
    const QRectF map = mapRect();
    const QRectF box(map.left() + 6, map.bottom() - 6 - (metrics.height() + 8 + row * samples.size()), width,
                     metrics.height() + 8 + row * samples.size());
    painter.setPen(QColor(120, 120, 120));
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRect(box);
    painter.setPen(Qt::black);
    painter.drawText(box.adjusted(6, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop, title);
    double y = box.top() + 4 + metrics.height() + 4 + MaxRadius;
    for (int misses : samples) {
        const double r = radius(misses);
        const QPointF centre(box.left() + 6 + MaxRadius, y);
        painter.setPen(QPen(QColor(80, 80, 80), 1));
        painter.setBrush(colour(misses));
        painter.drawEllipse(centre, r, r);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(centre.x() + MaxRadius + 6, y + metrics.ascent() / 2.0 - 1),
                         QStringLiteral("%1回").arg(misses));
        y += row;
    }
}
