#pragma once

#include <algorithm>
#include <cstdint>

#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_rendering_buffer.h>

#include "wyr/core/DataBuffer.h"
#include "wyr/core/Pixel.h"
#include "wyr/core/LookupTables.h"
#include "wyr/compositing/CompOpTable.h"
#include "wyr/compositing/SrcOverCovers.h"
#include "wyr/compositing/SrcOverRun.h"

namespace wyr {

// The pixel format every paint writes through: 32-bit pixels, bytes B, G, R, A,
// colour premultiplied, over a DataBuffer's rows. Src-over is blended with
// mulTable's arithmetic: runs and colour spans through the vector kernels of
// SrcOverRun, spans of one colour with a coverage per pixel through those of
// SrcOverCovers, single pixels here; every other operation goes through its span
// loop in compOpSpanTable (single pixels through compOpTable, the same bytes).
//
// The colours handed in (AGG's color_type) are straight unless the format was
// built with srcPremultiplied (image spans whose source is premultiplied); they
// are turned into a PremultipliedColor before any operation other than src-over
// sees them.
class BlendPixelFormat {
public:
    using color_type = agg::rgba8;
    using order_type = agg::order_bgra;
    using value_type = agg::int8u;
    using row_data = agg::const_row_info<agg::int8u>;
    enum { pix_width = 4 };

    BlendPixelFormat(RowBuffer& rows, int op, bool srcPremultiplied) noexcept
        : rows_(&rows),
          op_(isCompOp(op) ? op : COMP_OP_SRC_OVER),
          srcPremultiplied_(srcPremultiplied),
          blend_(compOpTable[op_]),
          spans_(compOpSpanTable[op_]) {}

    unsigned width() const noexcept { return rows_->width(); }
    unsigned height() const noexcept { return rows_->height(); }
    int stride() const noexcept { return rows_->stride(); }
    agg::int8u* row_ptr(int y) noexcept { return rows_->row_ptr(y); }
    const agg::int8u* row_ptr(int y) const noexcept { return rows_->row_ptr(y); }
    row_data row(int y) const noexcept { return rows_->row(y); }
    agg::int8u* pix_ptr(int x, int y) noexcept { return rows_->row_ptr(y) + std::ptrdiff_t(x) * pix_width; }
    const agg::int8u* pix_ptr(int x, int y) const noexcept {
        return rows_->row_ptr(y) + std::ptrdiff_t(x) * pix_width;
    }

    int op() const noexcept { return op_; }
    bool srcPremultiplied() const noexcept { return srcPremultiplied_; }

    // The stored (premultiplied) bytes.
    color_type pixel(int x, int y) const noexcept {
        const agg::int8u* p = pix_ptr(x, y);
        return color_type(p[R], p[G], p[B], p[A]);
    }

    // Copies store the colour's premultiplied form, bypassing the operation.
    void copy_pixel(int x, int y, const color_type& c) noexcept { store(pix_ptr(x, y), premultiplied(c)); }
    void copy_hline(int x, int y, unsigned len, const color_type& c) noexcept {
        const PremultipliedColor s = premultiplied(c);
        agg::int8u* p = pix_ptr(x, y);
        for (unsigned i = 0; i < len; ++i, p += pix_width) store(p, s);
    }
    void copy_vline(int x, int y, unsigned len, const color_type& c) noexcept {
        const PremultipliedColor s = premultiplied(c);
        for (unsigned i = 0; i < len; ++i) store(pix_ptr(x, y + int(i)), s);
    }
    void copy_color_hspan(int x, int y, unsigned len, const color_type* colors) noexcept {
        agg::int8u* p = pix_ptr(x, y);
        for (unsigned i = 0; i < len; ++i, p += pix_width) store(p, premultiplied(colors[i]));
    }
    void copy_color_vspan(int x, int y, unsigned len, const color_type* colors) noexcept {
        for (unsigned i = 0; i < len; ++i) store(pix_ptr(x, y + int(i)), premultiplied(colors[i]));
    }

    void blend_pixel(int x, int y, const color_type& c, agg::int8u cover) noexcept {
        blend_hline(x, y, 1, c, cover);
    }

    // One colour, one coverage: the aliased spans and solid runs.
    void blend_hline(int x, int y, unsigned len, const color_type& c, agg::int8u cover) noexcept {
        blend_run(pix_ptr(x, y), len, c, cover);
    }

    // The same over len pixels from p: a row's run, or whole rows that lie
    // end to end in memory (each pixel's result depends on that pixel alone,
    // so rows blended as one run give the bytes they give one by one).
    void blend_run(agg::int8u* p, unsigned len, const color_type& c, agg::int8u cover) noexcept {
        if (op_ == COMP_OP_SRC_OVER) {
            const unsigned alpha = mulTable[c.a][cover];
            if (alpha == 0) return;
            if (alpha == 255) {
                // An opaque run is a plain fill: whole 32-bit stores (the
                // pixel memory is an array of 32-bit pixels, bytes B, G, R, A).
                fillPixels(reinterpret_cast<std::uint32_t*>(p), len, pixelValue(c.r, c.g, c.b, 255));
                return;
            }
            const std::uint8_t* k = mulTable[srcPremultiplied_ ? cover : alpha];
            const std::uint8_t add[3] = {k[c.b], k[c.g], k[c.r]};
            srcOverRun(p, len, alpha, add);
            return;
        }
        spans_.solid(p, len, premultiplied(c), nullptr, cover);
    }

