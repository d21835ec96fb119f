#pragma once

#include <cstddef>
#include <cstdint>

namespace wyr {

class DataBuffer;

// The rectangle an image operation works on, inside a store of 32-bit pixels
// (a data buffer's memory, or a pinned Java int[]): pixel (i, j) is the one at
// index (y + j) * scan + x + i from pixels. For a data buffer memory row 0 is
// the image's bottom row. Once made by one of the functions below, every
// pixel it addresses lies inside its store.
struct Region {
    int x = 0, y = 0, width = 0, height = 0, scan = 0, rows = 0;
    std::uint32_t* pixels = nullptr;

    std::uint32_t* row(int j) const noexcept {
        return pixels + (std::size_t(std::uint32_t(y)) + std::size_t(std::uint32_t(j))) * std::size_t(std::uint32_t(scan)) +
               std::size_t(std::uint32_t(x));
    }
};

// Whether the region lies inside a store of storePixels pixels, in 64-bit
// arithmetic: x, y >= 0, width, height >= 1, scan >= 1, x + width <= scan and
// (y + height - 1) * scan + x + width <= storePixels. A region of zero width or
// height does nothing, so it does not fit either.
bool regionFits(const int r[6], std::uint64_t storePixels) noexcept;

// The region over a store: false (and out untouched) unless it fits.
bool regionInStore(const int r[6], std::uint32_t* pixels, std::uint64_t storePixels, Region& out) noexcept;

// The region over a data buffer's pixel memory (width x height pixels): false
// when the buffer has no pixel memory or the region does not fit it. Does not
// allocate: callers that may give the buffer its memory call
// renderingBuffer() first.
bool regionInBuffer(const int r[6], DataBuffer& buffer, Region& out) noexcept;

}  // namespace wyr
