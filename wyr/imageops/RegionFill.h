#pragma once

#include <cstdint>

#include "wyr/imageops/Region.h"

namespace wyr {

// Stores the 32-bit value into every pixel of the region, unchanged.
void fillRegion(const Region& r, std::uint32_t value) noexcept;

}  // namespace wyr
