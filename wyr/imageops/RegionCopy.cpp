/*
 * Copies row by row, so the two stores may differ in row length; memcpy requires that the rows do
 * not overlap.
 */
#include "wyr/imageops/RegionCopy.h"

#include <algorithm>
#include <cstring>

namespace wyr {

void copyRegion(const Region& src, const Region& dst) noexcept {
    const int w = std::min(src.width, dst.width), h = std::min(src.height, dst.height);
    for (int j = 0; j < h; ++j) std::memcpy(dst.row(j), src.row(j), std::size_t(w) * 4);
}

}  // namespace wyr
