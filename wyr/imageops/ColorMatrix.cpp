#include "wyr/imageops/ColorMatrix.h"

#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "wyr/core/CpuFeatures.h"
#include "wyr/imageops/ByteMath.h"
#include "wyr/imageops/Premultiply.h"
#include "wyr/imageops/UnpremultiplyLanes.h"

namespace wyr {

namespace {

std::int32_t fixedPoint(float m) noexcept {
    if (std::isnan(m) || (m > -0.0002f && m < 0.0002f)) return 0;
    double d = double(m) * 65536.0;
    d = d < 0 ? d - 0.5 : d + 0.5;
    if (d <= -2147483648.0) return INT32_MIN;
    if (d >= 2147483647.0) return INT32_MAX;
    return std::int32_t(d);
}

// The byte a transparent pixel gets from an offset: rounded, within 0..255.
std::uint32_t offsetByte(float m) noexcept {
    if (!(m > 0)) return 0;  // also NaN
    if (m >= 255) return 255;
    return std::uint32_t(std::floor(double(m) + 0.5));
}

inline std::uint32_t clampShifted(std::int64_t s) noexcept {
    const std::int64_t t = s >> 16;  // towards minus infinity
    return t <= 0 ? 0u : t >= 255 ? 255u : std::uint32_t(t);
}

#if defined(__SSE2__)
// One output row of the matrix for four pixels, from their colour packed in
// pairs of 16-bit lanes: rg = R | G << 16 and ba = B | A << 16. Each
// coefficient is split as F = 256 * hi + lo (lo in 0..255, hi a signed 16-bit
// value), one pmaddwd per pair and half. The sums wrap in 32 bits, which is
// exact because the whole sum fits.
struct RowLanes {
    __m128i hiRG, hiBA, loRG, loBA, offset;

    explicit RowLanes(const std::int32_t* f) noexcept {
        auto pair = [](std::int32_t low, std::int32_t high) {
            return _mm_set1_epi32(int((std::uint32_t(high) << 16) | (std::uint32_t(low) & 0xFFFFu)));
        };
        hiRG = pair(f[0] >> 8, f[1] >> 8);
        hiBA = pair(f[2] >> 8, f[3] >> 8);
        loRG = pair(f[0] & 0xFF, f[1] & 0xFF);
        loBA = pair(f[2] & 0xFF, f[3] & 0xFF);
        offset = _mm_set1_epi32(f[4]);
    }

    [[gnu::always_inline]] __m128i operator()(__m128i rg, __m128i ba) const noexcept {
        const __m128i high = _mm_add_epi32(_mm_madd_epi16(rg, hiRG), _mm_madd_epi16(ba, hiBA));
        const __m128i low = _mm_add_epi32(_mm_madd_epi16(rg, loRG), _mm_madd_epi16(ba, loBA));
        return _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(high, 8), low), offset), 16);
    }
};
#endif

}  // namespace

ColorMatrix::ColorMatrix(const float m[20]) noexcept {
    for (int k = 0; k < 20; ++k) f_[k] = fixedPoint(m[k]);
    constantColour_ = true;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 4; ++c) constantColour_ = constantColour_ && f_[5 * row + c] == 0;
    transparent_ = (offsetByte(m[19]) << 24) | (offsetByte(m[4]) << 16) | (offsetByte(m[9]) << 8) | offsetByte(m[14]);
    // Four lanes of 32-bit sums need every coefficient within 24 bits (split
    // into 16-bit halves) and every row's largest sum inside an int.
    narrow_ = true;
    for (int row = 0; row < 4; ++row) {
        std::int64_t bound = std::llabs(std::int64_t(f_[5 * row + 4]));
        for (int c = 0; c < 4; ++c) {
            const std::int64_t v = f_[5 * row + c];
            if (v < -(1 << 23) || v >= (1 << 23)) narrow_ = false;
            bound += 255 * std::llabs(v);
        }
        if (bound > INT32_MAX) narrow_ = false;
    }
}

std::uint32_t ColorMatrix::pixel(std::uint32_t v) const noexcept {
    const std::int64_t b = v & 0xFF, g = (v >> 8) & 0xFF, r = (v >> 16) & 0xFF, a = v >> 24;
    auto sum = [&](int row) {
        const std::int32_t* f = f_ + 5 * row;
        return clampShifted(f[0] * r + f[1] * g + f[2] * b + f[3] * a + f[4]);
    };
    const std::uint32_t outA = sum(3);
    if (constantColour_) return (outA << 24) | (transparent_ & 0x00FFFFFFu);
    return (outA << 24) | (sum(0) << 16) | (sum(1) << 8) | sum(2);
}

