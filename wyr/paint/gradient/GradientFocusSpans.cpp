/*
 * Turns interpolated gradient coordinates into table colours for a radial gradient with a focus,
 * four pixels per pass. The entry point checks the processor, then picks a loop compiled for one
 * cycle mode. The loop evaluates the focus formula in doubles, rounds to integers, folds these
 * into indices 0 to 255 and looks the colours up. It returns how many pixels it wrote, so the
 * caller must colour the rest itself.
 */
#include "wyr/paint/gradient/GradientFocusSpans.h"

#include "wyr/core/CpuFeatures.h"
#include "wyr/paint/gradient/GradientPaint.h"

#if defined(__GNUC__) && defined(__x86_64__) && defined(__SSE2__)
#define WYR_FOCUS_AVX2 1
#include <immintrin.h>
#endif

namespace wyr {
namespace gradient {

#if defined(WYR_FOCUS_AVX2)

namespace {

// tableIndex(v) for four values v within ±2^30 (see linearTableIndices).
template <int Cycle>
__attribute__((target("avx2"))) inline __m128i indices(__m128i v) noexcept {
    const __m128i c = _mm_srai_epi32(v, 4), low = _mm_set1_epi32(255);
    if constexpr (Cycle == CYCLE_REPEAT) {
        // Negative values are lowered by one before masking, so -1 becomes -2 and gives 254, while
        // 256 gives 0.
        return _mm_and_si128(_mm_add_epi32(c, _mm_srai_epi32(c, 31)), low);
    } else if constexpr (Cycle == CYCLE_REFLECT) {
        const __m128i a = _mm_abs_epi32(c);
        // Bit 8 of the magnitude tells an odd period; fold is then all ones and the xor runs the
        // index backwards: 255 gives 255, 256 gives 255, 257 gives 254.
        const __m128i fold = _mm_sub_epi32(_mm_setzero_si128(), _mm_and_si128(_mm_srli_epi32(a, 8), _mm_set1_epi32(1)));
        return _mm_and_si128(_mm_xor_si128(a, fold), low);
    } else {
        return _mm_min_epi32(_mm_max_epi32(c, _mm_setzero_si128()), low);
    }
}

template <int Cycle>
__attribute__((target("avx2"))) unsigned colors(StraightColor* span, const std::int32_t* gx, const std::int32_t* gy,
                                                unsigned n, const RadialFocus& shape,
                                                const StraightColor* table) noexcept {
    const __m256d fx = _mm256_set1_pd(shape.fx()), fy = _mm256_set1_pd(shape.fy());
    const __m256d r2 = _mm256_set1_pd(shape.r2()), mul = _mm256_set1_pd(shape.mul());
    const __m256d sign = _mm256_set1_pd(-0.0), half = _mm256_set1_pd(0.5), limit = _mm256_set1_pd(1073741824.0);
    unsigned i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i xi = _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(gx + i)), 4);
        const __m128i yi = _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(gy + i)), 4);
        const __m256d dx = _mm256_sub_pd(_mm256_cvtepi32_pd(xi), fx);
        const __m256d dy = _mm256_sub_pd(_mm256_cvtepi32_pd(yi), fy);
        const __m256d d2 = _mm256_sub_pd(_mm256_mul_pd(dx, fy), _mm256_mul_pd(dy, fx));
        // Products and sums are rounded separately, as in the scalar formula; a fused multiply-add
        // rounds once and could change an index.
        const __m256d d3 = _mm256_sub_pd(_mm256_mul_pd(r2, _mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy))),
                                         _mm256_mul_pd(d2, d2));
        // Clearing the sign bit takes the magnitude of d3, so a slightly negative value does not
        // make the root NaN.
        const __m256d root = _mm256_sqrt_pd(_mm256_andnot_pd(sign, d3));
        const __m256d v =
            _mm256_mul_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, fx), _mm256_mul_pd(dy, fy)), root), mul);
        // Inside ±2^30 (false for NaN) the clamp changes nothing and the
        // rounded value fits 32 bits.
        const __m256d inside = _mm256_cmp_pd(_mm256_andnot_pd(sign, v), limit, _CMP_LT_OQ);
        StraightColor* out = span + i;
        // One lane out of range sends all four pixels to the scalar form; the group is still
        // written, so the count stays a multiple of four.
        if (_mm256_movemask_pd(inside) != 0xF) {
            for (int j = 0; j < 4; ++j)
                out[j] = table[tableIndex<Cycle>(shape.value(gx[i + j] >> 4, gy[i + j] >> 4))];
            continue;
        }
        // Half away from zero: v + copysign(0.5, v), then truncation.
        const __m256d t = _mm256_add_pd(v, _mm256_or_pd(half, _mm256_and_pd(sign, v)));
        // The conversion truncates towards zero, so 2.5 arrives as 3.0 and gives 3, and -2.5 gives
        // -3.
        const __m128i k = indices<Cycle>(_mm256_cvttpd_epi32(t));
        // Each 64-bit half carries two indices, the earlier pixel in its low 32 bits.
        const std::uint64_t k01 = std::uint64_t(_mm_cvtsi128_si64(k)), k23 = std::uint64_t(_mm_extract_epi64(k, 1));
        out[0] = table[std::uint32_t(k01)], out[1] = table[k01 >> 32];
        out[2] = table[std::uint32_t(k23)], out[3] = table[k23 >> 32];
    }
    return i;
}

}  // namespace

unsigned radialFocusColorsAvx2(StraightColor* span, const std::int32_t* gx, const std::int32_t* gy, unsigned n,
                               const RadialFocus& shape, int cycle, const StraightColor* table) noexcept {
    // This must come before any call to colors, whose AVX2 instructions would fault on a processor
    // without them.
    if (!cpuHasAvx2()) return 0;
    switch (cycle) {
        case CYCLE_REPEAT: return colors<CYCLE_REPEAT>(span, gx, gy, n, shape, table);
        case CYCLE_REFLECT: return colors<CYCLE_REFLECT>(span, gx, gy, n, shape, table);
        default: return colors<CYCLE_PAD>(span, gx, gy, n, shape, table);
    }
}

#else

unsigned radialFocusColorsAvx2(StraightColor*, const std::int32_t*, const std::int32_t*, unsigned,
                               const RadialFocus&, int, const StraightColor*) noexcept {
    return 0;
}

#endif

}  // namespace gradient
}  // namespace wyr
