#pragma once

#include <cstdint>

#include "wyr/core/LookupTables.h"
#include "wyr/imageops/Region.h"

namespace wyr {

// Multiplies B, G, R of every pixel of the region by its alpha (alpha 0 makes
// the whole pixel 0); alpha is kept.
void premultiplyRegion(const Region& r) noexcept;

// Undoes it by divTable for 0 < alpha < 255; pixels with alpha 0 or 255 are
// left as they are, and alpha is kept.
void unpremultiplyRegion(const Region& r) noexcept;

// One row of n pixels of each, for the colour operations that un-premultiply
// before they filter.
void premultiplyRow(std::uint32_t* p, int n) noexcept;
void unpremultiplyRow(std::uint32_t* p, int n) noexcept;

// The kernels unpremultiplyRow chooses between (the second only where the
// processor has AVX2, the third where it also has FMA); all give divTable's
// bytes.
namespace unpremultiplyKernels {
void sse2(std::uint32_t* p, int n) noexcept;
void avx2(std::uint32_t* p, int n) noexcept;
bool hasAvx2() noexcept;
void fma(std::uint32_t* p, int n) noexcept;
bool hasFma() noexcept;
}  // namespace unpremultiplyKernels

// A single pixel's un-premultiplied value (alpha 0 and 255 unchanged).
inline std::uint32_t unpremultiplied(std::uint32_t v) noexcept {
    const unsigned a = v >> 24;
    if (a == 0 || a == 255) return v;
    const std::uint8_t* d = divTable[a];
    return (v & 0xFF000000u) | (std::uint32_t(d[(v >> 16) & 0xFF]) << 16) | (std::uint32_t(d[(v >> 8) & 0xFF]) << 8) |
           d[v & 0xFF];
}

}  // namespace wyr
