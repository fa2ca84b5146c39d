#pragma once

#include "app/Int16.h"

// The flight arithmetic of the jet, in the program's 16-bit integers and
// single-precision slope.
namespace FlightMath {

constexpr int SpriteWidth = 480;
constexpr int Step = 20;          // twips a tick, horizontally
constexpr int ArrivalWindow = 10; // twips either side of the target
constexpr int AimAbove = 230;     // the jet aims this far above the marker's top

enum class Facing { Right, Left };

// Right when the last jet's Left is at most TargetLeft - 470.
Facing facing(Int16 lastLeft, Int16 targetLeft);

// Vertical twips per horizontal twip from a jet at (left, top) to the marker.
double slope(Int16 left, Int16 top, Int16 targetLeft, Int16 targetTop);

// The vertical offset of the jet at a horizontal offset.
Int16 rise(Int16 offset, float slope);

// The offset after the arrival test of one tick; arrived is set when the jet
// stands within the window and the offset is left as it was.
Int16 step(Int16 left, Int16 targetLeft, Int16 offset, bool &arrived);

} // namespace FlightMath
