#pragma once

#include "wyr/imageops/Region.h"

namespace wyr {

// Blurs a region in place, rows first (deviation sigmaX), then columns
// (sigmaY): three running-sum boxes for a deviation of 2 or more, the sampled
// kernel below 2 or when `exact`. All four bytes of every pixel are blurred as
// stored. Nothing outside the region is read or written, so pixels within the
// blur's reach of its edges are partly or wholly left as they were; the
// vertical boxes also skip the columns the horizontal step left unfinished.
// A deviation that is NaN, zero, negative or infinite leaves its direction
// untouched.
void gaussianBlur(const Region& r, double sigmaX, double sigmaY, bool exact) noexcept;

}  // namespace wyr
