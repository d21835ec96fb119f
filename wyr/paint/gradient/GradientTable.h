#pragma once

#include "wyr/core/Pixel.h"
#include "wyr/paint/gradient/GradientPaint.h"

namespace wyr {

constexpr int GRADIENT_TABLE_SIZE = 256;

// The 256 colours of one fill: the stop colours, faded by the extra alpha,
// interpolated per channel between the stop positions. Before the first stop
// the table holds the first colour, after the last stop the last one.
//
// Positions are compared and subtracted as signed 64-bit values (a negative
// position counts as already passed) and the interpolation parameter is kept
// within 0..256, so out-of-order or out-of-range positions still give
// channel values within 0..255.
void buildGradientTable(const GradientPaint& paint, float extraAlpha, StraightColor table[GRADIENT_TABLE_SIZE]) noexcept;

}  // namespace wyr
