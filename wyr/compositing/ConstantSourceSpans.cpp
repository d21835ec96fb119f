/*
 * Picks at run time between a table of SSE2 blend loops and one of AVX2 loops, and exposes them as
 * each rule's run() and colours() and as whole row loops. A call goes from the rule through
 * kernels(), which returns one table, to that table's loop over the target bytes. V128 supplies
 * the SSE2 operations from which the shared templates build their table. The only mutable state is
 * the avx2Allowed flag, consulted at each table lookup, so no set-up call is needed. On other
 * targets the same functions exist but decline the work, with false or null.
 */
#include "wyr/compositing/ConstantSourceSpans.h"

#include <atomic>

#include "wyr/core/CpuFeatures.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
// This condition must stay the same as the one around avx2Kernels in ConstantSourceSpansAvx2.cpp:
// if it held here alone, kernels() would refer to a table that is not defined.
#define WYR_CONSTANT_SOURCE_X86 1
#include <emmintrin.h>

#include "wyr/compositing/ConstantSourceKernels.h"
#endif

namespace wyr {
namespace constantspans {

namespace {
// Relaxed order is enough because the flag guards no other data: both tables are constant, and a
// thread that sees the old value merely runs the other form.
std::atomic<bool> avx2Allowed{true};
}  // namespace

void allowAvx2(bool on) noexcept { avx2Allowed.store(on, std::memory_order_relaxed); }

#if defined(WYR_CONSTANT_SOURCE_X86)

// The SSE2 lanes: 4 pixels in one register.
struct V128 {
    using T = __m128i;
    using F = __m128;
    // The step of the loops; it has to agree with the width of T, 16 bytes at 4 bytes a pixel.
    static constexpr unsigned kPixels = 4;
    // Unaligned access, since a run may start at any pixel of a row. A full 16 bytes are read, so
    // 4 pixels must remain.
    static T load(const std::uint8_t* p) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(std::uint8_t* p, T v) noexcept { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static T zero() noexcept { return _mm_setzero_si128(); }
    // The cast keeps the low 16 bits, so 0xFFFF gives a lane of all ones.
    static T set16(unsigned v) noexcept { return _mm_set1_epi16(short(v)); }
    static T set32(std::uint32_t v) noexcept { return _mm_set1_epi32(int(v)); }
    // The four values appear twice because a register of 16-bit lanes holds two pixels, in the B,
    // G, R, A order that widening the target's bytes gives.
    static T lanes16(unsigned b, unsigned g, unsigned r, unsigned a) noexcept {
        return _mm_setr_epi16(short(b), short(g), short(r), short(a), short(b), short(g), short(r), short(a));
    }
    static T lanes16x8(unsigned v0, unsigned v1, unsigned v2, unsigned v3, unsigned v4, unsigned v5, unsigned v6,
                       unsigned v7) noexcept {
        return _mm_setr_epi16(short(v0), short(v1), short(v2), short(v3), short(v4), short(v5), short(v6), short(v7));
    }
    static F setps(float v) noexcept { return _mm_set1_ps(v); }
    static F cvtps(T a) noexcept { return _mm_cvtepi32_ps(a); }
    // Truncates towards zero, so a caller that wants rounding must add its half first.
    static T cvttps(F a) noexcept { return _mm_cvttps_epi32(a); }
    static F mulps(F a, F b) noexcept { return _mm_mul_ps(a, b); }
    static F addps(F a, F b) noexcept { return _mm_add_ps(a, b); }
    // A signed compare: lanes of 0x8000 and above count as negative, while widened bytes, 0 to
    // 255, compare as expected.
    static T cmpgt16(T a, T b) noexcept { return _mm_cmpgt_epi16(a, b); }
    // Looks at the top bit of each byte only, so m should be a compare result, whose lanes are all
    // ones or all zeros.
    static bool any(T m) noexcept { return _mm_movemask_epi8(m) != 0; }
    static bool all(T m) noexcept { return _mm_movemask_epi8(m) == 0xFFFF; }
    // Copies each pixel's alpha into its four bytes by doubling: alpha 0x80 goes from 0x00000080
    // to 0x00008080 to 0x80808080. SSE2 has no byte shuffle, which is what the AVX2 form uses
    // here.
    static T alphaBytes(T v) noexcept {
        const T a = _mm_srli_epi32(v, 24);
        const T a2 = _mm_or_si128(a, _mm_slli_epi32(a, 8));
        return _mm_or_si128(a2, _mm_slli_epi32(a2, 16));
    }
    static T mulhiu16(T a, T b) noexcept { return _mm_mulhi_epu16(a, b); }
    // R, G, B, A bytes to B, G, R, A.
    static T swapRedBlue(T v) noexcept {
        // Green and alpha stay in place while the other two bytes trade by 16-bit shifts. Bytes 11
        // 22 33 44 (hex) load as 0x44332211; rb is 0x00330011, its shifts give 0x00000033 and
        // 0x00110000, and the result 0x44112233 is stored as 33 22 11 44.
        const T greenAlpha = _mm_set1_epi32(int(0xFF00FF00u));
        const T rb = _mm_andnot_si128(greenAlpha, v);
        return _mm_or_si128(_mm_and_si128(v, greenAlpha), _mm_or_si128(_mm_srli_epi32(rb, 16), _mm_slli_epi32(rb, 16)));
    }
    static T add16(T a, T b) noexcept { return _mm_add_epi16(a, b); }
    static T sub16(T a, T b) noexcept { return _mm_sub_epi16(a, b); }
    static T mullo16(T a, T b) noexcept { return _mm_mullo_epi16(a, b); }
    static T srli16(T a, int n) noexcept { return _mm_srli_epi16(a, n); }
    static T min16(T a, T b) noexcept { return _mm_min_epi16(a, b); }
    static T add32(T a, T b) noexcept { return _mm_add_epi32(a, b); }
    static T srli32(T a, int n) noexcept { return _mm_srli_epi32(a, n); }
    static T slli32(T a, int n) noexcept { return _mm_slli_epi32(a, n); }
    static T madd16(T a, T b) noexcept { return _mm_madd_epi16(a, b); }
    static T packs32(T a, T b) noexcept { return _mm_packs_epi32(a, b); }
    // Takes the lanes as signed and clamps to 0..255, so a lane of 0x8000 or more becomes 0, not
    // 255.
    static T packus16(T a, T b) noexcept { return _mm_packus_epi16(a, b); }
    static T unpacklo8(T a, T b) noexcept { return _mm_unpacklo_epi8(a, b); }
    static T unpackhi8(T a, T b) noexcept { return _mm_unpackhi_epi8(a, b); }
    static T unpacklo16(T a, T b) noexcept { return _mm_unpacklo_epi16(a, b); }
    static T unpackhi16(T a, T b) noexcept { return _mm_unpackhi_epi16(a, b); }
    // Lane 3 of each half holds a pixel's alpha once the bytes are widened; the two shuffles
    // spread it over the low and then the high four lanes.
    static T alphaLanes16(T x) noexcept {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    static T or_(T a, T b) noexcept { return _mm_or_si128(a, b); }
    static T and_(T a, T b) noexcept { return _mm_and_si128(a, b); }
    // The first operand is the one inverted: (not a) and b, so the mask goes first.
    static T andnot(T a, T b) noexcept { return _mm_andnot_si128(a, b); }
    static T cmpeq32(T a, T b) noexcept { return _mm_cmpeq_epi32(a, b); }
    static T addsu8(T a, T b) noexcept { return _mm_adds_epu8(a, b); }
    static T minu8(T a, T b) noexcept { return _mm_min_epu8(a, b); }
};

namespace {

// Looked up afresh on each call, so a change by allowAvx2 takes effect from the next run. The
// returned reference stays valid, as both tables have static storage.
const KernelTable& kernels() noexcept {
    if (cpuHasAvx2() && avx2Allowed.load(std::memory_order_relaxed)) return avx2Kernels;
    static constexpr KernelTable sse2 = kernelTableOf<V128>;
    return sse2;
}

// round(v * cover / 255) for bytes without a division. For 200 at cover 128: 25600 + 128 = 25728,
// plus 25728 >> 8 = 100 makes 25828, and >> 8 gives 100. Cover 255 returns v unchanged and cover 0
// gives 0.
unsigned scaled(unsigned v, unsigned cover) noexcept { return (v * cover + 128 + ((v * cover + 128) >> 8)) >> 8; }

// Blue goes in the lowest byte, so that on little-endian x86 the stored word reads B, G, R, A in
// memory, as the target's pixels do.
std::uint32_t pixelOf(unsigned b, unsigned g, unsigned r, unsigned a) noexcept {
    return std::uint32_t(b) | std::uint32_t(g) << 8 | std::uint32_t(r) << 16 | std::uint32_t(a) << 24;
}

// Each byte towards its channel of c by the coverage.
bool lerp(std::uint8_t* p, unsigned len, const unsigned c[4], unsigned cover) noexcept {
    // Nothing to draw still counts as handled; returning false would send the caller to its
    // general loop for no change.
    if (cover == 0) return true;
    // At full coverage the result is c itself whatever the target held, so a plain fill replaces
    // the blend.
    if (cover == 255) {
        kernels().fill(p, len, pixelOf(c[0], c[1], c[2], c[3]));
        return true;
    }
    kernels().lerp(p, len, c, cover);
    return true;
}

// The form's numeric value is the index, so the order of SourceForm and that of the table's
// colours array must match.
const ColourLoops& colourLoops(SourceForm form) noexcept { return kernels().colours[unsigned(form)]; }

}  // namespace

// Compares addresses: kernels() returns a reference to one of two tables, so identity tells which
// is in use, with both the processor and the flag taken into account.
bool usingAvx2() noexcept { return &kernels() == &avx2Kernels; }

// The choice of AVX2 or SSE2 is fixed in the returned pointer. ImageRowBlend keeps that pointer,
// so a later allowAvx2 does not affect an object already built.
PixelRowLoop pixelRowLoop(CompOp op, bool premultiplied, bool faded) noexcept {
    const SourceForm form = premultiplied ? (faded ? SourceForm::PremultipliedFaded : SourceForm::Premultiplied)
                                          : (faded ? SourceForm::StraightFaded : SourceForm::Straight);
    const ColourLoops& l = colourLoops(form);
    switch (op) {
        case COMP_OP_SRC: return l.src;
        case COMP_OP_DST_OVER: return l.dstOver;
        case COMP_OP_SRC_IN: return l.srcIn;
        case COMP_OP_DST_IN: return l.dstIn;
        case COMP_OP_SRC_OUT: return l.srcOut;
        case COMP_OP_DST_OUT: return l.dstOut;
        case COMP_OP_SRC_ATOP: return l.srcAtop;
        case COMP_OP_DST_ATOP: return l.dstAtop;
        case COMP_OP_XOR: return l.xorRule;
        case COMP_OP_PLUS: return l.plus;
        case COMP_OP_SRC_OVER: return l.srcOver;
        // Clear, multiply and screen end here too; ImageRowBlend reads the null as "no row loop"
        // and reports ok() as false for them.
        default: return nullptr;
    }
}

// Clearing is the source rule with transparent black: each byte moves towards 0 by the coverage.
bool Clear::run(std::uint8_t* p, unsigned len, PremultipliedColor, unsigned cover) noexcept {
    const unsigned zero[4] = {0, 0, 0, 0};
    return lerp(p, len, zero, cover);
}

bool Src::run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
    const unsigned c[4] = {s.b, s.g, s.r, s.a};
    return lerp(p, len, c, cover);
}

bool DstIn::run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
    // Partial coverage is declined before any byte is written, so the caller's general loop starts
    // from an untouched target. The other rules with this test rely on the same order.
    if (cover != 255) return false;
    kernels().scaleBytes(p, len, s.a);
    return true;
}

bool DstOut::run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
    if (cover != 255) return false;
    // The target keeps what the source does not cover: an opaque source scales it by 0, a
    // transparent one by 255, which changes nothing.
    kernels().scaleBytes(p, len, 255u - s.a);
    return true;
}

bool SrcIn::run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
    if (cover != 255) return false;
    kernels().srcIn(p, len, s);
    return true;
}

