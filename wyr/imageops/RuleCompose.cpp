/*
 * Composites a source rectangle of 32-bit premultiplied pixels onto a destination in place, by
 * nine fixed rules. composeRegions picks a kernel for the CPU; both kernels run composeBody, which
 * cuts the area to the size the regions share and turns the operation into a template argument
 * once per call. Each row then goes four pixels at a time through the SSE2 formulas, and the last
 * zero to three pixels through composeOne. The two forms must agree to the byte, since the width
 * alone decides which of them a pixel meets.
 */
#include "wyr/imageops/RuleCompose.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "wyr/core/CpuFeatures.h"
#include "wyr/core/LookupTables.h"
#include "wyr/imageops/ByteMath.h"

// Inlined into each kernel at the bottom, so that each gets its own encoding.
#define WYR_INLINE inline __attribute__((always_inline))

namespace wyr {

namespace {

// Product of two bytes read as fractions of 255. Both arguments index the table, so they must stay
// in 0 ... 255; 255 - x keeps them there.
inline unsigned M(unsigned a, unsigned b) noexcept { return mulTable[a][b]; }
inline unsigned byteOf(std::uint32_t v, int k) noexcept { return (v >> (8 * k)) & 0xFF; }
// Without the limit a sum such as 300 (0x12C) would put its bit 8 into the next channel when
// perChannel ors the results together.
inline std::uint32_t limited(unsigned v) noexcept { return v > 255 ? 255u : v; }

// Builds a pixel from per-channel results c(k, s_k, d_k) for k = 0..3 (B, G,
// R, A).
template <class F>
inline std::uint32_t perChannel(std::uint32_t s, std::uint32_t d, F&& c) noexcept {
    std::uint32_t out = 0;
    for (int k = 0; k < 4; ++k) out |= limited(c(k, byteOf(s, k), byteOf(d, k))) << (8 * k);
    return out;
}

// The scalar form of each rule: it finishes the rows of the vector loops, does whole rows in
// builds without SSE2, and serves composePixel. A change to a formula here has to be made in
// srcOver4 or rule2 as well.
template <CompOp Op>
inline std::uint32_t composeOne(std::uint32_t s, std::uint32_t d) noexcept {
    const unsigned sa = s >> 24, da = d >> 24;
    if constexpr (Op == COMP_OP_SRC_OVER) {
        if (sa == 255) return s;
        // More than a shortcut: a source such as 0x00400000 has colour but no alpha, and the
        // formula would add its 0x40 to the destination. srcOver4 makes the same exception.
        if (sa == 0) return d;
        return perChannel(s, d, [&](int, unsigned sc, unsigned dc) { return M(255 - sa, dc) + sc; });
    } else if constexpr (Op == COMP_OP_SRC_IN) {
        if (da == 255) return s;
        if (da == 0) return 0;
        return perChannel(s, d, [&](int, unsigned sc, unsigned) { return M(da, sc); });
    } else if constexpr (Op == COMP_OP_SRC_OUT) {
        if (da == 0) return s;
        if (da == 255) return 0;
        return perChannel(s, d, [&](int, unsigned sc, unsigned) { return M(255 - da, sc); });
    } else if constexpr (Op == COMP_OP_SRC_ATOP) {
        // The destination's alpha is kept, so the source shows only where the destination already
        // covers.
        return perChannel(s, d, [&](int k, unsigned sc, unsigned dc) {
            return k == 3 ? dc : M(da, sc) + M(255 - sa, dc);
        });
    } else if constexpr (Op == COMP_OP_XOR) {
        // Two opaque pixels cancel to 0, as both factors are 0; where just one is opaque and the
        // other is 0, that one is kept.
        return perChannel(s, d, [&](int, unsigned sc, unsigned dc) { return M(255 - sa, dc) + M(255 - da, sc); });
    } else if constexpr (Op == COMP_OP_MULTIPLY) {
        // Alpha is 255 as soon as either pixel is opaque. The colour formula would come to the
        // same value algebraically, but it adds three separately rounded products and could differ
        // in the last bit.
        return perChannel(s, d, [&](int k, unsigned sc, unsigned dc) {
            return k == 3 ? 255 - M(255 - da, 255 - sa) : M(sc, dc) + M(255 - sa, dc) + M(255 - da, sc);
        });
    } else if constexpr (Op == COMP_OP_SCREEN) {
        return perChannel(s, d, [&](int, unsigned sc, unsigned dc) { return sc + dc - M(sc, dc); });
    } else if constexpr (Op == COMP_OP_DARKEN) {
        // Taking away the larger product leaves the smaller colour: for opaque pixels with 200 and
        // 50, 200 + 50 - max(200, 50) = 50.
        return perChannel(s, d, [&](int k, unsigned sc, unsigned dc) {
            return k == 3 ? sa + da - M(sa, da) : sc + dc - std::max(M(da, sc), M(sa, dc));
        });
    } else if constexpr (Op == COMP_OP_LIGHTEN) {
        // The mirror of darken: with the same opaque 200 and 50, 250 - min(200, 50) = 200.
        return perChannel(s, d, [&](int k, unsigned sc, unsigned dc) {
            return k == 3 ? sa + da - M(sa, da) : sc + dc - std::min(M(da, sc), M(sa, dc));
        });
    } else {
        return d;
    }
}

#if defined(__SSE2__)
// Four pixels of src_over: M(255 - Sa, D) + S, saturated at 255, and the
// destination kept where the source is fully transparent.
WYR_INLINE __m128i srcOver4(__m128i s, __m128i d) noexcept {
    const __m128i all = _mm_set1_epi16(255);
    const __m128i slo = widenLow(s), shi = widenHigh(s);
    const __m128i lo = _mm_add_epi16(mul8x16(widenLow(d), _mm_sub_epi16(all, alphaLanes(slo))), slo);
    const __m128i hi = _mm_add_epi16(mul8x16(widenHigh(d), _mm_sub_epi16(all, alphaLanes(shi))), shi);
    // A lane holds at most 255 + 255 = 510, which fits 16 bits; the pack then cuts it to 255, as
    // limited() does in the scalar form.
    const __m128i out = _mm_packus_epi16(lo, hi);
    const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(s, alphaByteMask()), _mm_setzero_si128());
    return select(clear, d, out);
}

WYR_INLINE void srcOverRow(const std::uint32_t* s, std::uint32_t* d, int n) noexcept {
    int i = 0;
    const __m128i alpha = alphaByteMask();
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i* q = reinterpret_cast<__m128i*>(d + i);
        // Each pixel that passes the compare sets four bits, so 0xFFFF means all four are opaque.
        // If only the first is not, the mask is 0xFFF0 and the group takes the full formula.
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alpha), alpha));
        if (opaque == 0xFFFF) {
            _mm_storeu_si128(q, sv);
            continue;
        }
        // Four fully transparent pixels leave the destination as it is, so it is neither read nor
        // written.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alpha), _mm_setzero_si128())) == 0xFFFF) continue;
        _mm_storeu_si128(q, srcOver4(sv, _mm_loadu_si128(q)));
    }
    for (; i < n; ++i) d[i] = composeOne<COMP_OP_SRC_OVER>(s[i], d[i]);
}

