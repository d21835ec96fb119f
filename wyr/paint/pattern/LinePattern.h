#pragma once

#include "wyr/state/Paint.h"
#include "wyr/paint/image/TexturePaint.h"

namespace wyr {

// An image drawn along outlined shapes: its height is the thickness of the
// band, its width the period along the line. Filled shapes tile the image as
// a repeating texture from the user-space origin.
class LinePattern final : public Paint {
public:
    // The three numbers are kept with the pattern; drawing does not read them.
    LinePattern(NativeImage* image, double value1, double value2, double value3) noexcept;

    int kind() const noexcept override { return PAINT_LINE_PATTERN; }

    // Puts the pattern into a state's paint slot as TexturePaint::setInState
    // does: an equal pattern keeps the one in force, one held by this slot
    // alone takes the new values in place, otherwise a new paint.
    static void setInState(GraphicsState& state, NativeImage* image, double value1, double value2,
                           double value3) noexcept;
    void letGoOfSources() noexcept override { texture_.letGoOfSources(); }

    // The image, anchored at the origin and repeated on both axes.
    const TexturePaint& texture() const noexcept { return texture_; }
    double value1() const noexcept { return value1_; }
    double value2() const noexcept { return value2_; }
    double value3() const noexcept { return value3_; }

private:
    static constexpr double kIdentity[6] = {1, 0, 0, 1, 0, 0};

    double value1_;
    double value2_;
    double value3_;
    TexturePaint texture_;
};

}  // namespace wyr
