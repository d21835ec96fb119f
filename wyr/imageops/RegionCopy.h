#pragma once

#include "wyr/imageops/Region.h"

namespace wyr {

// Copies the overlap of two regions of different stores (min width x min
// height, pixel (i, j) to pixel (i, j)), unchanged and unblended.
void copyRegion(const Region& src, const Region& dst) noexcept;

}  // namespace wyr
