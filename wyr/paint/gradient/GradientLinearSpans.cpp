/*
 * Colours a run of a linear gradient by stepping its coordinate in integer lanes, eight pixels at
 * a time with AVX2 or four with SSE2. LineSteps supplies the starting lanes and the per-group
 * increments; each pass maps the coordinates to table indices, copies the colours and advances the
 * lanes with an error term. At the end the stepper is moved to the first pixel not written, so the
 * caller can carry on from there for the remainder. A result of 0 means that no pixel was written.
 */
#include "wyr/paint/gradient/GradientLinearSpans.h"

#include <cstdint>

#include "wyr/core/CpuFeatures.h"
#include "wyr/paint/gradient/GradientPaint.h"

#if defined(__GNUC__) && defined(__x86_64__) && defined(__SSE2__)
#define WYR_LINEAR_AVX2 1
#include <immintrin.h>
#endif

namespace wyr {
namespace gradient {

#if defined(WYR_LINEAR_AVX2)

namespace {


// tableIndex(x >> 4) for eight x at once (see linearTableIndices).
template <int Cycle>
__attribute__((target("avx2"))) inline __m256i indices(__m256i x) noexcept {
    // One shift by 8 equals the caller's shift by 4 followed by tableIndex's own by 4, since
    // arithmetic shifts round down each time.
    const __m256i c = _mm256_srai_epi32(x, 8), low = _mm256_set1_epi32(255);
    if constexpr (Cycle == CYCLE_REPEAT) {
        return _mm256_and_si256(_mm256_add_epi32(c, _mm256_srai_epi32(c, 31)), low);
    } else if constexpr (Cycle == CYCLE_REFLECT) {
        const __m256i a = _mm256_abs_epi32(c);
        // In odd periods fold is all ones and the xor mirrors the low eight bits, so 256 maps to
        // 255 and 511 to 0.
        const __m256i fold = _mm256_sub_epi32(_mm256_setzero_si256(),
                                              _mm256_and_si256(_mm256_srli_epi32(a, 8), _mm256_set1_epi32(1)));
        return _mm256_and_si256(_mm256_xor_si256(a, fold), low);
    } else {
        return _mm256_min_epi32(_mm256_max_epi32(c, _mm256_setzero_si256()), low);
    }
}

template <int Cycle>
__attribute__((target("avx2"))) unsigned colors(StraightColor* span, LineSteps& steps, unsigned n,
                                                const StraightColor* table) noexcept {
    LineSteps::Lanes l;
    // The length is tested first, so lanes are requested just for runs that fill a group; if the
    // stepper declines, nothing is written either.
    if (n < 8 || !steps.lanes(8, l)) return 0;
    __m256i vy = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(l.y));
    __m256i vm = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(l.mod));
    // These increments must span a whole group, because lane j goes from pixel i + j to pixel i +
    // j + 8 in one pass.
    const __m256i rem = _mm256_set1_epi32(l.rem), lft = _mm256_set1_epi32(l.lft), cnt = _mm256_set1_epi32(l.cnt);
    unsigned i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i k = indices<Cycle>(vy);
        const __m128i lo = _mm256_castsi256_si128(k), hi = _mm256_extracti128_si256(k, 1);
        const std::uint64_t k01 = std::uint64_t(_mm_cvtsi128_si64(lo)), k23 = std::uint64_t(_mm_extract_epi64(lo, 1));
        const std::uint64_t k45 = std::uint64_t(_mm_cvtsi128_si64(hi)), k67 = std::uint64_t(_mm_extract_epi64(hi, 1));
        StraightColor* out = span + i;
        out[0] = table[std::uint32_t(k01)], out[1] = table[k01 >> 32];
        out[2] = table[std::uint32_t(k23)], out[3] = table[k23 >> 32];
        out[4] = table[std::uint32_t(k45)], out[5] = table[k45 >> 32];
        out[6] = table[std::uint32_t(k67)], out[7] = table[k67 >> 32];
        // Lanes past the end may wrap; only values before it are used.
        vm = _mm256_add_epi32(vm, rem);
        vy = _mm256_add_epi32(vy, lft);
        // The comparison yields -1 in lanes whose error term went above zero. Those lanes take cnt
        // off the error, and subtracting -1 adds the extra unit to the coordinate. With cnt 8 and
        // rem 5, an error of -3 becomes 2, carries and ends at -6.
        const __m256i carry = _mm256_cmpgt_epi32(vm, _mm256_setzero_si256());
        vm = _mm256_sub_epi32(vm, _mm256_and_si256(carry, cnt));
        vy = _mm256_sub_epi32(vy, carry);
    }
    // Lane 0 now holds the state of pixel i, the first one not written. For n = 21 that is pixel
    // 16, and the caller has five left.
    steps.seek(_mm256_cvtsi256_si32(vy), _mm256_cvtsi256_si32(vm));
    return i;
}

