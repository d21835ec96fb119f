/*
 * Converts 32-bit pixels with alpha in the top byte between straight and premultiplied colour, in
 * place. With SSE2 the rows are taken four pixels at a time, groups that would not change are
 * skipped, and the remainder goes through table lookups pixel by pixel. The region functions apply
 * the row functions to each row, and unpremultiplyRow chooses its kernel by what the processor
 * supports.
 */
#include "wyr/imageops/Premultiply.h"

#include "wyr/core/CpuFeatures.h"
#include "wyr/imageops/ByteMath.h"
#include "wyr/imageops/UnpremultiplyLanes.h"

namespace wyr {

namespace {

inline std::uint32_t premultiplied(std::uint32_t v) noexcept {
    const unsigned a = v >> 24;
    if (a == 255) return v;
    if (a == 0) return 0;
    // The table row belongs to this alpha and is indexed by the channel value.
    const std::uint8_t* m = mulTable[a];
    return (v & 0xFF000000u) | (std::uint32_t(m[(v >> 16) & 0xFF]) << 16) | (std::uint32_t(m[(v >> 8) & 0xFF]) << 8) |
           m[v & 0xFF];
}

#if defined(__SSE2__)
// Four pixels: the colour lanes take the pixel's alpha as factor, the alpha
// lane 255 (which keeps it); alpha 0 then gives 0 everywhere, 255 the pixel.
inline __m128i premultiply4(__m128i p) noexcept {
    // _mm_set_epi16 lists the highest lane first, so 255 falls on lanes 7 and 3, the alphas of the
    // two pixels.
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i lo = widenLow(p), hi = widenHigh(p);
    // A pixel with alpha 128 gets the factors 128, 128, 128 for its colours and 255 for its alpha.
    const __m128i flo = _mm_or_si128(_mm_and_si128(alphaLanes(lo), colourLanes), alphaLane);
    const __m128i fhi = _mm_or_si128(_mm_and_si128(alphaLanes(hi), colourLanes), alphaLane);
    return _mm_packus_epi16(mul8x16(lo, flo), mul8x16(hi, fhi));
}

#endif

}  // namespace

void premultiplyRow(std::uint32_t* p, int n) noexcept {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        const __m128i v = _mm_loadu_si128(q);
        // Opaque runs are the common case and stay untouched.
        const __m128i opaque = _mm_cmpeq_epi32(_mm_or_si128(v, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi32(-1));
        // With the colour bits forced to ones, a pixel compares equal only if its alpha is 255.
        // One translucent pixel is enough to send all four through the conversion.
        if (_mm_movemask_epi8(opaque) == 0xFFFF) continue;
        _mm_storeu_si128(q, premultiply4(v));
    }
#endif
    // Takes the last n % 4 pixels, or the whole row in a build without SSE2.
    for (; i < n; ++i) p[i] = premultiplied(p[i]);
}

namespace {

// Inlining is forced so that this one body is compiled anew inside each kernel, with the
// instruction set of that kernel's target.
[[gnu::always_inline]] inline void unpremultiplyBody(std::uint32_t* p, int n) noexcept {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        const __m128i v = _mm_loadu_si128(q);
        // Opaque and transparent runs are the common case and stay untouched.
        if (opaqueOrClear4(v)) continue;
        _mm_storeu_si128(q, unpremultiply4(v, p + i));
    }
#endif
    for (; i < n; ++i) p[i] = unpremultiplied(p[i]);
}

}  // namespace

namespace unpremultiplyKernels {

void sse2(std::uint32_t* p, int n) noexcept { unpremultiplyBody(p, n); }

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
// The same instructions in their three-operand encoding, which saves the
// register copies that bound the two-operand loop.
__attribute__((target("avx2"))) void avx2(std::uint32_t* p, int n) noexcept { unpremultiplyBody(p, n); }

// May be called only where hasFma is true: a processor without these instructions would stop on an
// illegal one.
__attribute__((target("avx2,fma"))) void fma(std::uint32_t* p, int n) noexcept {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        const __m128i v = _mm_loadu_si128(q);
        if (fused::opaqueOrClear4(v)) continue;
        _mm_storeu_si128(q, fused::unpremultiply4(v, p + i));
    }
    for (; i < n; ++i) p[i] = unpremultiplied(p[i]);
}

bool hasAvx2() noexcept { return cpuHasAvx2(); }
bool hasFma() noexcept {
    // Tested once and then remembered. AVX2 is required as well, because fma is compiled for both.
    static const bool has = cpuHasAvx2() && __builtin_cpu_supports("fma");
    return has;
}
#else
void avx2(std::uint32_t* p, int n) noexcept { unpremultiplyBody(p, n); }
void fma(std::uint32_t* p, int n) noexcept { unpremultiplyBody(p, n); }
bool hasAvx2() noexcept { return false; }
bool hasFma() noexcept { return false; }
#endif

}  // namespace unpremultiplyKernels

void unpremultiplyRow(std::uint32_t* p, int n) noexcept {
    // FMA is asked first: hasFma implies AVX2, so in the opposite order the fma kernel would never
    // run.
    if (unpremultiplyKernels::hasFma()) unpremultiplyKernels::fma(p, n);
    else if (unpremultiplyKernels::hasAvx2()) unpremultiplyKernels::avx2(p, n);
    else unpremultiplyKernels::sse2(p, n);
}

void premultiplyRegion(const Region& r) noexcept {
    for (int j = 0; j < r.height; ++j) premultiplyRow(r.row(j), r.width);
}

void unpremultiplyRegion(const Region& r) noexcept {
    for (int j = 0; j < r.height; ++j) unpremultiplyRow(r.row(j), r.width);
}

}  // namespace wyr