bool SrcOut::run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
    if (cover != 255) return false;
    kernels().srcOut(p, len, s);
    return true;
}

bool DstOver::run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
    if (cover != 255) return false;
    kernels().dstOver(p, len, s);
    return true;
}

bool Xor::run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
    if (cover != 255) return false;
    kernels().xorRule(p, len, s);
    return true;
}

bool DstAtop::run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
    if (cover != 255) return false;
    kernels().dstAtop(p, len, s);
    return true;
}

// Any coverage: the source scaled by it first, each channel rounded.
bool SrcAtop::run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
    // Fading the source first is enough at partial coverage because the rule, S.Da + D.(1 - Sa),
    // is linear in the source: scaling S and Sa by the coverage equals blending from D towards the
    // full result. Hence there is no test for 255 here.
    const PremultipliedColor k{std::uint8_t(scaled(s.r, cover)), std::uint8_t(scaled(s.g, cover)),
                               std::uint8_t(scaled(s.b, cover)), std::uint8_t(scaled(s.a, cover))};
    kernels().srcAtop(p, len, k);
    return true;
}

// A source without alpha leaves the target alone.
bool Multiply::run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
    if (cover != 255) return false;
    // The result is true even when the kernel is skipped, since leaving the target as it is
    // completes the run.
    if (s.a != 0) kernels().multiply(p, len, s);
    return true;
}

