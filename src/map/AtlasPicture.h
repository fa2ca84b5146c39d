#pragma once

#include "atlas/Atlas.h"

#include <QImage>

// The map picture of a laid-out set, drawn at the screen's pixel ratio: sea,
// neighbouring land, the municipalities in their fills with thin borders, and
// the frames of insets and zooms. The markers are the program's, drawn over it.
QImage drawAtlasMap(const Atlas::Layout &layout, qreal devicePixelRatio);
// The insets' and zooms' names, letters and scale bars, in picture pixels.
void drawAtlasNotes(class QPainter &painter, const Atlas::Layout &layout);

// The same geometry with each municipality in a colour of its own (town i in
// atlasIdColour(i)), everything else black, without smoothing: tells which
// municipality any pixel of the map belongs to.
QImage drawAtlasIdMap(const Atlas::Layout &layout, qreal devicePixelRatio);
QRgb atlasIdColour(int town);
