#pragma once

#include "wyr/core/Pixel.h"
#include "wyr/paint/gradient/LineSteps.h"

namespace wyr {
namespace gradient {

// The colours of a linear gradient's next pixels from its x line (1/256
// gradient units, as the interpolator steps it), several at a time: the line
// in lanes (LineSteps::Lanes), the indices of tableIndex computed in the
// vector, then the table, the indices taken out of the register in pairs
// (a vector stored and read back entry by entry stalls on store forwarding;
// a hardware gather is slower still on some processors). Each writes a
// multiple of its lane count, at most n pixels, and leaves the line after
// them; none where the line's step does not fit the lanes (the caller does
// the rest).
unsigned linearColors(StraightColor* span, LineSteps& steps, unsigned n, int cycle,
                      const StraightColor* table) noexcept;  // the widest this processor runs
unsigned linearColorsSse2(StraightColor* span, LineSteps& steps, unsigned n, int cycle,
                          const StraightColor* table) noexcept;
// Only where cpuHasAvx2(); writes nothing elsewhere.
unsigned linearColorsAvx2(StraightColor* span, LineSteps& steps, unsigned n, int cycle,
                          const StraightColor* table) noexcept;

}  // namespace gradient
}  // namespace wyr
