#pragma once

#include <cstdint>

#include <agg_color_rgba.h>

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

}  // namespace wyr
