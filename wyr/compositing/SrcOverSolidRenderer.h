#pragma once

#include <cstdint>
#include <cstring>

#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_renderer_base.h>

#include "wyr/compositing/BlendPixelFormat.h"

namespace wyr {

// One straight colour under src-over, in the lanes the row kernels load,
// worked out once per shape instead of once per span: 16-bit lanes for four
// pixels (bytes B, G, R, A each), 32-bit ones for eight.
struct SolidLanes {
    alignas(32) std::uint16_t source[16];  // B, G, R and 255 (so that the alpha lane adds alpha)
    alignas(32) std::uint16_t alpha[16];   // Sa
    alignas(32) std::uint16_t fullKeep[16];  // 255 - Sa: what a fully covered pixel keeps
    alignas(32) std::uint16_t fullAdd[16];   // M(Sa, B), M(Sa, G), M(Sa, R), Sa: what it gains
    alignas(32) std::uint32_t opaque[8];     // the pixel a fully covered opaque colour leaves
    agg::rgba8 color;

    explicit SolidLanes(const agg::rgba8& c) noexcept;
};

// The row kernels: len pixels from p (bytes B, G, R, A), pixel i at coverage
// covers[i], with alpha = M(Sa, cover):
//   alpha 0:   the pixel is left as it is;
//   alpha 255: the pixel becomes (B, G, R, 255);
//   otherwise: channel = M(255 - alpha, D) + M(alpha, S), alpha = D + alpha - M(alpha, D)
// — the bytes of blending pixel by pixel through mulTable. covers must be
// readable, and 0, for 8 bytes past len. room is the number of pixels from p
// to the end of the row (at least len): a last partial vector step that fits
// in it reads and rewrites the pixels past len, which a coverage of 0 leaves
// as they are, instead of a masked or scalar tail. The AVX2 kernel may only
// be called where cpuHasAvx2() is true.
namespace srcoversolid {
using RowKernel = void (*)(std::uint8_t* p, unsigned len, const std::uint8_t* covers, const SolidLanes& k,
                           unsigned room) noexcept;
void scalar(std::uint8_t* p, unsigned len, const std::uint8_t* covers, const SolidLanes& k, unsigned room) noexcept;
void sse2(std::uint8_t* p, unsigned len, const std::uint8_t* covers, const SolidLanes& k, unsigned room) noexcept;
void avx2(std::uint8_t* p, unsigned len, const std::uint8_t* covers, const SolidLanes& k, unsigned room) noexcept;
// The kernel for this processor.
RowKernel best() noexcept;
}  // namespace srcoversolid

// Whether anti-aliased solid src-over fills go through SrcOverSolidRenderer
// (on by default; tests turn it off to compare its bytes with the span-by-span
// path through the pixel format).
bool srcOverSolidRowsAllowed() noexcept;
void setSrcOverSolidRowsAllowed(bool on) noexcept;

// A scanline renderer for one straight colour under src-over: the bytes of
// AGG's solid scanline renderer over renderer_base<BlendPixelFormat> (the
// same clipping to the renderer's box, the same per-pixel rule), but each
// row's adjacent spans — an edge's per-pixel covers, the interior's one
// coverage, the other edge — are gathered into one coverage row and blended
// in one pass of vector steps, with the colour's lanes set up once per shape.
// It also asks for the memory a few rows below each piece (the prefetching
// sweep's work, further ahead). For straight colours only (the pixel
// format's srcPremultiplied unset) and src-over; the bytes do not depend on
// the kernel chosen.
class SrcOverSolidRenderer {
public:
    using Base = agg::renderer_base<BlendPixelFormat>;

    SrcOverSolidRenderer(Base& ren, const agg::rgba8& c) noexcept
        : ren_(&ren), lanes_(c), kernel_(srcoversolid::best()) {}
    SrcOverSolidRenderer(Base& ren, const agg::rgba8& c, srcoversolid::RowKernel kernel) noexcept
        : ren_(&ren), lanes_(c), kernel_(kernel) {}

