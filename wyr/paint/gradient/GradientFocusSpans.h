#pragma once

#include <cstdint>

#include "wyr/core/Pixel.h"
#include "wyr/paint/gradient/GradientShapes.h"

namespace wyr {
namespace gradient {

// The colours of n pixels of a radial gradient with a focus from their
// coordinates (1/256 gradient units, as the interpolator gives them), four at
// a time in double lanes with AVX2: the focus formula's very operations in
// the same order (a square root per pixel is most of this shape's time), so
// the same doubles and the same indices as RadialFocus::value and
// tableIndex. Groups of four with a value beyond ±2^30 (or NaN) take the
// scalar form. Writes a multiple of four pixels, at most n; none where the
// processor has no AVX2.
unsigned radialFocusColorsAvx2(StraightColor* span, const std::int32_t* gx, const std::int32_t* gy, unsigned n,
                               const RadialFocus& shape, int cycle, const StraightColor* table) noexcept;

}  // namespace gradient
}  // namespace wyr
