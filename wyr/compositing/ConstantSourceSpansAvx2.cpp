// The AVX2 form of the constant-source loops: 8 pixels a step. Everything
// defined below the target pragma (the lane type and the loops' templates
// instantiated on it) is compiled for AVX2 and reached only through
// avx2Kernels, which ConstantSourceSpans.cpp takes where the processor runs
// AVX2. The headers the loops need are read first, outside the pragma, so
// none of their inline functions gets an AVX2 copy.
#include <cstdint>
#include <cstring>

#include "wyr/compositing/PremultipliedRowBlend.h"
#include "wyr/core/Pixel.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx2")

#include "wyr/compositing/ConstantSourceKernels.h"

namespace wyr {
namespace constantspans {

namespace {

// Two 128-bit halves side by side; every operation here works within each
// half, as the loops expect.
struct V256 {
    using T = __m256i;
    using F = __m256;
    static constexpr unsigned kPixels = 8;
    static T load(const std::uint8_t* p) noexcept {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static void store(std::uint8_t* p, T v) noexcept { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static T zero() noexcept { return _mm256_setzero_si256(); }
    static T set16(unsigned v) noexcept { return _mm256_set1_epi16(short(v)); }
    static T set32(std::uint32_t v) noexcept { return _mm256_set1_epi32(int(v)); }
    static T lanes16(unsigned b, unsigned g, unsigned r, unsigned a) noexcept {
        return _mm256_broadcastsi128_si256(
            _mm_setr_epi16(short(b), short(g), short(r), short(a), short(b), short(g), short(r), short(a)));
    }
    static T lanes16x8(unsigned v0, unsigned v1, unsigned v2, unsigned v3, unsigned v4, unsigned v5, unsigned v6,
                       unsigned v7) noexcept {
        return _mm256_broadcastsi128_si256(
            _mm_setr_epi16(short(v0), short(v1), short(v2), short(v3), short(v4), short(v5), short(v6), short(v7)));
    }
    static F setps(float v) noexcept { return _mm256_set1_ps(v); }
    static F cvtps(T a) noexcept { return _mm256_cvtepi32_ps(a); }
    static T cvttps(F a) noexcept { return _mm256_cvttps_epi32(a); }
    static F mulps(F a, F b) noexcept { return _mm256_mul_ps(a, b); }
    static F addps(F a, F b) noexcept { return _mm256_add_ps(a, b); }
    static T cmpgt16(T a, T b) noexcept { return _mm256_cmpgt_epi16(a, b); }
    static bool any(T m) noexcept { return _mm256_movemask_epi8(m) != 0; }
    static bool all(T m) noexcept { return _mm256_movemask_epi8(m) == -1; }
    static T alphaBytes(T v) noexcept {
        const __m128i spread = _mm_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
        return _mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(spread));
    }
    static T mulhiu16(T a, T b) noexcept { return _mm256_mulhi_epu16(a, b); }
    // R, G, B, A bytes to B, G, R, A.
    static T swapRedBlue(T v) noexcept {
        const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        return _mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(order));
    }
    static T add16(T a, T b) noexcept { return _mm256_add_epi16(a, b); }
    static T sub16(T a, T b) noexcept { return _mm256_sub_epi16(a, b); }
    static T mullo16(T a, T b) noexcept { return _mm256_mullo_epi16(a, b); }
    static T srli16(T a, int n) noexcept { return _mm256_srli_epi16(a, n); }
    static T min16(T a, T b) noexcept { return _mm256_min_epi16(a, b); }
    static T add32(T a, T b) noexcept { return _mm256_add_epi32(a, b); }
    static T srli32(T a, int n) noexcept { return _mm256_srli_epi32(a, n); }
    static T slli32(T a, int n) noexcept { return _mm256_slli_epi32(a, n); }
    static T madd16(T a, T b) noexcept { return _mm256_madd_epi16(a, b); }
    static T packs32(T a, T b) noexcept { return _mm256_packs_epi32(a, b); }
    static T packus16(T a, T b) noexcept { return _mm256_packus_epi16(a, b); }
    static T unpacklo8(T a, T b) noexcept { return _mm256_unpacklo_epi8(a, b); }
    static T unpackhi8(T a, T b) noexcept { return _mm256_unpackhi_epi8(a, b); }
    static T unpacklo16(T a, T b) noexcept { return _mm256_unpacklo_epi16(a, b); }
    static T unpackhi16(T a, T b) noexcept { return _mm256_unpackhi_epi16(a, b); }
    static T alphaLanes16(T x) noexcept {
        const __m128i spread = _mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
        return _mm256_shuffle_epi8(x, _mm256_broadcastsi128_si256(spread));
    }
    static T or_(T a, T b) noexcept { return _mm256_or_si256(a, b); }
    static T and_(T a, T b) noexcept { return _mm256_and_si256(a, b); }
    static T andnot(T a, T b) noexcept { return _mm256_andnot_si256(a, b); }
    static T cmpeq32(T a, T b) noexcept { return _mm256_cmpeq_epi32(a, b); }
    static T addsu8(T a, T b) noexcept { return _mm256_adds_epu8(a, b); }
    static T minu8(T a, T b) noexcept { return _mm256_min_epu8(a, b); }
};

}  // namespace

const KernelTable avx2Kernels = kernelTableOf<V256>;

}  // namespace constantspans
}  // namespace wyr

#pragma GCC pop_options

#endif
