#pragma once

#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <cmath>
#include <cstdint>

#include "wyr/core/Pixel.h"
#include "wyr/paint/GradientShapes.h"
#include "wyr/paint/GradientTable.h"

namespace wyr {

// Colours a span from a gradient shape and the fill's colour table, for AGG's
// renderer_scanline_aa. Pixel centres are taken to gradient space by the
// inverse of the full matrix and stepped across the span by AGG's linear
// interpolator in 24.8 fixed point. Where a span's ends leave the range in
// which that fixed point (and its end-to-end difference) fits in an int, the
// span is computed in double instead.
template <class Shape, int Cycle>
class GradientSpanGenerator {
public:
    using Interpolator = agg::span_interpolator_linear<agg::trans_affine, 8>;

    GradientSpanGenerator(const agg::trans_affine& deviceToGradient, const Shape& shape,
                          const StraightColor* table) noexcept
        : toGradient_(deviceToGradient), shape_(shape), table_(table) {}

    void prepare() noexcept {}

    // Flattened so that AGG's interpolator steps inline (GCC keeps its
    // operator++ out of line otherwise: half of a linear fill's time), and
    // stepped in a local copy so that a coordinate the shape ignores costs
    // nothing.
    __attribute__((flatten)) void generate(StraightColor* span, int x, int y, unsigned len) noexcept {
        if (len == 0) return;
        const double px = x + 0.5, py = y + 0.5;
        double ax = px, ay = py, bx = px + len, by = py;
        toGradient_.transform(&ax, &ay);
        toGradient_.transform(&bx, &by);
        constexpr double kSub = Interpolator::subpixel_scale;
        ax *= kSub, ay *= kSub, bx *= kSub, by *= kSub;
        if (fits(ax) && fits(ay) && fits(bx) && fits(by)) {
            Interpolator in(toGradient_);
            in.begin(px, py, len);
            const Shape shape = shape_;
            const StraightColor* table = table_;
            do {
                int gx, gy;
                in.coordinates(&gx, &gy);
                *span++ = table[gradient::tableIndex<Cycle>(shape.value(gx >> 4, gy >> 4))];
                ++in;
            } while (--len);
            return;
        }
        wide(span, ax, ay, (bx - ax) / len, (by - ay) / len, len);
    }

private:
    // 2^30 in 1/256 units: the ends and their difference stay inside an int.
    static bool fits(double v) noexcept { return v > -1073741824.0 && v < 1073741824.0; }

    // Value units from a coordinate in 1/256 units, as the fixed-point path
    // rounds it (half away from zero, then down by 16).
    static double valueUnits(double v) noexcept {
        const double r = v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
        return std::floor(r / 16);
    }

    void wide(StraightColor* span, double x, double y, double dx, double dy, unsigned len) noexcept {
        constexpr double kInt = 2147483648.0;  // 2^31
        for (unsigned i = 0; i < len; ++i) {
            const double vx = valueUnits(x + dx * i), vy = valueUnits(y + dy * i);
            unsigned c;
            if (vx > -kInt && vx < kInt && vy > -kInt && vy < kInt)
                c = gradient::tableIndex<Cycle>(shape_.value(std::int64_t(vx), std::int64_t(vy)));
            else
                c = gradient::wideTableIndex<Cycle>(shape_.wideValue(vx, vy));
            span[i] = table_[c];
        }
    }

    agg::trans_affine toGradient_;
    Shape shape_;
    const StraightColor* table_;
};

// One colour everywhere: a gradient whose matrix can not be inverted.
class ConstantSpanGenerator {
public:
    explicit ConstantSpanGenerator(const StraightColor& c) noexcept : color_(c) {}
    void prepare() noexcept {}
    void generate(StraightColor* span, int, int, unsigned len) noexcept {
        for (unsigned i = 0; i < len; ++i) span[i] = color_;
    }

private:
    StraightColor color_;
};

}  // namespace wyr