// The other eight operations on two pixels widened to 16-bit lanes: the same
// table products (mul8x16 equals mulTable), sums saturated at 255 by the pack.
// src_in and src_out need no special cases: M(255, S) = S and M(0, S) = 0. In
// the alpha lane darken's and lighten's colour formula is their alpha formula.
template <CompOp Op>
WYR_INLINE __m128i rule2(__m128i s, __m128i d) noexcept {
    const __m128i all = _mm_set1_epi16(255);
    const __m128i sa = alphaLanes(s), da = alphaLanes(d);
    // _mm_set_epi16 lists the highest lane first: the set lanes are 7 and 3, the alpha of each of
    // the two pixels.
    const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    if constexpr (Op == COMP_OP_SRC_IN) {
        return mul8x16(da, s);
    } else if constexpr (Op == COMP_OP_SRC_OUT) {
        return mul8x16(_mm_sub_epi16(all, da), s);
    } else if constexpr (Op == COMP_OP_SRC_ATOP) {
        return select(alphaLane, d, _mm_add_epi16(mul8x16(da, s), mul8x16(_mm_sub_epi16(all, sa), d)));
    } else if constexpr (Op == COMP_OP_XOR) {
        return _mm_add_epi16(mul8x16(_mm_sub_epi16(all, sa), d), mul8x16(_mm_sub_epi16(all, da), s));
    } else if constexpr (Op == COMP_OP_MULTIPLY) {
        // Three products sum to at most 765, still far from the 16-bit limit, so only the final
        // pack has to saturate.
        const __m128i colour = _mm_add_epi16(_mm_add_epi16(mul8x16(s, d), mul8x16(_mm_sub_epi16(all, sa), d)),
                                             mul8x16(_mm_sub_epi16(all, da), s));
        const __m128i alpha = _mm_sub_epi16(all, mul8x16(_mm_sub_epi16(all, da), _mm_sub_epi16(all, sa)));
        return select(alphaLane, alpha, colour);
    } else if constexpr (Op == COMP_OP_SCREEN) {
        return _mm_sub_epi16(_mm_add_epi16(s, d), mul8x16(s, d));
    } else if constexpr (Op == COMP_OP_DARKEN) {
        return _mm_sub_epi16(_mm_add_epi16(s, d), _mm_max_epi16(mul8x16(da, s), mul8x16(sa, d)));
    } else {
        // src_over must not come here: it needs the exception for transparent sources, and
        // composeRows sends it to srcOverRow.
        static_assert(Op == COMP_OP_LIGHTEN);
        return _mm_sub_epi16(_mm_add_epi16(s, d), _mm_min_epi16(mul8x16(da, s), mul8x16(sa, d)));
    }
}