bool Screen::run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
    if (cover != 255) return false;
    if (s.a != 0) kernels().screen(p, len, s);
    return true;
}

bool Plus::run(std::uint8_t* p, unsigned len, PremultipliedColor s, unsigned cover) noexcept {
    if (unsigned(s.a) * cover == 0) return true;  // no source arrives: the target stays
    // Coverage is applied to the source before the addition, alpha included: alpha 255 at cover
    // 128 adds 128. The kernel takes the faded colour as one packed pixel.
    kernels().plus(p, len, pixelOf(scaled(s.b, cover), scaled(s.g, cover), scaled(s.r, cover), scaled(s.a, cover)));
    return true;
}

// The last argument is the row loop's opacity; 255 means unfaded. SourceForm::Colours stands for
// bytes in R, G, B, A order, unlike the B, G, R, A rows that pixelRowLoop serves.
bool DstOver::colours(std::uint8_t* p, const std::uint8_t* rgba, unsigned len) noexcept {
    colourLoops(SourceForm::Colours).dstOver(p, rgba, len, 255);
    return true;
}
bool SrcIn::colours(std::uint8_t* p, const std::uint8_t* rgba, unsigned len) noexcept {
    colourLoops(SourceForm::Colours).srcIn(p, rgba, len, 255);
    return true;
}
bool SrcOut::colours(std::uint8_t* p, const std::uint8_t* rgba, unsigned len) noexcept {
    colourLoops(SourceForm::Colours).srcOut(p, rgba, len, 255);
    return true;
}
bool DstIn::colours(std::uint8_t* p, const std::uint8_t* rgba, unsigned len) noexcept {
    colourLoops(SourceForm::Colours).dstIn(p, rgba, len, 255);
    return true;
}
bool DstOut::colours(std::uint8_t* p, const std::uint8_t* rgba, unsigned len) noexcept {
    colourLoops(SourceForm::Colours).dstOut(p, rgba, len, 255);
    return true;
}
bool Plus::colours(std::uint8_t* p, const std::uint8_t* rgba, unsigned len) noexcept {
    colourLoops(SourceForm::Colours).plus(p, rgba, len, 255);
    return true;
}
bool SrcAtop::colours(std::uint8_t* p, const std::uint8_t* rgba, unsigned len) noexcept {
    colourLoops(SourceForm::Colours).srcAtop(p, rgba, len, 255);
    return true;
}
bool DstAtop::colours(std::uint8_t* p, const std::uint8_t* rgba, unsigned len) noexcept {
    colourLoops(SourceForm::Colours).dstAtop(p, rgba, len, 255);
    return true;
}
bool Xor::colours(std::uint8_t* p, const std::uint8_t* rgba, unsigned len) noexcept {
    colourLoops(SourceForm::Colours).xorRule(p, rgba, len, 255);
    return true;
}
// Rules without a loop for varying colours return false and touch nothing, which leaves the run to
// the caller.
#define WYR_NO_COLOUR_LOOP(Name) \
    bool Name::colours(std::uint8_t*, const std::uint8_t*, unsigned) noexcept { return false; }
