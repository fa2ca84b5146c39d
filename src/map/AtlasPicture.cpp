/*
 * Paints an atlas Layout into images. drawAtlasMap makes a canvas in sea colour, fills the
 * neighbouring land, then fills each municipality shape from the palette with a cosmetic border,
 * and finally draws the panel frames and notes over it. drawAtlasFrames and drawAtlasNotes take
 * any painter: frames can be scaled, while notes stay in picture pixels. drawAtlasIdMap paints the
 * same shapes unsmoothed on black, each in its own atlasIdColour, so that a pixel's colour
 * identifies its municipality.
 */
#include "map/AtlasPicture.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

using namespace AtlasColours;

const QColor NoteBackground(0xFF, 0xFF, 0xFF, 0xE0);
const QColor Letter(0x1E, 0x3A, 0x8A);

QImage canvas(qreal devicePixelRatio, QColor background)
{
    // Rounded up, so a fractional side such as 100.5 device pixels becomes 101 and nothing is
    // cropped; the ratio set next lets painting use picture pixels.
    const int side = int(std::ceil(Atlas::PictureSize * devicePixelRatio));
    QImage image(side, side, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(background);
    return image;
}

QFont noteFont()
{
    QFont font;
    font.setPixelSize(12);
    return font;
}

// Text centred in its box, narrowed by a smaller size where the font runs
// wider than the layout allowed for.
void drawFitted(QPainter &painter, const QRectF &box, const QString &text)
{
    QFont font = noteFont();
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    // The size shrinks in proportion to the overrun but never below 8 px. Example: text 160 px
    // wide in a 120 px box gives 12 * 120 / 160 = 9 px.
    if (width > box.width())
        font.setPixelSize(std::max(8, int(12 * box.width() / width)));
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, text);
}

// A letter white on blue: the same badge at a zoom's name and at its source.
void drawLetter(QPainter &painter, const QRectF &box, const QString &letter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Letter);
    painter.drawRect(box);
    painter.setPen(Qt::white);
    QFont font = noteFont();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, letter);
}

void drawNotes(QPainter &painter, const Atlas::Panel &panel)
{
    if (!panel.labelBox.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(NoteBackground);
        painter.drawRect(panel.labelBox);
        QRectF text = panel.labelBox;
        if (!panel.letter.isEmpty()) {
            // The badge is a square 4 px shorter than the box, inset 2 px, and the text box then
            // starts just after it.
            const double side = text.height() - 4;
            drawLetter(painter, QRectF(text.left() + 2, text.top() + 2, side, side), panel.letter);
            text.setLeft(text.left() + side + 2);
        }
        painter.setPen(Qt::black);
        // Drops the first letter.size() + 1 characters of the label, since the badge already shows
        // the letter.
        const int skip = panel.letter.isEmpty() ? 0 : int(panel.letter.size()) + 1;
        drawFitted(painter, text, panel.label.mid(skip));
    }
    if (!panel.letterBox.isEmpty())
        drawLetter(painter, panel.letterBox, panel.letter);
    if (panel.scaleKm > 0 && !panel.scaleBox.isEmpty()) {
        const QRectF &box = panel.scaleBox;
        painter.setPen(Qt::NoPen);
        painter.setBrush(NoteBackground);
        painter.drawRect(box);
        // Bar length is the kilometres times the panel's scale, centred in the box. Example: 10 km
        // at 4.5 gives 45 px, starting 22.5 px left of centre, with end ticks 3 px up and 1 px
        // down.
        const double length = panel.scaleKm * panel.scale;
        const double left = box.center().x() - length / 2, y = box.bottom() - 4;
        painter.setPen(QPen(Qt::black, 1.5));
        painter.drawLine(QPointF(left, y), QPointF(left + length, y));
        painter.drawLine(QPointF(left, y - 3), QPointF(left, y + 1));
        painter.drawLine(QPointF(left + length, y - 3), QPointF(left + length, y + 1));
        // The caption's box stops 6 px above the bottom, which leaves the bar clear below the
        // text.
        drawFitted(painter, QRectF(box.left(), box.top(), box.width(), box.height() - 6),
                   QStringLiteral("%1 km").arg(panel.scaleKm));
    }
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
        // A shape without a fill entry takes fill 0, and a fill outside the palette takes its
        // first colour.
        const int fill = i < layout.fills.size() ? layout.fills[i] : 0;
        painter.setBrush(colours.value(fill, colours.first()));
        painter.drawPath(layout.shapes[i]);
    }
    // Drawn after all the shapes, so frames and notes lie on top of them.
    drawAtlasFrames(painter, layout);
    drawAtlasNotes(painter, layout);
    return image;
}

void drawAtlasFrames(QPainter &painter, const Atlas::Layout &layout, qreal scale)
{
    // Only the rectangles are multiplied; the painter is not transformed, so pen widths do not
    // grow with scale.
    const auto scaled = [scale](const QRectF &rect) {
        return QRectF(rect.topLeft() * scale, rect.size() * scale);
    };
    painter.setBrush(Qt::NoBrush);
    // Where a zoom comes from, thin, so that the frame reads as the zoom's.
    QPen source(FrameLine, 0, Qt::DashLine);
    source.setCosmetic(true);
    painter.setPen(source);
    // The dashed source boxes go first, so a solid frame covers them where the two meet.
    for (const Atlas::Panel &panel : layout.panels)
        if (panel.zoom && !panel.source.isEmpty())
            painter.drawRect(scaled(panel.source));
    painter.setPen(QPen(FrameLine, 1.0));
    for (const Atlas::Panel &panel : layout.panels)
        if (panel.framed)
            painter.drawRect(scaled(panel.frame));
}

void drawAtlasNotes(QPainter &painter, const Atlas::Layout &layout)
{
    for (const Atlas::Panel &panel : layout.panels)
        drawNotes(painter, panel);
}

QRgb atlasIdColour(int town)
{
    // Numbering from 1 keeps town 0 off black, the background. Example: town 299 gives id 300, so
    // (300 * 37) & 0xFF = 92, 300 >> 8 = 1 and 300 & 0xFF = 44, which gives (92, 1, 44). Green and
    // blue carry the id's low 16 bits.
    const int id = town + 1;
    return qRgb((id * 37) & 0xFF, (id >> 8) & 0xFF, id & 0xFF);
}

QImage drawAtlasIdMap(const Atlas::Layout &layout, qreal devicePixelRatio)
{
    // No antialiasing here, so edge pixels take one exact id colour instead of blends that would
    // name no town.
    QImage image = canvas(devicePixelRatio, Qt::black);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < layout.shapes.size(); ++i) {
        painter.setBrush(QColor(atlasIdColour(i)));
        painter.drawPath(layout.shapes[i]);
    }
    return image;
}
