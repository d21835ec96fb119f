#pragma once

#include <cstdint>
#include <cstring>

#include <agg_color_rgba.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wyr {

// Src-over of one colour (AGG's rgba8: straight, or premultiplied when
// premultiplied is set) onto pixels B, G, R, A, each pixel at its own
// coverage: the edges of anti-aliased solid fills and the spans a clip path
// leaves. With alpha = M(Sa, cover):
//   alpha 0:    the pixel is left as it is;
//   alpha 255:  the pixel becomes the colour, alpha 255;
//   otherwise:  channel = min(255, M(255 - alpha, D) + M(alpha, S)), or
//               M(cover, S) for a premultiplied colour;
//               alpha = D + alpha - M(alpha, D).
// Exactly the bytes of blending pixel by pixel through mulTable. Edge spans
// are short and their coverage changes from pixel to pixel, so the kernels
// compute each pixel's blend alpha in vector lanes instead of looking runs up;
// groups of pixels at one coverage (a clip path's interior) take the run form.
void srcOverCovers(std::uint8_t* p, unsigned len, const agg::rgba8& c, const std::uint8_t* covers,
                   bool premultiplied) noexcept;

// The kernels behind the call, one per instruction set, for the tests that
// hold each to the table arithmetic. The AVX2 one may only be called where
// cpuHasAvx2() is true; without SSE2 the vector forms are the scalar one.
namespace srcovercovers {
void scalar(std::uint8_t* p, unsigned len, const agg::rgba8& c, const std::uint8_t* covers,
            bool premultiplied) noexcept;
void sse2(std::uint8_t* p, unsigned len, const agg::rgba8& c, const std::uint8_t* covers,
          bool premultiplied) noexcept;
void avx2(std::uint8_t* p, unsigned len, const agg::rgba8& c, const std::uint8_t* covers,
          bool premultiplied) noexcept;
}  // namespace srcovercovers

// One pixel of the same: the lone edge pixel of a steep side. In 16-bit
// lanes, the arithmetic of the vector kernels, without the tables (whose
// 64 KiB do not stay in the first-level cache beside the pixels) and
// without branches.
inline void srcOverCoverPixel(std::uint8_t* p, const agg::rgba8& c, unsigned cover, bool premultiplied) noexcept {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    auto mul255 = [](__m128i x, __m128i y) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
        return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
    };
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), zero);
    const __m128i s = _mm_setr_epi16(c.b, c.g, c.r, premultiplied ? c.a : 255, 0, 0, 0, 0);
    const __m128i cov = _mm_set1_epi16(std::int16_t(cover));
    const __m128i alpha = mul255(_mm_set1_epi16(c.a), cov);
    __m128i add;
    if (premultiplied)
        add = _mm_andnot_si128(_mm_cmpeq_epi16(alpha, zero), mul255(cov, s));
    else
        add = mul255(alpha, s);
    const __m128i out = _mm_add_epi16(mul255(_mm_sub_epi16(_mm_set1_epi16(255), alpha), d), add);
    v = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(out, out)));
    std::memcpy(p, &v, 4);
#else
    const std::uint8_t k = std::uint8_t(cover);
    srcovercovers::scalar(p, 1, c, &k, premultiplied);
#endif
}

}  // namespace wyr