template <CompOp Op>
WYR_INLINE void ruleRow(const std::uint32_t* s, std::uint32_t* d, int n) noexcept {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i* q = reinterpret_cast<__m128i*>(d + i);
        const __m128i dv = _mm_loadu_si128(q);
        // The low half goes first in the pack, which puts the four pixels back in their original
        // order.
        _mm_storeu_si128(q, _mm_packus_epi16(rule2<Op>(widenLow(sv), widenLow(dv)), rule2<Op>(widenHigh(sv), widenHigh(dv))));
    }
    for (; i < n; ++i) d[i] = composeOne<Op>(s[i], d[i]);
}
#endif

template <CompOp Op>
WYR_INLINE void composeRows(const Region& src, const Region& dst, int w, int h) noexcept {
    for (int j = 0; j < h; ++j) {
        const std::uint32_t* s = src.row(j);
        std::uint32_t* d = dst.row(j);
#if defined(__SSE2__)
        // if constexpr, not a plain if: ruleRow would otherwise be instantiated for src_over too
        // and trip the assertion in rule2.
        if constexpr (Op == COMP_OP_SRC_OVER) {
            srcOverRow(s, d, w);
        } else {
            ruleRow<Op>(s, d, w);
        }
        // With SSE2 the row is finished here, tail included; the scalar loop below does the work
        // only in builds without it.
        continue;
#endif
        for (int i = 0; i < w; ++i) d[i] = composeOne<Op>(s[i], d[i]);
    }
}

}  // namespace

// Has to list the same operations as the switches in composePixel and composeBody. For an
// operation that gives false here, those leave the destination unchanged.
bool composesByRule(CompOp op) noexcept {
    switch (op) {
        case COMP_OP_SRC_OVER:
        case COMP_OP_SRC_IN:
        case COMP_OP_SRC_OUT:
        case COMP_OP_SRC_ATOP:
        case COMP_OP_XOR:
        case COMP_OP_MULTIPLY:
        case COMP_OP_SCREEN:
        case COMP_OP_DARKEN:
        case COMP_OP_LIGHTEN:
            return true;
        default:
            return false;
    }
}

