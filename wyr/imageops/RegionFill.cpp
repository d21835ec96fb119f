#include "wyr/imageops/RegionFill.h"

#include "wyr/core/Pixel.h"

namespace wyr {

void fillRegion(const Region& r, std::uint32_t value) noexcept {
    // A region as wide as its store is one run.
    if (r.width == r.scan) {
        fillPixels(r.row(0), std::size_t(r.width) * std::size_t(r.height), value);
        return;
    }
    for (int j = 0; j < r.height; ++j) fillPixels(r.row(j), std::size_t(r.width), value);
}

}  // namespace wyr
