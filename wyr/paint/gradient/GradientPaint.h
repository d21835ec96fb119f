#pragma once

#include <cstdint>
#include <memory>

#include <agg_trans_affine.h>

#include "wyr/core/Pixel.h"
#include "wyr/state/Paint.h"

namespace wyr {

class GraphicsState;

// Gradient shapes.
constexpr int GRADIENT_RADIAL = 1;
constexpr int GRADIENT_LINEAR = 2;
constexpr int GRADIENT_DIAMOND = 3;
constexpr int GRADIENT_CONIC = 4;
constexpr int GRADIENT_XY = 5;
constexpr int GRADIENT_SQRT_XY = 6;

// How a gradient continues beyond its ends.
constexpr int CYCLE_PAD = 0;
constexpr int CYCLE_REPEAT = 1;
constexpr int CYCLE_REFLECT = 2;

// The radius of the end circle in gradient space: P1 is the origin and P2
// lies at (256, 0) whatever the direction of P1P2, because the rotation is
// part of the gradient matrix.
constexpr double GRADIENT_RADIUS = 256.0;

// The focus of a radial gradient in gradient space.
struct GradientFocus {
    double r = GRADIENT_RADIUS, x = 0, y = 0;
};

// What setGradient hands over, before anything is checked.
struct GradientSpec {
    int type = GRADIENT_LINEAR;  // codes as Java passes them (low byte taken signed)
    int cycle = CYCLE_PAD;
    const double* geometry = nullptr;  // x1, y1, x2, y2 and, for the radial type, fx, fy
    const std::int32_t* stops = nullptr;
    const std::int32_t* colors = nullptr;  // 0xAARRGGBB, straight
    int count = 0;                         // stops and colours, >= 1
    const double* transform = nullptr;     // six doubles, or null for identity
};

// A colour by position: a shape turns each device pixel into a value, a colour
// table built from the stops at every fill turns the value into a colour.
// Immutable once built.
class GradientPaint final : public Paint {
public:
    // Null when the arguments can not make a gradient (non-finite geometry or
    // transform, no stops) or an allocation fails: the paint in force stays.
    static GradientPaint* create(const GradientSpec& spec) noexcept;
    // Puts the gradient into a state's paint slot, allocating only where it
    // must: a gradient equal to the one in force keeps it, and a gradient
    // held by this slot alone (no clone shares it, no weak reference watches
    // it) takes the new values in place, its stop arrays reused while they
    // are long enough. Otherwise a new paint is installed. Arguments that can
    // not make a gradient, or memory that can not be had, leave the slot as
    // it was.
    // Another kind in force: the state's spare gradient, if any, takes the
    // values in place (GraphicsState::replacePaint).
    static void setInState(GraphicsState& state, const GradientSpec& spec) noexcept;

    int kind() const noexcept override { return PAINT_GRADIENT; }

    int type() const noexcept { return type_; }
    int cycle() const noexcept { return cycle_; }
    // Gradient space to user space.
    const agg::trans_affine& matrix() const noexcept { return matrix_; }
    // Null without a focus (other shapes, or the focus at P1).
    const GradientFocus* focus() const noexcept { return hasFocus_ ? &focus_ : nullptr; }
    int count() const noexcept { return count_; }
    const std::int32_t* stops() const noexcept { return stops_.get(); }
    const StraightColor* colors() const noexcept { return colors_.get(); }

    // The codes as the entry point reads them: the low byte, signed.
    static int typeFromJava(std::int32_t code) noexcept;
    static int cycleFromJava(std::int32_t code) noexcept;

private:
    // What the geometry and the cycle make of a gradient.
    struct Placement {
        int type = GRADIENT_LINEAR;
        int cycle = CYCLE_PAD;
        agg::trans_affine matrix;
        GradientFocus focus;
        bool hasFocus = false;
    };

    GradientPaint() noexcept = default;
    static bool placementOf(const GradientSpec& spec, Placement& out) noexcept;
    bool sameAs(const Placement& p, const GradientSpec& spec) const noexcept;
    // False (and nothing changed) when the stop arrays must grow and can not.
    bool assign(const Placement& p, const GradientSpec& spec) noexcept;

    int type_ = GRADIENT_LINEAR;
    int cycle_ = CYCLE_PAD;
    agg::trans_affine matrix_;
    GradientFocus focus_;
    bool hasFocus_ = false;
    int count_ = 0;
    int capacity_ = 0;  // entries the stop arrays hold
    std::unique_ptr<std::int32_t[]> stops_;
    std::unique_ptr<StraightColor[]> colors_;
};

}  // namespace wyr
