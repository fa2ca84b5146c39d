#pragma once

#include "app/AppError.h"

#include <cmath>
#include <cstdint>
#include <limits>

// 16-bit integers as the game keeps them: arithmetic is overflow-checked, and
// conversions round to the nearest integer with halves going to the even one.
using Int16 = std::int16_t;

inline Int16 toInt16(long long value)
{
    if (value < std::numeric_limits<Int16>::min() || value > std::numeric_limits<Int16>::max())
        throw Errors::overflow();
    return static_cast<Int16>(value);
}

inline Int16 roundToInt16(double value)
{
    if (!std::isfinite(value))
        throw Errors::overflow();
    const double rounded = std::nearbyint(value); // default mode: to nearest, ties to even
    if (rounded < std::numeric_limits<Int16>::min() || rounded > std::numeric_limits<Int16>::max())
        throw Errors::overflow();
    return static_cast<Int16>(rounded);
}

inline Int16 add16(Int16 a, long long b)
{
    return toInt16(static_cast<long long>(a) + b);
}

inline void increment(Int16 &counter)
{
    counter = add16(counter, 1);
}
