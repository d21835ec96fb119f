/*
 * Carries one fixed colour as a Paint; setSolidPaint checks kind() before it casts and compares
 * color().
 */
#pragma once

#include <cstdint>

#include "wyr/core/Pixel.h"
#include "wyr/state/Paint.h"

namespace wyr {

// A single colour with straight alpha.
class SolidPaint final : public Paint {
public:
    SolidPaint(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) noexcept : r(r), g(g), b(b), a(a) {}
    explicit SolidPaint(const StraightColor& c) noexcept : SolidPaint(c.r, c.g, c.b, c.a) {}
    int kind() const noexcept override { return PAINT_SOLID; }
    StraightColor color() const noexcept { return StraightColor(r, g, b, a); }

    // Const, so another colour takes a new object, which setSolidPaint may construct in the same
    // storage.
    const std::uint8_t r, g, b, a;
};

}  // namespace wyr
