#pragma once

#include <climits>
#include <cstdint>

#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_image_filters.h>

#include "wyr/paint/image/ImageFilterRows.h"
#include "wyr/paint/image/ImageRowCache.h"
#include "wyr/paint/image/ImageSampling.h"

namespace wyr {

// A kernel filter over premultiplied image pixels: AGG's span_image_filter_rgba
// (and, with TwoByTwo, span_image_filter_rgba_2x2) sampling the same source
// pixels with the same weights, but summed separably and rounded once. AGG
// rounds every 2-D weight to 14 bits and then truncates the sum, so a
// constant image comes out up to a level darker; here each row's weights sum
// to exactly 1.0 (the tables are normalised per phase), the row sums are
// weighted by the column kernel in 28 bits and rounded, and a constant image
// stays what it is. The result is clamped to 0..255 and colour to alpha.
template <class Source, class Interpolator, bool TwoByTwo>
class ImageFilterSpanGenerator {
public:
    ImageFilterSpanGenerator(Source& source, Interpolator& interpolator, const agg::image_filter_lut& filter) noexcept
        : source_(&source), interpolator_(&interpolator), filter_(&filter) {}

    // With the rows the source reads: pixels whose taps all lie inside the
    // image are filtered from the rows directly (ImageFilterRows, for the
    // tables imageFilterForHint hands out), the others through the source.
    // The rows must keep a whole kernel's rows at once; null rows: every
    // pixel through the source.
    ImageFilterSpanGenerator(Source& source, Interpolator& interpolator, const agg::image_filter_lut& filter,
                             ImageRowCache* rows) noexcept
        : ImageFilterSpanGenerator(source, interpolator, filter) {
        const unsigned taps = TwoByTwo ? 2 : filter.diameter();
        if (!rows || taps > kMaxDirectTaps || rows->rowsHeld() < taps) return;
        direct_ = imageFilterRowsFor(&filter, TwoByTwo);
        if (direct_) rows_ = rows;
        vector_ = ImageFilterRows::available();
    }

    void prepare() noexcept {}

    void generate(agg::rgba8* span, int x, int y, unsigned len) noexcept {
        constexpr int shift = agg::image_subpixel_shift;
        constexpr int scale = agg::image_subpixel_scale;
        constexpr int mask = agg::image_subpixel_mask;
        const unsigned diameter = TwoByTwo ? 2 : filter_->diameter();
        const int start = TwoByTwo ? 0 : filter_->start();
        const agg::int16* weights = filter_->weight_array();
        if (TwoByTwo) weights += (filter_->diameter() / 2 - 1) << shift;
        interpolator_->begin(x + 0.5, y + 0.5, len);
        // The kernel's rows for the last top row taken directly.
        const std::uint8_t* rowOf[kMaxDirectTaps];
        int rowsAt = INT_MIN;
        do {
            int xh, yh;
            interpolator_->coordinates(&xh, &yh);
            xh -= scale / 2;
            yh -= scale / 2;
            const int xl = xh >> shift, yl = yh >> shift;
            const int xf = xh & mask, yf = yh & mask;
            if (direct_) {
                const int x0 = xl + start, y0 = yl + start;
                if (x0 >= 0 && y0 >= 0 && x0 <= rows_->width() - int(diameter) &&
                    y0 <= rows_->height() - int(diameter)) {
                    if (y0 != rowsAt) {
                        for (unsigned j = 0; j < diameter; ++j) rowOf[j] = rows_->row(y0 + int(j));
                        rowsAt = y0;
                    }
                    const std::uint32_t v = direct_->pixel(rowOf, 4 * std::ptrdiff_t(x0), xf, yf, vector_);
                    span->b = agg::int8u(v), span->g = agg::int8u(v >> 8), span->r = agg::int8u(v >> 16);
                    span->a = agg::int8u(v >> 24);
                    ++span;
                    ++*interpolator_;
                    continue;
                }
                rowsAt = INT_MIN;  // the source may ask for other rows
            }
            std::int64_t sum[4] = {0, 0, 0, 0};
            const agg::int8u* p = source_->span(xl + start, yl + start, diameter);
            for (unsigned j = 0;;) {
                // The tap weights AGG's generators use for this subpixel phase.
                const int wy = TwoByTwo ? weights[(j == 0 ? scale : 0) + yf] : weights[(mask - yf) + int(j) * scale];
                std::int32_t row[4] = {0, 0, 0, 0};
                for (unsigned i = 0;;) {
                    const int wx = TwoByTwo ? weights[(i == 0 ? scale : 0) + xf] : weights[(mask - xf) + int(i) * scale];
                    row[0] += wx * p[0];
                    row[1] += wx * p[1];
                    row[2] += wx * p[2];
                    row[3] += wx * p[3];
                    if (++i == diameter) break;
                    p = source_->next_x();
                }
                for (int c = 0; c < 4; ++c) sum[c] += std::int64_t(wy) * row[c];
                if (++j == diameter) break;
                p = source_->next_y();
            }
            int v[4];
            constexpr int bits = 2 * agg::image_filter_shift;
            for (int c = 0; c < 4; ++c) {
                const std::int64_t r = (sum[c] + (std::int64_t(1) << (bits - 1))) >> bits;
                v[c] = r < 0 ? 0 : (r > 255 ? 255 : int(r));
            }
            // Bytes B, G, R, A.
            const int a = v[3];
            span->b = agg::int8u(v[0] < a ? v[0] : a);
            span->g = agg::int8u(v[1] < a ? v[1] : a);
            span->r = agg::int8u(v[2] < a ? v[2] : a);
            span->a = agg::int8u(a);
            ++span;
            ++*interpolator_;
        } while (--len);
    }

private:
    static constexpr unsigned kMaxDirectTaps = 32;

    Source* source_;
    Interpolator* interpolator_;
    const agg::image_filter_lut* filter_;
    const ImageFilterRows* direct_ = nullptr;
    ImageRowCache* rows_ = nullptr;
    bool vector_ = false;
};

}  // namespace wyr
