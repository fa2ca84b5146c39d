/*
 * Paints the game map in a widget: either a picture loaded from a file, with an extra copy at
 * twice the resolution on screens with more than one device pixel per pixel, or a map drawn from a
 * laid-out set when a layout is held. Over it, each paint draws the scene's markers and the four
 * jet sprites in a fixed stacking order. The scene's areaChanged signal drives partial repaints.
 * Sprite pixmaps are cached by picture name for one device pixel ratio, and paintEvent rebuilds
 * the cache whenever the widget's ratio no longer matches it.
 */
#include "ui/MapBox.h"

#include "map/AtlasPicture.h"
#include "map/MapScene.h"
#include "ui/Pictures.h"
#include "ui/Twips.h"

#include <QPainter>
#include <QPaintEvent>

MapBox::MapBox(MapScene &scene, QWidget *parent) : QWidget(parent), m_scene(scene)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
    // Fills the sprite cache at the ratio known now; paintEvent refills it whenever the ratio
    // differs, including the first time, since m_spriteRatio starts at 0.
    chooseSprites();
    connect(&scene, &MapScene::areaChanged, this, [this](const QRect &twips) {
        // The scene reports changed areas in twips; they are turned into pixels and grown by one
        // pixel each way, so rounding and antialiased circle edges leave no traces behind.
        update(Twips::toPx(twips).adjusted(-1, -1, 1, 1));
    });
}

void MapBox::LoadPicture(const QString &path)
{
    // A picture that cannot be loaded leaves the map without one, not with the last game's.
    m_layout.reset();
    m_picture = QPixmap();
    m_doublePicture = QPixmap();
    update();
    m_picture = loadPictureFile(path);
    // The double copy is built only on screens whose ratio exceeds 1; elsewhere it stays null, so
    // drawPicture and shownPicture fall back to m_picture.
    m_doublePicture = devicePixelRatioF() > 1 ? loadDoublePicture(path, m_picture.toImage()) : QPixmap();
    update();
}

void MapBox::showAtlasMap(std::shared_ptr<const Atlas::Layout> layout)
{
    m_layout = std::move(layout);
    // Cleared so that shownPicture returns the drawn map rather than the double of a file shown
    // earlier.
    m_doublePicture = QPixmap();
    m_picture = QPixmap::fromImage(drawAtlasMap(*m_layout, devicePixelRatioF()));
    update();
}

void MapBox::chooseSprites()
{
    m_spriteRatio = devicePixelRatioF();
    // Keyed by picture name, so sprites sharing a picture share one entry, and insert replaces the
    // entry made for an earlier ratio.
    for (const Sprite *sprite :
         {&m_scene.imgPlane, &m_scene.imgPlaneL, &m_scene.imgFirePlane, &m_scene.imgFPL})
        m_sprites.insert(sprite->picture(), builtInPicture(sprite->picture(), m_spriteRatio));
}

QPixmap MapBox::spritePicture(const Sprite &sprite) const
{
    return m_sprites.value(sprite.picture());
}

void MapBox::paintEvent(QPaintEvent *event)
{
    // Moved to a screen of another pixel ratio: the jets drawn for it.
    if (devicePixelRatioF() != m_spriteRatio)
        chooseSprites();
    QPainter painter(this);
    const QRect dirty = event->rect();
    // The dirty area is filled first because the picture can be smaller than the widget, or null.
    painter.fillRect(dirty, palette().window());
    // A held layout selects the drawn map; otherwise the loaded picture is used.
    if (m_layout)
        drawAtlasPicture(painter, dirty);
    else
        drawPicture(painter, dirty);
    // From the bottom: markers 59 to 48, the jet pictures, markers 47 to 1
    // (a laid-out set's markers all over the jet pictures).
    drawMarkers(painter, m_scene.markerCount(), m_scene.firstMarkerUnderPlanes(), dirty);
    drawSprites(painter, dirty);
    drawMarkers(painter, m_scene.firstMarkerUnderPlanes() - 1, 1, dirty);
}

void MapBox::drawPicture(QPainter &painter, const QRect &dirty) const
{
    // Where a pixel is more than one device pixel, pictures are scaled: smoothly.
    const bool scaled = devicePixelRatioF() != 1;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    if (scaled && !m_doublePicture.isNull())
        painter.drawPixmap(QRectF(dirty), m_doublePicture, QRectF(dirty.topLeft() * 2, dirty.size() * 2));
    else if (!m_picture.isNull())
        painter.drawPixmap(dirty.topLeft(), m_picture, dirty);
}

void MapBox::drawAtlasPicture(QPainter &painter, const QRect &dirty)
{
    // Moved to a screen of another pixel ratio: drawn anew, sharp there.
    if (m_picture.devicePixelRatio() != devicePixelRatioF())
        m_picture = QPixmap::fromImage(drawAtlasMap(*m_layout, devicePixelRatioF()));
    const qreal ratio = m_picture.devicePixelRatio();
    // The source is scaled by the picture's own ratio: at 1.5, a dirty area at (10,10) of size
    // 20x20 reads from (15,15) of size 30x30.
    painter.drawPixmap(QRectF(dirty), m_picture,
                       QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
}

void MapBox::drawMarkers(QPainter &painter, int from, int to, const QRect &dirty) const
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor outline = palette().color(QPalette::WindowText);
    // Counts downwards, so a from below to draws nothing.
    for (int i = from; i >= to; --i) {
        const Marker &marker = m_scene.ShaAfurika(i);
        if (!marker.Visible())
            continue;
        // Inset by half a pixel so the one-pixel outline is stroked within the marker's box
        // instead of straddling its edge.
        const QRectF circle = QRectF(Twips::toPx(marker.circle())).adjusted(0.5, 0.5, -0.5, -0.5);
        if (!circle.toAlignedRect().intersects(dirty))
            continue;
        painter.setPen(QPen(outline, 1));
        painter.setBrush(marker.FillColor());
        painter.drawEllipse(circle);
    }
}

void MapBox::drawSprites(QPainter &painter, const QRect &dirty) const
{
    for (const Sprite *sprite :
         {&m_scene.imgPlane, &m_scene.imgPlaneL, &m_scene.imgFirePlane, &m_scene.imgFPL}) {
        if (!sprite->Visible())
            continue;
        const QRect box = Twips::toPx(sprite->rect());
        if (!box.intersects(dirty))
            continue;
        const QPixmap picture = m_sprites.value(sprite->picture());
        // Smoothing is used only when the sprite's pixmap was made for another ratio and is
        // therefore being scaled.
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              picture.devicePixelRatio() != devicePixelRatioF());
        painter.drawPixmap(box.topLeft(), picture);
    }
}
