#pragma once

#include <cstddef>
#include <cstdint>

#include <agg_color_rgba.h>

#include "wyr/core/LookupTables.h"

namespace wyr {

// Src-over of one colour at one coverage over a run of pixels (bytes B, G, R,
// A): each colour channel becomes M(255 - alpha, D) + add, the alpha
// D + alpha - M(alpha, D), results limited to 255. add holds the colour's
// contribution (B, G, R), computed once per run by the caller.
//
// Exactly mulTable's arithmetic: for 8-bit x and y, round(x*y/255) equals
// (t + (t >> 8)) >> 8 with t = x*y + 128, which vectorises. Long translucent
// runs (aliased spans and the interiors of anti-aliased ones) are the common
// case, so they are blended eight pixels at a time where the processor has
// AVX2, four at a time with SSE2.
void srcOverRun(std::uint8_t* p, unsigned len, unsigned alpha, const std::uint8_t add[3]) noexcept;

// srcOverRun over rows runs of len pixels each, the first at p, the next
// stride bytes on (a rectangle's rows): the same bytes, with the per-row work
// (dispatch, tails) done once and the next rows fetched ahead.
void srcOverRows(std::uint8_t* p, std::ptrdiff_t stride, unsigned rows, unsigned len, unsigned alpha,
                 const std::uint8_t add[3]) noexcept;

// Src-over of a colour per pixel (AGG's rgba8, bytes R, G, B, A in memory),
// each at its own coverage (covers) or all at one (covers null), onto pixels
// B, G, R, A. With alpha = M(Sa, cover):
//   straight colours:       channel = min(255, M(255 - alpha, D) + M(alpha, S))
//   premultiplied colours:  channel = min(255, M(255 - alpha, D) + M(cover, S))
//   alpha = D + alpha - M(alpha, D); a pixel of alpha 0 is left as it is.
// The same bytes as blending pixel by pixel through mulTable; runs of opaque
// colours at full coverage are plain stores.
void srcOverColors(std::uint8_t* p, unsigned len, const agg::rgba8* colors, const std::uint8_t* covers,
                   unsigned cover, bool premultiplied) noexcept;

// The kernels behind the two calls, one per instruction set, for the tests
// that hold each to the table arithmetic. The AVX2 ones may only be called
// where hasAvx2() is true.
namespace srcover {
bool hasAvx2() noexcept;

// One pixel of colour c at coverage cover through the tables: the tails of
// the vector loops and the reference the vector forms are held to.
inline void colorPixel(std::uint8_t* p, const agg::rgba8& c, unsigned cover, bool premultiplied) noexcept {
    const unsigned alpha = mulTable[c.a][cover];
    if (alpha == 0) return;
    if (alpha == 255) {
        p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = 255;
        return;
    }
    const std::uint8_t* keep = mulTable[255 - alpha];
    const std::uint8_t* add = mulTable[premultiplied ? cover : alpha];
    // The minimum only matters for premultiplied data whose colour exceeds its alpha.
    const unsigned b = unsigned(keep[p[0]]) + add[c.b], g = unsigned(keep[p[1]]) + add[c.g],
                   r = unsigned(keep[p[2]]) + add[c.r];
    p[0] = std::uint8_t(b > 255 ? 255 : b);
    p[1] = std::uint8_t(g > 255 ? 255 : g);
    p[2] = std::uint8_t(r > 255 ? 255 : r);
    p[3] = std::uint8_t(p[3] + alpha - mulTable[alpha][p[3]]);
}

void runScalar(std::uint8_t* p, unsigned len, unsigned alpha, const std::uint8_t add[3]) noexcept;
void runSse2(std::uint8_t* p, unsigned len, unsigned alpha, const std::uint8_t add[3]) noexcept;
void runAvx2(std::uint8_t* p, unsigned len, unsigned alpha, const std::uint8_t add[3]) noexcept;
void rowsAvx2(std::uint8_t* p, std::ptrdiff_t stride, unsigned rows, unsigned len, unsigned alpha,
              const std::uint8_t add[3]) noexcept;
void colorsScalar(std::uint8_t* p, unsigned len, const agg::rgba8* colors, const std::uint8_t* covers,
                  unsigned cover, bool premultiplied) noexcept;
void colorsSse2(std::uint8_t* p, unsigned len, const agg::rgba8* colors, const std::uint8_t* covers,
                unsigned cover, bool premultiplied) noexcept;
void colorsAvx2(std::uint8_t* p, unsigned len, const agg::rgba8* colors, const std::uint8_t* covers,
                unsigned cover, bool premultiplied) noexcept;
}  // namespace srcover

}  // namespace wyr