    void blend_vline(int x, int y, unsigned len, const color_type& c, agg::int8u cover) noexcept {
        for (unsigned i = 0; i < len; ++i) blend_hline(x, y + int(i), 1, c, cover);
    }

    // One colour, a coverage per pixel: anti-aliased solid spans (the edges
    // of solid fills, and whole spans through a clip path). Src-over blends
    // every pixel at its own coverage in vector lanes (a short span in one
    // masked step where there is AVX2); a single pixel (the edge of a steep
    // side) in the lanes of one, the same bytes.
    void blend_solid_hspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers) noexcept {
        agg::int8u* p = pix_ptr(x, y);
        if (op_ == COMP_OP_SRC_OVER) {
            if (len == 1) {
                srcOverCoverPixel(p, c, covers[0], srcPremultiplied_);
                return;
            }
            srcOverCovers(p, len, c, covers, srcPremultiplied_);
            return;
        }
        spans_.solid(p, len, premultiplied(c), covers, 0);
    }

    void blend_solid_vspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers) noexcept {
        for (unsigned i = 0; i < len; ++i) blend_hline(x, y + int(i), 1, c, covers[i]);
    }

    // A colour per pixel (gradients, images); without covers the single cover
    // applies to every pixel.
    void blend_color_hspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u* covers,
                           agg::int8u cover) noexcept {
        agg::int8u* p = pix_ptr(x, y);
        if (op_ != COMP_OP_SRC_OVER) {
            spans_.colors(p, len, colors, srcPremultiplied_, covers, cover);
            return;
        }
        srcOverColors(p, len, colors, covers, cover, srcPremultiplied_);
    }

    void blend_color_vspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u* covers,
                           agg::int8u cover) noexcept {
        for (unsigned i = 0; i < len; ++i) blendOne(pix_ptr(x, y + int(i)), colors[i], covers ? covers[i] : cover);
    }

private:
    static constexpr int B = order_type::B, G = order_type::G, R = order_type::R, A = order_type::A;

    PremultipliedColor premultiplied(const color_type& c) const noexcept {
        if (srcPremultiplied_) return PremultipliedColor{c.r, c.g, c.b, c.a};
        const std::uint8_t* m = mulTable[c.a];
        return PremultipliedColor{m[c.r], m[c.g], m[c.b], c.a};
    }

    static void store(agg::int8u* p, const PremultipliedColor& s) noexcept {
        p[B] = s.b;
        p[G] = s.g;
        p[R] = s.r;
        p[A] = s.a;
    }
    static void storeValue(agg::int8u* p, std::uint32_t v) noexcept {
        p[B] = agg::int8u(v);
        p[G] = agg::int8u(v >> 8);
        p[R] = agg::int8u(v >> 16);
        p[A] = agg::int8u(v >> 24);
    }

    void blendOne(agg::int8u* p, const color_type& c, unsigned cover) noexcept {
        if (op_ == COMP_OP_SRC_OVER) {
            srcOver(p, c, cover);
            return;
        }
        const PremultipliedColor s = premultiplied(c);
        blend_(p, s.r, s.g, s.b, s.a, agg::int8u(cover));
    }

    void srcOver(agg::int8u* p, const color_type& c, unsigned cover) noexcept {
        const unsigned alpha = mulTable[c.a][cover];
        if (alpha == 0) return;
        if (alpha == 255) {
            storeValue(p, pixelValue(c.r, c.g, c.b, 255));
            return;
        }
        srcOver(p, c, cover, alpha);
    }

    // alpha = M(Sa, cover), neither 0 nor 255. A straight colour is scaled by
    // alpha, a premultiplied one by the coverage alone.
    void srcOver(agg::int8u* p, const color_type& c, unsigned cover, unsigned alpha) noexcept {
        const std::uint8_t* keep = mulTable[255 - alpha];
        const std::uint8_t* add = mulTable[srcPremultiplied_ ? cover : alpha];
        // The minimum only matters for premultiplied data whose colour exceeds its alpha.
        p[B] = agg::int8u(std::min(255u, unsigned(keep[p[B]]) + add[c.b]));
        p[G] = agg::int8u(std::min(255u, unsigned(keep[p[G]]) + add[c.g]));
        p[R] = agg::int8u(std::min(255u, unsigned(keep[p[R]]) + add[c.r]));
        p[A] = agg::int8u(p[A] + alpha - mulTable[alpha][p[A]]);
    }

    RowBuffer* rows_;
    int op_;
    bool srcPremultiplied_;
    BlendFunction blend_;
    CompOpSpans spans_;
};

}  // namespace wyr
