#pragma once

#include "atlas/Atlas.h"

#include <QColor>
#include <QImage>

// The colours of every drawing of an atlas layout, so that the maps look alike.
namespace AtlasColours {
inline const QColor Sea(0xAA, 0xD3, 0xEC);
inline const QColor Land(0xD2, 0xD2, 0xD2);
inline const QColor LandEdge(0xBB, 0xBB, 0xBB);
inline const QColor Border(0x55, 0x55, 0x55);
inline const QColor FrameLine(0x33, 0x33, 0x33);
} // namespace AtlasColours

// The map picture of a laid-out set, drawn at the screen's pixel ratio: sea,
// neighbouring land, the municipalities in their fills with thin borders, and
// the frames of insets and zooms. The markers are the program's, drawn over it.
QImage drawAtlasMap(const Atlas::Layout &layout, qreal devicePixelRatio);
// The frames of insets and zooms and the dashed boxes a zoom comes from, at
// scale times picture pixels, their lines one device pixel whatever the scale.
void drawAtlasFrames(class QPainter &painter, const Atlas::Layout &layout, qreal scale = 1);
// The insets' and zooms' names, letters and scale bars, in picture pixels.
void drawAtlasNotes(class QPainter &painter, const Atlas::Layout &layout);

// The same geometry with each municipality in a colour of its own (town i in
// atlasIdColour(i)), everything else black, without smoothing: tells which
// municipality any pixel of the map belongs to.
QImage drawAtlasIdMap(const Atlas::Layout &layout, qreal devicePixelRatio);
QRgb atlasIdColour(int town);
