#pragma once

#include <cstdint>

#include <agg_color_rgba.h>

namespace wyr {

// The span AGG's renderers ask for (rgba8) from a generator that writes
// 0xAARRGGBB words (its generateBgra): the words in place, then each word
// unpacked where it lies.
template <class Generator>
void generateRgba8(Generator& g, agg::rgba8* span, int x, int y, unsigned len) noexcept {
    static_assert(sizeof(agg::rgba8) == 4);
    auto* out = reinterpret_cast<std::uint32_t*>(span);
    g.generateBgra(out, x, y, len);
    for (unsigned i = 0; i < len; ++i) {
        const std::uint32_t v = out[i];
        span[i] = agg::rgba8((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, v >> 24);
    }
}

}  // namespace wyr
