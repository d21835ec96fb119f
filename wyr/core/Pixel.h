#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <agg_color_rgba.h>

namespace wyr {

// A colour with straight (not premultiplied) alpha, as Java hands it over.
using StraightColor = agg::rgba8;

// A colour whose channels are already multiplied by its alpha. A distinct type
// so that the two can not be mixed up silently.
struct PremultipliedColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Java's 0xAARRGGBB int to straight colour bytes.
inline StraightColor colorFromArgb(std::int32_t argb) noexcept {
    const auto v = static_cast<std::uint32_t>(argb);
    return StraightColor(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                         static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 24));
}

// The 32-bit pixel value (bytes B, G, R, A in memory) of a colour, unchanged.
inline std::uint32_t pixelValue(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) noexcept {
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
}

// Stores v into n consecutive pixels. Opaque fills and clears are the one
// place where memory bandwidth, not arithmetic, sets the speed, so they use
// 16-byte stores where the processor has them.
inline void fillPixels(std::uint32_t* p, std::size_t n, std::uint32_t v) noexcept {
#if defined(__SSE2__)
    const __m128i q = _mm_set1_epi32(static_cast<int>(v));
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), q);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 4), q);
    }
    for (; i < n; ++i) p[i] = v;
#else
    std::fill_n(p, n, v);
#endif
}

}  // namespace wyr
