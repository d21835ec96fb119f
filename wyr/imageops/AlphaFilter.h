#pragma once

#include "wyr/imageops/Region.h"

namespace wyr {

// Keeps only the alpha of every pixel of the region: B, G, R become 0.
void filterAlphaRegion(const Region& r) noexcept;

}  // namespace wyr
