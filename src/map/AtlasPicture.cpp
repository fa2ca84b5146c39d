#include "map/AtlasPicture.h"

#include <QPainter>

#include <cmath>

namespace {

const QColor Sea(0xAA, 0xD3, 0xEC);
const QColor Land(0xD2, 0xD2, 0xD2);
const QColor LandEdge(0xBB, 0xBB, 0xBB);
const QColor Border(0x55, 0x55, 0x55);
const QColor FrameLine(0x33, 0x33, 0x33);

QImage canvas(qreal devicePixelRatio, QColor background)
{
    const int side = int(std::ceil(Atlas::PictureSize * devicePixelRatio));
    QImage image(side, side, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(background);
    return image;
}

} // namespace

QImage drawAtlasMap(const Atlas::Layout &layout, qreal devicePixelRatio)
{
    QImage image = canvas(devicePixelRatio, Sea);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The neighbours' outlines are coarser than the borders they meet: their
    // edge line closes the hair of sea that would show between them.
    QPen landEdge(LandEdge, 0);
    landEdge.setCosmetic(true);
    painter.setPen(landEdge);
    painter.setBrush(Land);
    for (const QPainterPath &land : layout.neighbours)
        painter.drawPath(land);
    const QVector<QColor> &colours = Atlas::palette();
    // Cosmetic pens: one device pixel wide, and drawn far faster than wide ones.
    QPen border(Border, 0);
    border.setCosmetic(true);
    painter.setPen(border);
    for (int i = 0; i < layout.shapes.size(); ++i) {
        const int fill = i < layout.fills.size() ? layout.fills[i] : 0;
        painter.setBrush(colours.value(fill, colours.first()));
        painter.drawPath(layout.shapes[i]);
    }
    painter.setBrush(Qt::NoBrush);
    // Where a zoom comes from, thin, so that the frame reads as the zoom's.
    QPen source(FrameLine, 0, Qt::DashLine);
    source.setCosmetic(true);
    painter.setPen(source);
    for (const Atlas::Panel &panel : layout.panels)
        if (panel.zoom && !panel.source.isEmpty())
            painter.drawRect(panel.source);
    painter.setPen(QPen(FrameLine, 1.0));
    for (const Atlas::Panel &panel : layout.panels)
        if (panel.framed)
            painter.drawRect(panel.frame);
    return image;
}

QRgb atlasIdColour(int town)
{
    const int id = town + 1;
    return qRgb((id * 37) & 0xFF, (id >> 8) & 0xFF, id & 0xFF);
}

QImage drawAtlasIdMap(const Atlas::Layout &layout, qreal devicePixelRatio)
{
    QImage image = canvas(devicePixelRatio, Qt::black);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < layout.shapes.size(); ++i) {
        painter.setBrush(QColor(atlasIdColour(i)));
        painter.drawPath(layout.shapes[i]);
    }
    return image;
}
