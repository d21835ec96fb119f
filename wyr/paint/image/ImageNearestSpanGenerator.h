#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <agg_color_rgba.h>
#include <agg_image_filters.h>

#include "wyr/paint/image/ImageInterpolator.h"
#include "wyr/paint/image/ImageNearestLanes.h"
#include "wyr/paint/image/ImageRowCache.h"
#include "wyr/paint/image/Rgba8Span.h"

namespace wyr {

// Nearest-neighbour sampling with the image's edge pixels continued outward:
// the pixels AGG's span_image_filter_rgba_nn picks through
// image_accessor_clone, copied as whole 32-bit pixels. Premultiplied rows
// get colour clamped to alpha (as every premultiplied image span does);
// straight rows pass unchanged, to be blended as straight colour.
//
// generateBgra() writes pixels as the target stores them (B, G, R, A bytes);
// generate() is the span-generator interface over it.
class ImageNearestSpanGenerator {
public:
    // ex, ey: the image's edges, both Clamp or both tiled (the interpolator's).
    ImageNearestSpanGenerator(ImageRowCache& rows, ImageInterpolator& interpolator, bool premultiplied,
                              ImageEdge ex = ImageEdge::Clamp, ImageEdge ey = ImageEdge::Clamp) noexcept
        : rows_(&rows),
          interpolator_(&interpolator),
          lastX_(rows.width() - 1),
          premultiplied_(premultiplied),
          tiled_(ex != ImageEdge::Clamp && ey != ImageEdge::Clamp),
          wrapX_(rows.width(), tiled_ ? ex : ImageEdge::Clamp),
          wrapY_(rows.height(), tiled_ ? ey : ImageEdge::Clamp) {
        // Rows read in place lie at one distance from each other: a pixel's
        // address is then a sum the lanes can form themselves.
        if (rows.inPlace()) {
            StridedImage s;
            s.row0 = rows.row(0);
            s.width = rows.width();
            s.height = rows.height();
            const std::ptrdiff_t bytes = rows.height() > 1 ? rows.row(1) - s.row0 : 0;
            s.stride = bytes / 4;
            s.x = wrapX_.edge, s.y = wrapY_.edge;
            if (bytes % 4 == 0 && s.fitsLanes()) strided_ = s;
        }
    }

    void prepare() noexcept {}
    bool premultiplied() const noexcept { return premultiplied_; }

    void generateBgra(std::uint32_t* out, int x, int y, unsigned len) noexcept {
        generateUnclamped(out, x, y, len);
        if (premultiplied_) clampToAlpha(out, len);
    }

    // The picks as the rows hold them, premultiplied colour not yet clamped
    // to alpha: for a renderer whose row blend clamps as it reads and which
    // clamps the rest itself (clampToAlpha), sparing a pass over the span.
    void generateUnclamped(std::uint32_t* out, int x, int y, unsigned len) noexcept {
        ImageInterpolator& in = *interpolator_;
        in.begin(x + 0.5, y + 0.5, len);
        if (!in.linear()) {
            auto step = [&](int& xh, int& yh) {
                in.coordinates(&xh, &yh);
                ++in;
            };
            if (tiled_) {
                sampleTiled(out, len, step);
            } else {
                sample(out, len, step);
            }
        } else if (strided_.row0 && nearestLanes(out, strided_, in.xLine(), in.yLine(), len)) {
            return;
        } else if (!strided_.row0 && !tiled_ && heldRowLanes(out, in.xLine(), in.yLine(), len)) {
            return;
        } else if (tiled_) {
            SpanLine lx = in.xLine(), ly = in.yLine();
            sampleTiled(out, len, [&](int& xh, int& yh) {
                xh = lx.y(), yh = ly.y();
                ++lx, ++ly;
            });
        } else {
            // In chunks: coordinates first, then the rows they reach and
            // whether a column needs a clamp, then the picks.
            walkChunks<kChunk>(in, len, [&](unsigned i, int* xs, const int* ys, unsigned n) { chunk(out + i, xs, ys, n); });
        }
    }

    // Colour above alpha clamped to it, as every premultiplied span is.
    static void clampToAlpha(std::uint32_t* out, unsigned len) noexcept {
        unsigned i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= len; i += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(out + i);
            const __m128i v = _mm_loadu_si128(p);
            __m128i a = _mm_srli_epi32(v, 24);
            a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
            a = _mm_or_si128(a, _mm_slli_epi32(a, 16));  // alpha in every byte
            _mm_storeu_si128(p, _mm_min_epu8(v, a));
        }
#endif
        for (; i < len; ++i) {
            const std::uint32_t v = out[i], a = v >> 24;
            out[i] = std::min(v & 0xFF, a) | std::min((v >> 8) & 0xFF, a) << 8 | std::min((v >> 16) & 0xFF, a) << 16 |
                     a << 24;
        }
    }