// The same stepping as the eight-lane form, with replacements for the operations that SSE2 lacks.
template <int Cycle>
unsigned colorsSse2(StraightColor* span, LineSteps& steps, unsigned n, const StraightColor* table) noexcept {
    LineSteps::Lanes l;
    if (n < 4 || !steps.lanes(4, l)) return 0;
    __m128i vy = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.y));
    __m128i vm = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.mod));
    const __m128i rem = _mm_set1_epi32(l.rem), lft = _mm_set1_epi32(l.lft), cnt = _mm_set1_epi32(l.cnt);
    const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi32(255);
    unsigned i = 0;
    for (; i + 4 <= n; i += 4) {
        // As linearTableIndices.
        const __m128i c = _mm_srai_epi32(vy, 8);
        __m128i k;
        if constexpr (Cycle == CYCLE_REPEAT) {
            k = _mm_and_si128(_mm_add_epi32(c, _mm_srai_epi32(c, 31)), low);
        } else if constexpr (Cycle == CYCLE_REFLECT) {
            const __m128i sign = _mm_srai_epi32(c, 31);
            // SSE2 has no absolute value: xor with the sign mask and subtracting it negates just
            // the negative lanes, so -5 becomes 4 and then 5.
            const __m128i a = _mm_sub_epi32(_mm_xor_si128(c, sign), sign);
            const __m128i fold = _mm_sub_epi32(zero, _mm_and_si128(_mm_srli_epi32(a, 8), _mm_set1_epi32(1)));
            k = _mm_and_si128(_mm_xor_si128(a, fold), low);
        } else {
            // Saturating packs do the clamping, as SSE2 has no 32-bit minimum or maximum: -7
            // becomes 0, and 100000 becomes 32767 and then 255. The unpacks below widen the bytes
            // to 32-bit indices again.
            const __m128i b = _mm_packus_epi16(_mm_packs_epi32(c, zero), zero);
            k = _mm_unpacklo_epi16(_mm_unpacklo_epi8(b, zero), zero);
        }
        const std::uint64_t k01 = std::uint64_t(_mm_cvtsi128_si64(k));
        // The upper half is moved down first, because extracting it directly needs SSE4.1.
        const std::uint64_t k23 = std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(k, k)));
        StraightColor* out = span + i;
        out[0] = table[std::uint32_t(k01)], out[1] = table[k01 >> 32];
        out[2] = table[std::uint32_t(k23)], out[3] = table[k23 >> 32];
        vm = _mm_add_epi32(vm, rem);
        vy = _mm_add_epi32(vy, lft);
        const __m128i carry = _mm_cmpgt_epi32(vm, zero);
        vm = _mm_sub_epi32(vm, _mm_and_si128(carry, cnt));
        vy = _mm_sub_epi32(vy, carry);
    }
    steps.seek(_mm_cvtsi128_si32(vy), _mm_cvtsi128_si32(vm));
    return i;
}

}  // namespace

unsigned linearColorsSse2(StraightColor* span, LineSteps& steps, unsigned n, int cycle,
                          const StraightColor* table) noexcept {
    // The mode is settled once per run, so the loops carry no branch on it; values other than
    // repeat and reflect are padded.
    switch (cycle) {
        case CYCLE_REPEAT: return colorsSse2<CYCLE_REPEAT>(span, steps, n, table);
        case CYCLE_REFLECT: return colorsSse2<CYCLE_REFLECT>(span, steps, n, table);
        default: return colorsSse2<CYCLE_PAD>(span, steps, n, table);
    }
}

unsigned linearColorsAvx2(StraightColor* span, LineSteps& steps, unsigned n, int cycle,
                          const StraightColor* table) noexcept {
    // Kept here as well as in linearColors, so a direct call on a processor without AVX2 returns 0
    // and leaves steps untouched.
    if (!cpuHasAvx2()) return 0;
    switch (cycle) {
        case CYCLE_REPEAT: return colors<CYCLE_REPEAT>(span, steps, n, table);
        case CYCLE_REFLECT: return colors<CYCLE_REFLECT>(span, steps, n, table);
        default: return colors<CYCLE_PAD>(span, steps, n, table);
    }
}

#else

// Without the vector build both forms report no pixels and leave steps where it was, so the whole
// run stays with the caller.
unsigned linearColorsSse2(StraightColor*, LineSteps&, unsigned, int, const StraightColor*) noexcept { return 0; }
unsigned linearColorsAvx2(StraightColor*, LineSteps&, unsigned, int, const StraightColor*) noexcept { return 0; }

#endif

unsigned linearColors(StraightColor* span, LineSteps& steps, unsigned n, int cycle,
                      const StraightColor* table) noexcept {
    // The choice depends on the processor, not on the length: with AVX2 a run of four to seven
    // pixels returns 0 and is not passed to the SSE2 form.
    if (cpuHasAvx2()) return linearColorsAvx2(span, steps, n, cycle, table);
    return linearColorsSse2(span, steps, n, cycle, table);
}

}  // namespace gradient
}  // namespace wyr
