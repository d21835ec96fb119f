/*
 * Checks what setGradient hands over, derives the gradient's matrix and focus, and stores them in
 * a paint. placementOf checks and derives without touching a paint; sameAs and assign then work
 * from its Placement and the spec's stop arrays. create and setInState both run it first, so
 * arguments it refuses leave the paint in force as it was. setInState goes on to keep that paint,
 * overwrite it, refill a spare or install a new one.
 */
#include "wyr/paint/gradient/GradientPaint.h"

#include <cmath>
#include <cstring>
#include <new>

#include "wyr/state/GraphicsState.h"

namespace wyr {

namespace {

bool allFinite(const double* v, int n) noexcept {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

}  // namespace

// The unsigned cast keeps the low byte and the signed one gives it its sign: 0x103 reads as 3, a
// diamond, while 200 reads as -56 and falls back to linear.
int GradientPaint::typeFromJava(std::int32_t code) noexcept {
    const int t = static_cast<std::int8_t>(static_cast<std::uint8_t>(code));
    return t >= GRADIENT_RADIAL && t <= GRADIENT_SQRT_XY ? t : GRADIENT_LINEAR;
}

int GradientPaint::cycleFromJava(std::int32_t code) noexcept {
    const int c = static_cast<std::int8_t>(static_cast<std::uint8_t>(code));
    return c == CYCLE_REPEAT || c == CYCLE_REFLECT ? c : CYCLE_PAD;
}

bool GradientPaint::placementOf(const GradientSpec& spec, Placement& out) noexcept {
    if (spec.count <= 0 || !spec.geometry || !spec.stops || !spec.colors) return false;
    const int type = typeFromJava(spec.type);
    const double* geo = spec.geometry;
    // Only the radial type reads a focus, so the other types may pass four values.
    if (!allFinite(geo, type == GRADIENT_RADIAL ? 6 : 4)) return false;
    if (spec.transform && !allFinite(spec.transform, 6)) return false;

    const double x1 = geo[0], y1 = geo[1];
    const double dx = geo[2] - x1, dy = geo[3] - y1;
    double len = std::sqrt(dx * dx + dy * dy);
    // Squares that overflow: the same distance without them.
    if (!std::isfinite(len)) len = std::hypot(dx, dy);
    // Finite ends whose difference overflows are as unusable as infinite ones.
    if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(len)) return false;

    out.type = type;
    // Conic drops the requested cycle here, so two conic specs that differ only in it are equal to
    // sameAs.
    out.cycle = type == GRADIENT_CONIC ? CYCLE_PAD : cycleFromJava(spec.cycle);

    // Gradient space: P1 at the origin, P2 at (256, 0).
    agg::trans_affine placement = agg::trans_affine_scaling(len / GRADIENT_RADIUS);
    // multiply appends, so a point is scaled, then turned, then moved. With P1 (10, 20) and P2
    // (10, 148) the length is 128 and the scale 0.5: (256, 0) goes to (128, 0), turns to (0, 128)
    // and lands on (10, 148).
    placement.multiply(agg::trans_affine_rotation(std::atan2(dy, dx)));
    placement.multiply(agg::trans_affine_translation(x1, y1));
    out.matrix = placement;
    if (spec.transform) out.matrix.multiply(agg::trans_affine(spec.transform));

