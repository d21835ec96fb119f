#include "wyr/geometry/GradientPaint.h"

#include <cmath>
#include <new>

namespace wyr {

namespace {

bool allFinite(const double* v, int n) noexcept {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

}  // namespace

int GradientPaint::typeFromJava(std::int32_t code) noexcept {
    // Only the low byte counts: 259 (0x103) gives 3, the diamond, while 255 gives -1, which is out
    // of range and falls back to linear.
    const int t = static_cast<std::int8_t>(static_cast<std::uint8_t>(code));
    return t >= GRADIENT_RADIAL && t <= GRADIENT_SQRT_XY ? t : GRADIENT_LINEAR;
}

int GradientPaint::cycleFromJava(std::int32_t code) noexcept {
    const int c = static_cast<std::int8_t>(static_cast<std::uint8_t>(code));
    return c == CYCLE_REPEAT || c == CYCLE_REFLECT ? c : CYCLE_PAD;
}

GradientPaint* GradientPaint::create(const GradientSpec& spec) noexcept {
    if (spec.count <= 0 || !spec.geometry || !spec.stops || !spec.colors) return nullptr;
    const int type = typeFromJava(spec.type);
    const double* geo = spec.geometry;
    if (!allFinite(geo, type == GRADIENT_RADIAL ? 6 : 4)) return nullptr;
    if (spec.transform && !allFinite(spec.transform, 6)) return nullptr;

    const double x1 = geo[0], y1 = geo[1];
    const double dx = geo[2] - x1, dy = geo[3] - y1;
    double len = std::sqrt(dx * dx + dy * dy);
    // Squares that overflow: the same distance without them.
    if (!std::isfinite(len)) len = std::hypot(dx, dy);
    // Finite ends whose difference overflows are as unusable as infinite ones.
    if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(len)) return nullptr;

    std::unique_ptr<GradientPaint> p(new (std::nothrow) GradientPaint);
    if (!p) return nullptr;
    p->stops_.reset(new (std::nothrow) std::int32_t[spec.count]);
    p->colors_.reset(new (std::nothrow) StraightColor[spec.count]);
    if (!p->stops_ || !p->colors_) return nullptr;

    p->type_ = type;
    p->cycle_ = type == GRADIENT_CONIC ? CYCLE_PAD : cycleFromJava(spec.cycle);

    // Gradient space: P1 at the origin, P2 at (256, 0).
    agg::trans_affine placement = agg::trans_affine_scaling(len / GRADIENT_RADIUS);
    placement.multiply(agg::trans_affine_rotation(std::atan2(dy, dx)));
    placement.multiply(agg::trans_affine_translation(x1, y1));
    p->matrix_ = placement;
    if (spec.transform) p->matrix_.multiply(agg::trans_affine(spec.transform));

    // A focus off P1 makes the radial gradient eccentric. With P1 = P2 there
    // is no gradient space to put it in: the fill is one colour anyway.
    if (type == GRADIENT_RADIAL && (geo[4] != x1 || geo[5] != y1) && len > 0) {
        double fx = geo[4], fy = geo[5];
        if (!placement.is_identity(1e-14)) {
            agg::trans_affine toGradient = placement;
            toGradient.invert();
            toGradient.transform(&fx, &fy);
        }
        p->focus_ = GradientFocus{GRADIENT_RADIUS, fx, fy};
        p->hasFocus_ = true;
    }

    p->count_ = spec.count;
    for (int i = 0; i < spec.count; ++i) {
        p->stops_[i] = spec.stops[i];
        p->colors_[i] = colorFromArgb(spec.colors[i]);
    }
    return p.release();
}

}  // namespace wyr
