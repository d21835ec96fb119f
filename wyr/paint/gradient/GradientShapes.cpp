#include "wyr/paint/gradient/GradientShapes.h"

namespace wyr {
namespace gradient {

namespace {

// AGG's iround.
double roundHalfAway(double v) noexcept { return v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5); }

}  // namespace

RadialFocus::RadialFocus(const GradientFocus& f) noexcept {
    double x = f.x, y = f.y;
    // A focus at infinity still has a direction; NaN has none.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        x = std::isinf(x) ? std::copysign(1.0, x) : 0.0;
        y = std::isinf(y) ? std::copysign(1.0, y) : 0.0;
        if (x != 0 || y != 0) {
            const double far = 2 * f.r;
            x *= far;
            y *= far;
        }
    }
    // On or beyond the end circle the ray from the focus would miss it: the
    // focus is pulled inside.
    const double inner = 0.99 * f.r;
    const double d = std::hypot(x, y);
    if (d > inner) {
        x *= inner / d;
        y *= inner / d;
    }
    const double r = roundHalfAway(f.r * 16);
    fx_ = roundHalfAway(x * 16);
    fy_ = roundHalfAway(y * 16);
    r2_ = r * r;
    double den = r2_ - (fx_ * fx_ + fy_ * fy_);
    if (den == 0) {
        // Kept from AGG's own guard: one value unit towards the centre.
        if (fx_ != 0) fx_ += fx_ < 0 ? 1 : -1;
        if (fy_ != 0) fy_ += fy_ < 0 ? 1 : -1;
        den = r2_ - (fx_ * fx_ + fy_ * fy_);
    }
    mul_ = den != 0 ? r / den : 0;
}

}  // namespace gradient
}  // namespace wyr
