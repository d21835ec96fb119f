#pragma once

#include <cstdint>
#include <type_traits>

#include "wyr/core/Pixel.h"
#include "wyr/compositing/CompOp.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wyr {

// Vector loops for runs of one premultiplied source colour at one coverage
// (a solid fill's rows, an anti-aliased interior), for the rules whose
// result there is a product of two bytes or a sum of two: clear, src,
// src-in, src-out, dst-in, dst-out, dst-over, dst-atop, xor, multiply and
// screen at full coverage, clear, src, src-atop and plus at any. Each gives
// exactly the bytes of the rule's per-pixel function (BlendOps.h). run()
// returns false for what it does not handle, and the caller takes its
// general loop. The loops themselves are ConstantSourceKernels.h's: 8
// pixels a step where the processor runs AVX2, 4 (SSE2) elsewhere; without
// SSE2 (a 32-bit target built without it) run() always returns false.
namespace constantspans {

// run(): a run of one colour at one coverage. colours(): len premultiplied
// colours (bytes R, G, B, A) at full coverage, for dst-over, src-in,
// src-out, dst-in, dst-out, src-atop, dst-atop, xor and plus (the others
// return false).
#define WYR_CONSTANT_SOURCE_RULE(Name) \
    struct Name { \
        static bool run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept; \
        static bool colours(std::uint8_t* p, const std::uint8_t* rgba, unsigned len) noexcept; \
    }
WYR_CONSTANT_SOURCE_RULE(Clear);
WYR_CONSTANT_SOURCE_RULE(Src);
WYR_CONSTANT_SOURCE_RULE(DstOver);
WYR_CONSTANT_SOURCE_RULE(SrcIn);
WYR_CONSTANT_SOURCE_RULE(DstIn);
WYR_CONSTANT_SOURCE_RULE(SrcOut);
WYR_CONSTANT_SOURCE_RULE(DstOut);
WYR_CONSTANT_SOURCE_RULE(SrcAtop);
WYR_CONSTANT_SOURCE_RULE(DstAtop);
WYR_CONSTANT_SOURCE_RULE(Xor);
WYR_CONSTANT_SOURCE_RULE(Plus);
WYR_CONSTANT_SOURCE_RULE(Multiply);
WYR_CONSTANT_SOURCE_RULE(Screen);
#undef WYR_CONSTANT_SOURCE_RULE

// A row of len source pixels (bytes B, G, R, A, as the target's) under a rule
// onto len target pixels, every one fully covered: the bytes the rule gives
// the colours the image span generator makes of them (premultiplied: colour
// clamped to alpha; faded: scaled by opacity, 0..255). For src-over, src,
// dst-over, src-in, dst-in, src-out, dst-out, src-atop, dst-atop, xor and
// plus; null for the other rules and without SSE2.
using PixelRowLoop = void (*)(std::uint8_t* target, const std::uint8_t* source, unsigned len,
                              unsigned opacity) noexcept;
PixelRowLoop pixelRowLoop(CompOp op, bool premultiplied, bool faded) noexcept;

#if defined(__SSE2__)

// SSE2 helpers for other loops over runs of one colour (the blend modes'):
// four pixels a step, the same arithmetic as the kernels' V128 form.

// Four pixels at a time; the pixels left over go through pixel(p). The
// vector function captures its constants by value and is copied here: held
// by reference, the compiler must reload them after every store through p
// (bytes may alias anything), which ties each step to the one before.
template <class Vector, class Pixel>
void runs(std::uint8_t* p, unsigned len, Vector&& vector, Pixel&& pixel) noexcept {
    const std::decay_t<Vector> f = vector;
    unsigned i = 0;
    for (; i + 4 <= len; i += 4, p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), f(v));
    }
    for (; i < len; ++i, p += 4) pixel(p);
}

// round(x * m / 255) in each 16-bit lane, x and m bytes.
inline __m128i mulDiv255(__m128i x, __m128i m) noexcept {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, m), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
// round(x / 255) of sums below 2^16 in each 16-bit lane.
inline __m128i div255(__m128i x) noexcept {
    const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
inline unsigned div255(unsigned x) noexcept { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Each 16-bit lane's pixel alpha in all four of its lanes.
inline __m128i alphas16(__m128i x) noexcept {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// A function of the bytes, applied to 16 at a time in 16-bit lanes.
template <class Lanes>
__m128i perByte(__m128i v, Lanes&& lanes) noexcept {
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(lanes(_mm_unpacklo_epi8(v, zero)), lanes(_mm_unpackhi_epi8(v, zero)));
}

inline __m128i lanes16(unsigned b, unsigned g, unsigned r, unsigned a) noexcept {
    return _mm_setr_epi16(short(b), short(g), short(r), short(a), short(b), short(g), short(r), short(a));
}
// Alpha lanes zero, colour lanes all ones.
inline __m128i colourLanes() noexcept { return lanes16(0xFFFF, 0xFFFF, 0xFFFF, 0); }

// The alpha of the separable modes at full coverage, Sa + Da - Sa.Da, as
// Da + Sa.(1 - Da), in every lane of a pixel; colours are limited to it.
inline __m128i unionAlpha16(__m128i x, __m128i sa, __m128i full) noexcept {
    const __m128i da = alphas16(x);
    return _mm_add_epi16(da, mulDiv255(sa, _mm_sub_epi16(full, da)));
}

#endif

// Whether the loops may take their AVX2 form (where the processor has it;
// on by default). Tests turn it off to compare the SSE2 form with the rules'
// per-pixel functions too.
void allowAvx2(bool on) noexcept;
// Whether the AVX2 form is the one in use now.
bool usingAvx2() noexcept;

}  // namespace constantspans

}  // namespace wyr
