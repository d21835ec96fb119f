#pragma once

#include <cairo.h>

#include <cstdint>

namespace wyrbench {

// Every pixel of cr's surface set to a premultiplied 0xAARRGGBB (Cairo takes
// straight colour, so the channels are divided by alpha first); alpha 0
// clears. Leaves the src operator set.
inline void cairoClearTo(cairo_t* cr, std::uint32_t argb) {
    const double a = (argb >> 24) / 255.0;
    auto straight = [&](int shift) { return a > 0 ? ((argb >> shift) & 0xFF) / 255.0 / a : 0.0; };
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, straight(16), straight(8), straight(0), a);
    cairo_paint(cr);
}

}  // namespace wyrbench
