/*
 * Checks six ints in 64-bit arithmetic and turns them into a Region, so that row() can compute
 * addresses without checks of its own; the buffer form ends in the store form, which asks
 * regionFits before it writes out.
 */
#include "wyr/imageops/Region.h"

#include "wyr/core/DataBuffer.h"

namespace wyr {

bool regionFits(const int r[6], std::uint64_t storePixels) noexcept {
    const std::int64_t x = r[0], y = r[1], width = r[2], height = r[3], scan = r[4];
    if (x < 0 || y < 0 || width < 1 || height < 1 || scan < 1) return false;
    if (x + width > scan) return false;
    // At most (2^31 + 2^31) * 2^31 + 2^32: inside 64 bits.
    const std::int64_t end = (y + height - 1) * scan + x + width;
    // The last row need not fill its scan: x 4, y 2, width 5, height 3, scan 10 end at 4 * 10 + 9
    // = 49, so 49 pixels suffice. end is at least 1 here, so the cast keeps its value.
    return std::uint64_t(end) <= storePixels;
}

bool regionInStore(const int r[6], std::uint32_t* pixels, std::uint64_t storePixels, Region& out) noexcept {
    if (!pixels || !regionFits(r, storePixels)) return false;
    out.x = r[0];
    out.y = r[1];
    out.width = r[2];
    out.height = r[3];
    out.scan = r[4];
    // Carried along only: neither the fit test nor row() reads it.
    out.rows = r[5];
    out.pixels = pixels;
    return true;
}

bool regionInBuffer(const int r[6], DataBuffer& buffer, Region& out) noexcept {
    if (!buffer.hasPixels()) return false;
    return regionInStore(r, buffer.pixels(), std::uint64_t(buffer.width()) * buffer.height(), out);
}

}  // namespace wyr