#if defined(__SSE2__)
namespace {

// The matrix on four pixels at a time, with its lanes set up once per row.
struct FourPixels {
    RowLanes lr, lg, lb, la;
    __m128i transparent, colourOffsets, keepAlphaOnly;
    bool constantColour;
    // A' = A, as most matrices have it: alpha passes through untouched.
    bool alphaKept;

    FourPixels(const std::int32_t* f, std::uint32_t transparentPixel, bool constant) noexcept
        : lr(f), lg(f + 5), lb(f + 10), la(f + 15), transparent(_mm_set1_epi32(int(transparentPixel))),
          colourOffsets(_mm_set1_epi32(int(transparentPixel & 0x00FFFFFFu))),
          keepAlphaOnly(constant ? alphaByteMask() : _mm_set1_epi32(-1)), constantColour(constant),
          alphaKept(f[15] == 0 && f[16] == 0 && f[17] == 0 && f[18] == 65536 && f[19] == 0) {}

    // v is the pixels as they were (for their alpha), c their colour.
    [[gnu::always_inline]] __m128i operator()(__m128i v, ColourPairs c) const noexcept {
        const __m128i rg = c.rg, ba = c.ba;
        const __m128i r = lr(rg, ba), g = lg(rg, ba), b = lb(rg, ba);
        const __m128i a = alphaKept ? _mm_srli_epi32(v, 24) : la(rg, ba);
        // Saturating packs clamp to 0..255 on the way back to pixels.
        __m128i out = lanes::interleave(b, g, r, a);
        out = _mm_or_si128(_mm_and_si128(out, keepAlphaOnly), constantColour ? colourOffsets : _mm_setzero_si128());
        const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(v, alphaByteMask()), _mm_setzero_si128());
        return select(clear, transparent, out);
    }
};

}  // namespace
#endif

template <bool Unpremultiply>
[[gnu::always_inline]] inline void ColorMatrix::applyRow(std::uint32_t* p, int n) const noexcept {
    int i = 0;
#if defined(__SSE2__)
    if (narrow_) {
        const FourPixels four(f_, transparent_, constantColour_);
        for (; i + 4 <= n; i += 4) {
            __m128i* q = reinterpret_cast<__m128i*>(p + i);
            const __m128i v = _mm_loadu_si128(q);
            // Straight colour goes into the matrix without a trip to memory.
            const ColourPairs c =
                Unpremultiply && !opaqueOrClear4(v) ? unpremultipliedPairs(v, p + i) : colourPairs(v);
            _mm_storeu_si128(q, four(v, c));
        }
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t v = Unpremultiply ? unpremultiplied(p[i]) : p[i];
        p[i] = (v >> 24) == 0 ? transparent_ : pixel(v);
    }
}

[[gnu::always_inline]] inline void ColorMatrix::applyRows(const Region& r, bool premultiplied) const noexcept {
    for (int j = 0; j < r.height; ++j) {
        std::uint32_t* p = r.row(j);
        // Transparent pixels are replaced whole, so un-premultiplying them
        // changes nothing the matrix does not overwrite.
        if (premultiplied) applyRow<true>(p, r.width);
        else applyRow<false>(p, r.width);
    }
}

void ColorMatrix::applySse2(const Region& r, bool premultiplied) const noexcept { applyRows(r, premultiplied); }

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
// The same instructions in their three-operand encoding, which saves the
// register copies that bound the two-operand loop.
__attribute__((target("avx2"))) void ColorMatrix::applyAvx2(const Region& r, bool premultiplied) const noexcept {
    applyRows(r, premultiplied);
}
bool ColorMatrix::hasAvx2() noexcept { return cpuHasAvx2(); }
#else
void ColorMatrix::applyAvx2(const Region& r, bool premultiplied) const noexcept { applyRows(r, premultiplied); }
bool ColorMatrix::hasAvx2() noexcept { return false; }
#endif

void ColorMatrix::apply(const Region& r, bool premultiplied) const noexcept {
    if (hasAvx2()) applyAvx2(r, premultiplied);
    else applySse2(r, premultiplied);
}

}  // namespace wyr
