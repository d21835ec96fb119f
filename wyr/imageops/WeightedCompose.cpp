#include "wyr/imageops/WeightedCompose.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "wyr/core/CpuFeatures.h"
#include "wyr/core/LookupTables.h"
#include "wyr/imageops/ByteMath.h"

// Inlined into each kernel, so that each gets its own encoding.
#define WYR_INLINE inline __attribute__((always_inline))

namespace wyr {

namespace {

int weightOf(float k, float lowest, float highest) noexcept {
    // Tested before the clamp: comparisons with NaN are false, so it would pass through and make
    // the int conversion undefined.
    if (std::isnan(k)) k = 0;
    k = std::clamp(k, lowest, highest);
    // Truncation makes the rounding uneven below zero: 0.5 gives 127.5 + 0.5 = 128, but -0.5 gives
    // -127.5 + 0.5 = -127, and -3 gives -764.
    return int(double(k * 255) + 0.5);  // truncated towards zero
}

// The three products sum to at most 3 * 255: an offset of -765 already
// turns every sum into 0 and +765 every one into 255, so limiting K4 there
// (not k4 to [-3, 3], which left K4 at -764) keeps every byte of the
// unlimited equation. k4 is limited first only to keep the conversion defined.
constexpr int kOffsetReach = 3 * 255;

}  // namespace

WeightedCompose::WeightedCompose(const float k[4]) noexcept {
    for (int i = 0; i < 3; ++i) k_[i] = weightOf(k[i], 0.0f, 1.0f);
    k_[3] = std::clamp(weightOf(k[3], -4.0f, 4.0f), -kOffsetReach, kOffsetReach);
}

std::uint32_t WeightedCompose::pixel(std::uint32_t s, std::uint32_t d) const noexcept {
    std::uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        const unsigned sc = (s >> (8 * c)) & 0xFF, dc = (d >> (8 * c)) & 0xFF;
        // The first three weights index table rows, hence their 0 to 255 limit; k_[3] is added as
        // it is.
        const int v = mulTable[mulTable[k_[0]][sc]][dc] + mulTable[k_[1]][sc] + mulTable[k_[2]][dc] + k_[3];
        // Clamped before the shift, or an overflow or negative sum would spill into neighbouring
        // channels.
        out |= std::uint32_t(std::clamp(v, 0, 255)) << (8 * c);
    }
    return out;
}

namespace {

#if defined(__SSE2__)
// Sixteen-bit lanes: every term is at most 255 and k4 within +-765, so the
// sum stays inside a short; the unsigned saturating pack limits it.
WYR_INLINE __m128i weightedHalf(__m128i s, __m128i d, __m128i k1, __m128i k2, __m128i k3, __m128i k4) noexcept {
    // Nested as in pixel(), k1 with s first and then d, so that both paths round alike.
    const __m128i v = _mm_add_epi16(_mm_add_epi16(mul8x16(mul8x16(k1, s), d), mul8x16(k2, s)), mul8x16(k3, d));
    return _mm_add_epi16(v, k4);
}
#endif

WYR_INLINE void weightedBody(const WeightedCompose& wc, const Region& src, const Region& dst) noexcept {
    const int w = std::min(src.width, dst.width), h = std::min(src.height, dst.height);
#if defined(__SSE2__)
    const __m128i k1 = _mm_set1_epi16(short(wc.weight(0))), k2 = _mm_set1_epi16(short(wc.weight(1)));
    const __m128i k3 = _mm_set1_epi16(short(wc.weight(2))), k4 = _mm_set1_epi16(short(wc.weight(3)));
#endif
    for (int j = 0; j < h; ++j) {
        const std::uint32_t* s = src.row(j);
        std::uint32_t* d = dst.row(j);
        int i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= w; i += 4) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            __m128i* q = reinterpret_cast<__m128i*>(d + i);
            const __m128i dv = _mm_loadu_si128(q);
            // The pack's limits of 0 and 255 stand in for pixel()'s clamp.
            _mm_storeu_si128(q, _mm_packus_epi16(weightedHalf(widenLow(sv), widenLow(dv), k1, k2, k3, k4),
                                                 weightedHalf(widenHigh(sv), widenHigh(dv), k1, k2, k3, k4)));
        }
#endif
        // With w = 10 the vector loop covers 0 to 7 and this one 8 and 9.
        for (; i < w; ++i) d[i] = wc.pixel(s[i], d[i]);
    }
}

}  // namespace

void WeightedCompose::applySse2(const Region& src, const Region& dst) const noexcept { weightedBody(*this, src, dst); }

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
// The same instructions in their three-operand encoding (no register copies).
__attribute__((target("avx2"))) void WeightedCompose::applyAvx2(const Region& src, const Region& dst) const noexcept {
    weightedBody(*this, src, dst);
}
// Must be true before applyAvx2 is called, since its instructions fault on a CPU without them.
bool WeightedCompose::hasAvx2() noexcept { return cpuHasAvx2(); }
#else
void WeightedCompose::applyAvx2(const Region& src, const Region& dst) const noexcept { weightedBody(*this, src, dst); }
bool WeightedCompose::hasAvx2() noexcept { return false; }
#endif

void WeightedCompose::apply(const Region& src, const Region& dst) const noexcept {
    if (hasAvx2()) applyAvx2(src, dst);
    else applySse2(src, dst);
}

}  // namespace wyr
