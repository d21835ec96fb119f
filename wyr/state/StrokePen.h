#pragma once

#include <cmath>
#include <limits>

#include <agg_basics.h>
#include <agg_math_stroke.h>
#include <agg_trans_affine.h>

#include "wyr/state/Stroke.h"

namespace wyr {

// The pen values handed to AGG's stroke generator, made safe for it. AGG
// takes width and miter limit as given; some values make it divide by zero,
// convert infinity to int, or emit millions of vertices per round cap, so
// they are bounded here in device terms. Normal pens pass unchanged.
class StrokePen {
public:
    // Wider pens (in device pixels) are narrowed to this: wider than any
    // image, and it keeps every outline vertex finite.
    static constexpr double kMaxDeviceWidth = 1e12;
    // Miter limits are kept in [1, kMaxMiterLimit]: a miter is never shorter
    // than the half width, and above the bound only joins sharper than
    // 2e-6 radians would change.
    static constexpr double kMaxMiterLimit = 1e6;
    // Round caps and joins are subdivided as for at most this radius in
    // device pixels (about 3,200 vertices per half circle).
    static constexpr double kMaxArcRadius = 1048576.0;
    // Smaller scales subdivide no coarser than this one: one segment per
    // half circle.
    static constexpr double kMinApproximationScale = 1e-12;
    // All round caps and joins of one outline together get at most about
    // this many vertices (each keeps at least kMinArcVertices): a wide round
    // pen along a long zigzag or with a million dashes stays bounded.
    static constexpr double kArcVertexBudget = 4e6;
    static constexpr double kMinArcVertices = 8;

    // deviceScale: the least the path's transform stretches a length (1 in
    // device space): a pen wider than kMaxDeviceWidth even across its least
    // stretched direction is narrowed; approximationScale: the scale AGG's
    // subdivision is told.
    StrokePen(const Stroke& stroke, double deviceScale, double approximationScale) noexcept
        : cap_(capOf(stroke.cap)), join_(joinOf(stroke.join)) {
        const double w = stroke.width;
        // No area, or no defined outline: nothing to draw.
        if (w == 0 || !std::isfinite(w) || !std::isfinite(deviceScale) || !std::isfinite(approximationScale))
            return;
        width_ = w;
        if (std::fabs(w) * deviceScale > kMaxDeviceWidth) width_ = std::copysign(kMaxDeviceWidth / deviceScale, w);
        const double m = stroke.miterLimit;
        miterLimit_ = !(m >= 1) ? 1.0 : (m > kMaxMiterLimit ? kMaxMiterLimit : m);
        // A singular transform gives 0: AGG divides by the scale.
        approximationScale_ = approximationScale > kMinApproximationScale ? approximationScale : kMinApproximationScale;
        const double radius = std::fabs(width_) * 0.5 * approximationScale_;
        if (radius > kMaxArcRadius) approximationScale_ = kMaxArcRadius / (std::fabs(width_) * 0.5);
        drawable_ = true;
    }

    // The stretch of a transform, within a factor of √2: the larger row sum
    // of the linear part.
    static double deviceScaleOf(const agg::trans_affine& m) noexcept {
        const double a = std::fabs(m.sx) + std::fabs(m.shx);
        const double b = std::fabs(m.shy) + std::fabs(m.sy);
        if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
        return a > b ? a : b;
    }

    // The least stretch of a transform's linear part (its smaller singular
    // value): a pen this many times its width wide in device pixels is the
    // narrowest extent it has there. A shear of 1e15 stretches one direction
    // by 1e15 and leaves another near 1; narrowing the pen for the larger
    // stretch would thin what shows along the other.
    static double leastStretchOf(const agg::trans_affine& m) noexcept {
        const double largest =
            0.5 * (std::hypot(m.sx + m.sy, m.shy - m.shx) + std::hypot(m.sx - m.sy, m.shy + m.shx));
        if (std::isnan(largest)) return largest;
        if (!(largest > 0)) return 0;
        return std::fabs(m.sx * m.sy - m.shx * m.shy) / largest;
    }

    // Whether caps or joins are arcs, and how many vertices AGG gives a half
    // circle of this pen: about pi * sqrt(scale * half width).
    bool hasArcs() const noexcept { return cap_ == agg::round_cap || join_ == agg::round_join; }
    double arcVertices() const noexcept {
        return 3.141592653589793 * std::sqrt(approximationScale_ * std::fabs(width_) * 0.5);
    }

    // Coarsens the arcs so that arcs of them stay within kArcVertexBudget.
    void limitArcs(double arcs) noexcept {
        if (!hasArcs() || !(arcs > 0)) return;
        double perArc = kArcVertexBudget / arcs;
        if (perArc < kMinArcVertices) perArc = kMinArcVertices;
        if (arcVertices() <= perArc) return;
        const double root = perArc / 3.141592653589793;
        approximationScale_ = root * root / (std::fabs(width_) * 0.5);
        if (approximationScale_ < kMinApproximationScale) approximationScale_ = kMinApproximationScale;
    }

    // The caps and joins an outline of path can have: one join per vertex,
    // two caps per sub-path. Reads the path once.
    template <class P>
    static double arcsOf(P& path) {
        path.rewind(0);
        double arcs = 0;
        double x = 0, y = 0;
        for (unsigned cmd; !agg::is_stop(cmd = path.vertex(&x, &y));) {
            if (agg::is_move_to(cmd)) arcs += 2;
            if (agg::is_vertex(cmd)) arcs += 1;
        }
        return arcs;
    }

    // False when the stroke has no outline (width 0, NaN or infinite).
    bool drawable() const noexcept { return drawable_; }
    double width() const noexcept { return width_; }
    // The width in device pixels (approximately, under a stretching matrix).
    double widthInPixels() const noexcept { return std::fabs(width_) * approximationScale_; }
    double miterLimit() const noexcept { return miterLimit_; }
    double approximationScale() const noexcept { return approximationScale_; }
    agg::line_cap_e cap() const noexcept { return cap_; }
    agg::line_join_e join() const noexcept { return join_; }

    template <class StrokeStage>
    void applyTo(StrokeStage& stage) const {
        stage.width(width_);
        stage.line_cap(cap_);
        stage.line_join(join_);
        stage.miter_limit(miterLimit_);
        stage.approximation_scale(approximationScale_);
    }

private:
    // A Stroke holds AGG codes; anything else becomes the default pen's.
    static agg::line_cap_e capOf(int cap) noexcept {
        return cap == CAP_BUTT ? agg::butt_cap : cap == CAP_ROUND ? agg::round_cap : agg::square_cap;
    }
    static agg::line_join_e joinOf(int join) noexcept {
        return join == JOIN_ROUND ? agg::round_join : join == JOIN_BEVEL ? agg::bevel_join : agg::miter_join;
    }

    agg::line_cap_e cap_;
    agg::line_join_e join_;
    double width_ = 0;
    double miterLimit_ = 1;
    double approximationScale_ = 1;
    bool drawable_ = false;
};

}  // namespace wyr
