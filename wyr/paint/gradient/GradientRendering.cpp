/*
 * Fills the rasterized shape with a gradient. renderGradient builds the colour table, has
 * deviceToGradient invert the way from gradient to device space, then picks a shape and a cycle;
 * the sweep templates take both as template arguments, so the choice is made once per fill and not
 * per pixel. Each path ends in sweepWith, which runs the span generator under the coverage sweep.
 * A matrix without a usable inverse goes the same way with a single colour.
 */
#include "wyr/paint/gradient/GradientRendering.h"

#include <agg_renderer_scanline.h>
#include <agg_span_allocator.h>

#include <cmath>

#include "wyr/state/Hints.h"
#include "wyr/paint/CoverageSweep.h"
#include "wyr/paint/gradient/GradientShapes.h"
#include "wyr/paint/gradient/GradientSpanGenerator.h"
#include "wyr/paint/gradient/GradientTable.h"
#include "wyr/paint/PaintSpans.h"

namespace wyr {

namespace {

using SpanAllocator = agg::span_allocator<StraightColor>;

template <class Generator>
void sweepWith(Graphics& g, BlendRenderer& ren, Generator& gen) {
    withSpanAllocator(g.state(), [&](SpanAllocator& alloc) {
        agg::renderer_scanline_aa<BlendRenderer, SpanAllocator, Generator> spans(ren, alloc, gen);
        sweepCoverage(g, spans);
    });
}

template <class Shape, int Cycle>
void sweepShape(Graphics& g, BlendRenderer& ren, const agg::trans_affine& toGradient, const Shape& shape,
                const StraightColor* table) {
    GradientSpanGenerator<Shape, Cycle> gen(toGradient, shape, table);
    sweepWith(g, ren, gen);
}

template <class Shape>
void sweepCycle(Graphics& g, BlendRenderer& ren, int cycle, const agg::trans_affine& toGradient,
                const Shape& shape, const StraightColor* table) {
    switch (cycle) {
        case CYCLE_REPEAT: sweepShape<Shape, CYCLE_REPEAT>(g, ren, toGradient, shape, table); break;
        case CYCLE_REFLECT: sweepShape<Shape, CYCLE_REFLECT>(g, ren, toGradient, shape, table); break;
        default: sweepShape<Shape, CYCLE_PAD>(g, ren, toGradient, shape, table); break;
    }
}

bool finite(const agg::trans_affine& m) noexcept {
    return std::isfinite(m.sx) && std::isfinite(m.shy) && std::isfinite(m.shx) && std::isfinite(m.sy) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

}  // namespace

bool deviceToGradient(Graphics& g, const GradientPaint& paint, agg::trans_affine& out) noexcept {
    GraphicsState& s = g.state();
    out = paint.matrix();
    // The graphics transform comes after the paint's matrix: gradient to user to device space.
    // Inverted, the product leads from device pixels back to the gradient.
    if (s.transformType() != TX_IDENTITY) out.multiply(s.transform);
    if (!finite(out)) return false;
    const double det = out.determinant();
    // A determinant can be finite and not zero and still have no finite reciprocal: 1 / 1e-310
    // overflows. The inverse is built from that reciprocal.
    if (!std::isfinite(det) || det == 0 || !std::isfinite(1.0 / det)) return false;
    out.invert();
    // Large translations can still overflow in the inverse itself. After a false return, out may
    // hold an unfinished matrix and must not be used.
    return finite(out);
}

void renderGradient(Graphics& g, BlendRenderer& ren, const GradientPaint& paint) {
    // Lives on the stack for this fill alone: the shape generators keep a pointer to it, so the
    // sweep must end before this returns.
    StraightColor table[GRADIENT_TABLE_SIZE];
    buildGradientTable(paint, g.state().composite->extraAlpha(), table);

    agg::trans_affine toGradient;
    if (!deviceToGradient(g, paint, toGradient)) {
        // table[0] already carries the extra alpha.
        ConstantSpanGenerator gen(table[0]);
        sweepWith(g, ren, gen);
        return;
    }
    const int cycle = paint.cycle();
    switch (paint.type()) {
        case GRADIENT_RADIAL:
            if (const GradientFocus* f = paint.focus())
                sweepCycle(g, ren, cycle, toGradient, gradient::RadialFocus(*f), table);
            else
                sweepCycle(g, ren, cycle, toGradient, gradient::Radial{}, table);
            break;
        case GRADIENT_DIAMOND: sweepCycle(g, ren, cycle, toGradient, gradient::Diamond{}, table); break;
        // The angle never leaves the table: the conic shape always pads.
        case GRADIENT_CONIC: sweepShape<gradient::Conic, CYCLE_PAD>(g, ren, toGradient, gradient::Conic{}, table); break;
        case GRADIENT_XY: sweepCycle(g, ren, cycle, toGradient, gradient::Xy{}, table); break;
        case GRADIENT_SQRT_XY: sweepCycle(g, ren, cycle, toGradient, gradient::SqrtXy{}, table); break;
        default: sweepCycle(g, ren, cycle, toGradient, gradient::Linear{}, table); break;
    }
}

}  // namespace wyr