    void prepare() noexcept {}

    template <class Scanline>
    void render(const Scanline& sl) noexcept {
        const int y = sl.y();
        if (lanes_.color.a == 0 || y < ren_->ymin() || y > ren_->ymax()) return;  // alpha 0 leaves every pixel
        agg::int8u* const row = ren_->ren().row_ptr(y);
        // Locals rather than members: the byte stores into the coverage row
        // would otherwise make the compiler reload them after every store.
        std::uint8_t* const buf = covers_;
        int x0 = 0;
        unsigned n = 0;
        const std::int64_t xmin = ren_->xmin(), xmax = ren_->xmax();
        typename Scanline::const_iterator span = sl.begin();
        for (unsigned left = sl.num_spans(); left; --left, ++span) {
            std::int64_t x = span->x, len = span->len;
            const bool solid = len < 0;  // packed scanlines: one coverage for the whole span
            if (solid) len = -len;
            const agg::int8u* covers = span->covers;
            if (x < xmin) {
                if (!solid) covers += xmin - x;
                len -= xmin - x;
                x = xmin;
            }
            if (x + len - 1 > xmax) len = xmax - x + 1;
            if (len <= 0) continue;
            if (n != 0 && x == x0 + int(n) && len <= std::int64_t(kChunk - n)) {
                // The common case: the next piece of the same run of pixels.
                if (solid)
                    fillCovers(buf + n, unsigned(len), *covers);
                else
                    copyCovers(buf + n, covers, unsigned(len));
                n += unsigned(len);
                continue;
            }
            while (len > 0) {
                if (n == 0 || x != x0 + int(n) || n == kChunk) {
                    flush(row, y, x0, n);
                    x0 = int(x), n = 0;
                }
                const unsigned take = len < kChunk - n ? unsigned(len) : kChunk - n;
                if (solid)
                    fillCovers(buf + n, take, *covers);
                else
                    copyCovers(buf + n, covers, take), covers += take;
                n += take, x += take, len -= take;
            }
        }
        flush(row, y, x0, n);
    }

private:
    static constexpr unsigned kChunk = 512;  // pixels blended per kernel call at most

    // Eight bytes a step; the buffer's slack takes the overshoot.
    static void fillCovers(std::uint8_t* to, unsigned n, agg::int8u cover) noexcept {
        const std::uint64_t v = std::uint64_t(cover) * 0x0101010101010101u;
        for (unsigned i = 0; i < n; i += 8) std::memcpy(to + i, &v, 8);
    }
    // n bytes, read only within the span (whose covers may end the
    // scanline's array): whole words, the last one overlapping the one
    // before; edge spans are a few bytes.
    static void copyCovers(std::uint8_t* to, const agg::int8u* from, unsigned n) noexcept {
        if (n >= 8) {
            for (unsigned i = 0; i + 8 <= n; i += 8) std::memcpy(to + i, from + i, 8);
            std::memcpy(to + n - 8, from + n - 8, 8);
        } else if (n >= 4) {
            std::uint32_t a, b;
            std::memcpy(&a, from, 4), std::memcpy(&b, from + n - 4, 4);
            std::memcpy(to, &a, 4), std::memcpy(to + n - 4, &b, 4);
        } else if (n >= 2) {
            std::uint16_t a, b;
            std::memcpy(&a, from, 2), std::memcpy(&b, from + n - 2, 2);
            std::memcpy(to, &a, 2), std::memcpy(to + n - 2, &b, 2);
        } else {
            to[0] = from[0];
        }
    }

    void flush(agg::int8u* row, int y, int x0, unsigned n) noexcept;

    Base* ren_;
    SolidLanes lanes_;
    srcoversolid::RowKernel kernel_;
    alignas(32) std::uint8_t covers_[kChunk + 16];
};

}  // namespace wyr
