/*
 * Computes the jet's path in 16-bit twips: which way it faces, the slope toward the marker, the
 * rise at an offset, and each tick's horizontal step.
 */
#include "map/FlightMath.h"

namespace FlightMath {

Facing facing(Int16 lastLeft, Int16 targetLeft)
{
    // Example: target 3000 gives a threshold of 3000 - 470 = 2530, so a jet at 2530 faces right
    // and one at 2540 faces left.
    return lastLeft <= add16(targetLeft, -(SpriteWidth - ArrivalWindow)) ? Facing::Right : Facing::Left;
}

double slope(Int16 left, Int16 top, Int16 targetLeft, Int16 targetTop)
{
    Int16 dy = roundToInt16(static_cast<double>(targetTop) - (static_cast<double>(top) + AimAbove));
    // Zero deltas become 1, so the division never divides by zero.
    if (dy == 0)
        dy = 1;
    Int16 dx = roundToInt16(static_cast<double>(targetLeft) - left);
    if (dx == 0)
        dx = 1;
    return static_cast<double>(dy) / dx;
}

Int16 rise(Int16 offset, float slope)
{
    // Exact: a 16-bit integer times a single fits a double without rounding.
    return roundToInt16(static_cast<double>(offset) * static_cast<double>(slope));
}

Int16 step(Int16 left, Int16 targetLeft, Int16 offset, bool &arrived)
{
    arrived = false;
    // Example: target 3000 and window 10: a jet at 2985 gets +20, at 3015 gets -20, and anywhere
    // from 2990 to 3010 has arrived.
    if (left < add16(targetLeft, -ArrivalWindow))
        return add16(offset, Step);
    if (left > add16(targetLeft, ArrivalWindow))
        return add16(offset, -Step);
    arrived = true;
    return offset;
}

} // namespace FlightMath
