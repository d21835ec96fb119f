#pragma once

#include <cstdint>

#include "wyr/imageops/Region.h"

namespace wyr {

// One 256-entry table per channel; a null table leaves its channel alone.
struct ChannelTables {
    const std::uint8_t* red = nullptr;
    const std::uint8_t* green = nullptr;
    const std::uint8_t* blue = nullptr;
    const std::uint8_t* alpha = nullptr;
};

// Maps every pixel of the region through the tables. With premultiplied, the
// colour channels of translucent pixels are un-premultiplied before the
// lookup (alpha 0 reads entry 0) and the results stay straight; a channel
// without table then keeps its premultiplied value.
void lookupRegion(const Region& r, const ChannelTables& t, bool premultiplied) noexcept;

}  // namespace wyr