WYR_NO_COLOUR_LOOP(Clear)
WYR_NO_COLOUR_LOOP(Src)
WYR_NO_COLOUR_LOOP(Multiply)
WYR_NO_COLOUR_LOOP(Screen)
#undef WYR_NO_COLOUR_LOOP

#else

bool usingAvx2() noexcept { return false; }

// With null, ImageRowBlend still serves src-over through blendRowSrcOver and refuses the other
// rules.
PixelRowLoop pixelRowLoop(CompOp, bool, bool) noexcept { return nullptr; }

// The header declares the rules on every target, so each needs definitions here as well; a new
// rule must be added to this list, or builds without SSE2 fail to link when they use it.
#define WYR_NO_VECTOR_LOOP(Name) \
    bool Name::run(std::uint8_t*, unsigned, PremultipliedColor, unsigned) noexcept { return false; } \
    bool Name::colours(std::uint8_t*, const std::uint8_t*, unsigned) noexcept { return false; }
WYR_NO_VECTOR_LOOP(Clear)
WYR_NO_VECTOR_LOOP(Src)
WYR_NO_VECTOR_LOOP(DstOver)
WYR_NO_VECTOR_LOOP(SrcIn)
WYR_NO_VECTOR_LOOP(DstIn)
WYR_NO_VECTOR_LOOP(SrcOut)
WYR_NO_VECTOR_LOOP(DstOut)
WYR_NO_VECTOR_LOOP(SrcAtop)
WYR_NO_VECTOR_LOOP(DstAtop)
WYR_NO_VECTOR_LOOP(Xor)
WYR_NO_VECTOR_LOOP(Plus)
WYR_NO_VECTOR_LOOP(Multiply)
WYR_NO_VECTOR_LOOP(Screen)
#undef WYR_NO_VECTOR_LOOP

#endif

}  // namespace constantspans
}  // namespace wyr