    // A focus off P1 makes the radial gradient eccentric. With P1 = P2 there
    // is no gradient space to put it in: the fill is one colour anyway.
    out.focus = GradientFocus{};
    out.hasFocus = false;
    if (type == GRADIENT_RADIAL && (geo[4] != x1 || geo[5] != y1) && len > 0) {
        double fx = geo[4], fy = geo[5];
        if (!placement.is_identity(1e-14)) {
            // The focus is given in the space of P1 and P2, so it goes back through placement
            // alone, without spec.transform. With P1 (0, 0), P2 (128, 0) and focus (64, 0) it ends
            // at (128, 0).
            agg::trans_affine toGradient = placement;
            toGradient.invert();
            toGradient.transform(&fx, &fy);
        }
        out.focus = GradientFocus{GRADIENT_RADIUS, fx, fy};
        out.hasFocus = true;
    }
    return true;
}

bool GradientPaint::assign(const Placement& p, const GradientSpec& spec) noexcept {
    // Both arrays are allocated before either is stored, so a failure leaves the paint whole. A
    // shorter list keeps the longer arrays; count_ tells how many entries are in use.
    if (spec.count > capacity_) {
        std::unique_ptr<std::int32_t[]> stops(new (std::nothrow) std::int32_t[spec.count]);
        std::unique_ptr<StraightColor[]> colors(new (std::nothrow) StraightColor[spec.count]);
        if (!stops || !colors) return false;
        stops_ = std::move(stops);
        colors_ = std::move(colors);
        capacity_ = spec.count;
    }
    type_ = p.type;
    cycle_ = p.cycle;
    matrix_ = p.matrix;
    focus_ = p.focus;
    hasFocus_ = p.hasFocus;
    count_ = spec.count;
    for (int i = 0; i < spec.count; ++i) {
        stops_[i] = spec.stops[i];
        colors_[i] = colorFromArgb(spec.colors[i]);
    }
    return true;
}

bool GradientPaint::sameAs(const Placement& p, const GradientSpec& spec) const noexcept {
    // Bit for bit: equal values draw equal pixels.
    const auto same = [](const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; };
    const double m[6] = {p.matrix.sx, p.matrix.shy, p.matrix.shx, p.matrix.sy, p.matrix.tx, p.matrix.ty};
    const double mine[6] = {matrix_.sx, matrix_.shy, matrix_.shx, matrix_.sy, matrix_.tx, matrix_.ty};
    const double f[3] = {p.focus.r, p.focus.x, p.focus.y}, myFocus[3] = {focus_.r, focus_.x, focus_.y};
    if (p.type != type_ || p.cycle != cycle_ || p.hasFocus != hasFocus_ || spec.count != count_) return false;
    if (!same(m, mine, sizeof m) || !same(f, myFocus, sizeof f)) return false;
    for (int i = 0; i < count_; ++i) {
        const StraightColor c = colorFromArgb(spec.colors[i]);
        if (spec.stops[i] != stops_[i] || c.r != colors_[i].r || c.g != colors_[i].g || c.b != colors_[i].b ||
            c.a != colors_[i].a)
            return false;
    }
    return true;
}

GradientPaint* GradientPaint::create(const GradientSpec& spec) noexcept {
    Placement placement;
    if (!placementOf(spec, placement)) return nullptr;
    std::unique_ptr<GradientPaint> p(new (std::nothrow) GradientPaint);
    if (!p || !p->assign(placement, spec)) return nullptr;
    return p.release();
}

void GradientPaint::setInState(GraphicsState& state, const GradientSpec& spec) noexcept {
    Placement placement;
    if (!placementOf(spec, placement)) return;
    Paint*& slot = state.paint;
    if (slot && slot->kind() == PAINT_GRADIENT) {
        auto* current = static_cast<GradientPaint*>(slot);
        if (current->sameAs(placement, spec)) return;
        // Overwriting changes the paint for all its holders, so the slot must be the only one. If
        // assign can not grow the arrays, the old values stay.
        if (current->refCount() == 1 && !current->hasLifeToken()) {
            current->assign(placement, spec);
            return;
        }
    } else if (Paint* spare = state.takeSparePaint(PAINT_GRADIENT)) {
        if (static_cast<GradientPaint*>(spare)->assign(placement, spec)) {
            state.replacePaint(spare);
        } else {
            spare->release();  // its arrays could not grow: the paint in force stays
        }
        return;
    }
    // Reached when the gradient in force is shared or watched, or when there is no spare to
    // refill.
    GradientPaint* fresh = create(spec);
    if (!fresh) return;
    fresh->addRef();
    state.replacePaint(fresh);
}

}  // namespace wyr