std::uint32_t composePixel(CompOp op, std::uint32_t s, std::uint32_t d) noexcept {
    switch (op) {
        case COMP_OP_SRC_OVER: return composeOne<COMP_OP_SRC_OVER>(s, d);
        case COMP_OP_SRC_IN: return composeOne<COMP_OP_SRC_IN>(s, d);
        case COMP_OP_SRC_OUT: return composeOne<COMP_OP_SRC_OUT>(s, d);
        case COMP_OP_SRC_ATOP: return composeOne<COMP_OP_SRC_ATOP>(s, d);
        case COMP_OP_XOR: return composeOne<COMP_OP_XOR>(s, d);
        case COMP_OP_MULTIPLY: return composeOne<COMP_OP_MULTIPLY>(s, d);
        case COMP_OP_SCREEN: return composeOne<COMP_OP_SCREEN>(s, d);
        case COMP_OP_DARKEN: return composeOne<COMP_OP_DARKEN>(s, d);
        case COMP_OP_LIGHTEN: return composeOne<COMP_OP_LIGHTEN>(s, d);
        default: return d;
    }
}

namespace {

// Only the top left area common to both regions is touched, and a zero or negative size does
// nothing, because the row and pixel loops then never start.
WYR_INLINE void composeBody(CompOp op, const Region& src, const Region& dst) noexcept {
    const int w = std::min(src.width, dst.width), h = std::min(src.height, dst.height);
    switch (op) {
        case COMP_OP_SRC_OVER: return composeRows<COMP_OP_SRC_OVER>(src, dst, w, h);
        case COMP_OP_SRC_IN: return composeRows<COMP_OP_SRC_IN>(src, dst, w, h);
        case COMP_OP_SRC_OUT: return composeRows<COMP_OP_SRC_OUT>(src, dst, w, h);
        case COMP_OP_SRC_ATOP: return composeRows<COMP_OP_SRC_ATOP>(src, dst, w, h);
        case COMP_OP_XOR: return composeRows<COMP_OP_XOR>(src, dst, w, h);
        case COMP_OP_MULTIPLY: return composeRows<COMP_OP_MULTIPLY>(src, dst, w, h);
        case COMP_OP_SCREEN: return composeRows<COMP_OP_SCREEN>(src, dst, w, h);
        case COMP_OP_DARKEN: return composeRows<COMP_OP_DARKEN>(src, dst, w, h);
        case COMP_OP_LIGHTEN: return composeRows<COMP_OP_LIGHTEN>(src, dst, w, h);
        default: return;
    }
}

}  // namespace

namespace composeKernels {

// Holds the scalar loops instead when the build has no SSE2.
void sse2(CompOp op, const Region& src, const Region& dst) noexcept { composeBody(op, src, dst); }

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
// The same instructions in their three-operand encoding: the two-operand
// loops spend a good part of their instructions copying registers.
__attribute__((target("avx2"))) void avx2(CompOp op, const Region& src, const Region& dst) noexcept {
    composeBody(op, src, dst);
}
bool hasAvx2() noexcept { return cpuHasAvx2(); }
#else
// Keeps the name defined on every build; with hasAvx2() false, composeRegions does not choose it.
void avx2(CompOp op, const Region& src, const Region& dst) noexcept { composeBody(op, src, dst); }
bool hasAvx2() noexcept { return false; }
#endif

}  // namespace composeKernels

// The check must come before the call: the avx2 kernel may contain instructions that a CPU without
// AVX2 cannot execute.
void composeRegions(CompOp op, const Region& src, const Region& dst) noexcept {
    if (composeKernels::hasAvx2()) composeKernels::avx2(op, src, dst);
    else composeKernels::sse2(op, src, dst);
}

}  // namespace wyr