    void generate(agg::rgba8* span, int x, int y, unsigned len) noexcept { generateRgba8(*this, span, x, y, len); }

private:
    // Converted rows (faded, foreign or premultiplied in the cache): the rows
    // a clamped span reaches, asked for in order as the chunks would ask for
    // them, are picked in lanes when they sit in consecutive slots (as every
    // row does when the cache holds the whole image). False: nothing
    // written, the chunks pick instead.
    bool heldRowLanes(std::uint32_t* out, const SpanLine& xl, const SpanLine& yl, unsigned len) noexcept {
        constexpr int shift = agg::image_subpixel_shift;
        const long long a = yl.y(), b = yl.end();  // the values every pixel's lies between
        const long long last = rows_->height() - 1;
        const int ylo = int(std::clamp<long long>(std::min(a, b) >> shift, 0, last));
        const int yhi = int(std::clamp<long long>(std::max(a, b) >> shift, 0, last));
        const unsigned rowCount = unsigned(yhi - ylo) + 1;
        // As the chunks' table: the rows stay in the cache together, and no
        // row is converted that the span skips (at most one row per pixel).
        if (rowCount > rows_->rowsHeld() || (!rows_->rowsFree() && rowCount > len)) return false;
        const std::uint8_t* first = rows_->row(ylo);
        const std::ptrdiff_t bytes = rowCount > 1 ? rows_->row(ylo + 1) - first : 0;
        if (bytes % 4 != 0) return false;
        for (int r = ylo + 2; r <= yhi; ++r)
            if (rows_->row(r) != first + bytes * (r - ylo)) return false;
        StridedImage s;
        s.row0 = first;
        s.stride = bytes / 4;
        s.width = rows_->width();
        s.height = rows_->height();
        s.firstRow = ylo, s.lastRow = yhi;
        return s.fitsLanes() && nearestLanes(out, s, xl, yl, len);
    }

    // Pixels whose coordinates are found before they are picked.
    static constexpr unsigned kChunk = 64;
    // Rows one chunk may reach through its table of row pointers.
    static constexpr unsigned kTableRows = 2 * kChunk;

    // n pixels at fixed-point image coordinates xs, ys. The lines are
    // monotone, so the chunk's first and last pixels bound its columns and rows.
    void chunk(std::uint32_t* out, const int* xs, const int* ys, unsigned n) noexcept {
        constexpr int shift = agg::image_subpixel_shift;
        const int xa = xs[0] >> shift, xb = xs[n - 1] >> shift;
        const int ya = ys[0] >> shift, yb = ys[n - 1] >> shift;
        const int ylo = std::min(ya, yb);
        const unsigned rowCount = unsigned(std::max(ya, yb) - ylo) + 1;
        // The table asks for every row between the ends: only when they all
        // stay in the cache together, and, when asking converts a row, only
        // when no row between is skipped (at most one row per pixel).
        const bool table = rowCount <= kTableRows && rowCount <= rows_->rowsHeld() &&
                           (rows_->rowsFree() || rowCount <= n);
        if (!table) {
            unsigned k = 0;
            sample(out, n, [&](int& xh, int& yh) {
                xh = xs[k], yh = ys[k];
                ++k;
            });
            return;
        }
        // row() clamps into the image, as the accessor does.
        const std::uint8_t* rowOf[kTableRows];
        for (unsigned r = 0; r < rowCount; ++r) rowOf[r] = rows_->row(ylo + int(r));
        if (std::min(xa, xb) >= 0 && std::max(xa, xb) <= lastX_) {
            for (unsigned i = 0; i < n; ++i) {
                std::memcpy(out + i, rowOf[(ys[i] >> shift) - ylo] + 4 * std::size_t(unsigned(xs[i] >> shift)), 4);
            }
        } else {
            for (unsigned i = 0; i < n; ++i) {
                const std::size_t x = std::size_t(std::clamp(xs[i] >> shift, 0, lastX_));
                std::memcpy(out + i, rowOf[(ys[i] >> shift) - ylo] + 4 * x, 4);
            }
        }
    }

    template <class Step>
    [[gnu::always_inline]] void sample(std::uint32_t* out, unsigned len, Step&& step) noexcept {
        constexpr int shift = agg::image_subpixel_shift;
        ImageRowCache* const cache = rows_;
        const int lastX = lastX_;
        int rowY = 0;
        const std::uint8_t* row = nullptr;
        for (unsigned i = 0; i < len; ++i) {
            int xh, yh;
            step(xh, yh);
            const int yl = yh >> shift;
            if (!row || yl != rowY) {
                rowY = yl;
                row = cache->row(yl);  // clamped into the image, as the accessor clamps
            }
            std::uint32_t v;
            std::memcpy(&v, row + 4 * std::size_t(std::clamp(xh >> shift, 0, lastX)), 4);
            out[i] = v;
        }
    }

    // AGG's wrapping of a pixel coordinate into a tiled axis, operation for
    // operation (the remainder of the coordinate moved up by a multiple of
    // the period near 2^30, as unsigned).
    struct Wrap {
        Wrap(int size, ImageEdge e) noexcept
            : edge(e),
              size(unsigned(size)),
              period(e == ImageEdge::Reflect ? 2 * unsigned(size) : unsigned(size)),
              add(period * (0x3FFFFFFFu / period)) {}
        unsigned operator()(int v) const noexcept {
            const unsigned m = (unsigned(v) + add) % period;
            return edge == ImageEdge::Reflect && m >= size ? period - m - 1 : m;
        }
        ImageEdge edge;
        unsigned size, period, add;
    };

    // Pixel by pixel on a tiled image, as AGG's wrapping accessor reads.
    template <class Step>
    void sampleTiled(std::uint32_t* out, unsigned len, Step&& step) noexcept {
        constexpr int shift = agg::image_subpixel_shift;
        for (unsigned i = 0; i < len; ++i) {
            int xh, yh;
            step(xh, yh);
            const std::uint8_t* row = rows_->row(int(wrapY_(yh >> shift)));
            std::memcpy(out + i, row + 4 * std::size_t(wrapX_(xh >> shift)), 4);
        }
    }

    ImageRowCache* rows_;
    ImageInterpolator* interpolator_;
    int lastX_;
    bool premultiplied_;
    bool tiled_;
    Wrap wrapX_, wrapY_;
    StridedImage strided_;  // row0 null when the rows are not strided
};

}  // namespace wyr
