#pragma once

#include "wyr/core/Pixel.h"
#include "wyr/paint/LineSteps.h"

namespace wyr {
namespace gradient {

// The colours of a linear gradient's next pixels from its x line (1/256
// gradient units, as the interpolator steps it), eight at a time with AVX2:
// the line in eight lanes, the indices of tableIndex, then the table. Writes a multiple of eight pixels, at most n, and leaves the
// line after them; writes none where the processor has no AVX2 or the line's
// eight-position step does not fit the lanes (the caller does the rest).
unsigned linearColorsAvx2(StraightColor* span, LineSteps& steps, unsigned n, int cycle,
                          const StraightColor* table) noexcept;

}  // namespace gradient
}  // namespace wyr
