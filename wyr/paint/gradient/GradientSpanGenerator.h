#pragma once

#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "wyr/core/Pixel.h"
#include "wyr/paint/gradient/GradientFocusSpans.h"
#include "wyr/paint/gradient/GradientLinearSpans.h"
#include "wyr/paint/gradient/GradientShapes.h"
#include "wyr/paint/gradient/GradientTable.h"
#include "wyr/paint/gradient/LineSteps.h"

namespace wyr {

// Colours a span from a gradient shape and the fill's colour table, for AGG's
// renderer_scanline_aa. Pixel centres are taken to gradient space by the
// inverse of the full matrix and stepped across the span as AGG's linear
// interpolator steps them, in 24.8 fixed point (LineSteps). Where a span's ends leave the range in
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

    // Flattened so that the line steps and the shape inline into the loop.
    __attribute__((flatten)) void generate(StraightColor* span, int x, int y, unsigned len) noexcept {
        if (len == 0) return;
        const double px = x + 0.5, py = y + 0.5;
        double ax = px, ay = py, bx = px + len, by = py;
        toGradient_.transform(&ax, &ay);
        toGradient_.transform(&bx, &by);
        constexpr double kSub = Interpolator::subpixel_scale;
        ax *= kSub, ay *= kSub, bx *= kSub, by *= kSub;
        if (fits(ax) && fits(ay) && fits(bx) && fits(by)) {
            fixedPoint(span, agg::iround(ax), agg::iround(ay), agg::iround(bx), agg::iround(by), len);
            return;
        }
        wide(span, ax, ay, (bx - ax) / len, (by - ay) / len, len);
    }

private:
    static constexpr unsigned kBlock = 256;

    // The interpolator's span: its ends rounded to 24.8 fixed point exactly as
    // it rounds them, and its two lines stepped as it steps them, a block of
    // coordinates at a time.
    void fixedPoint(StraightColor* span, int x1, int y1, int x2, int y2, unsigned len) noexcept {
        LineSteps sx(x1, x2, len), sy(y1, y2, len);
        alignas(16) std::int32_t gx[kBlock], gy[kBlock];
        const Shape shape = shape_;
        const StraightColor* table = table_;
        if constexpr (std::is_same_v<Shape, gradient::Linear>) {
            const unsigned done = gradient::linearColors(span, sx, len, Cycle, table);
            span += done;
            len -= done;
        }
        while (len) {
            const unsigned n = len < kBlock ? len : kBlock;
            sx.fill(gx, n);
            if constexpr (std::is_same_v<Shape, gradient::Linear>) {
                gradient::linearTableIndices<Cycle>(gx, n);
                for (unsigned i = 0; i < n; ++i) span[i] = table[gx[i]];
            } else {
                sy.fill(gy, n);
                unsigned i = 0;
                if constexpr (std::is_same_v<Shape, gradient::RadialFocus>)
                    i = gradient::radialFocusColorsAvx2(span, gx, gy, n, shape, Cycle, table);
                for (; i < n; ++i)
                    span[i] = table[gradient::tableIndex<Cycle>(shape.value(gx[i] >> 4, gy[i] >> 4))];
            }
            span += n;
            len -= n;
        }
    }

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
