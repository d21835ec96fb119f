#pragma once

// The same scenes drawn by Cairo on an ARGB32 image surface (premultiplied,
// native-endian 0xAARRGGBB: the layout of a wyr pixel) with its default
// anti-aliasing.
#include <cairo.h>

#include <cstdint>

#include "Scenes.h"

namespace wyrbench {

class CairoCanvas {
public:
    CairoCanvas(const Shapes& shapes, int size = kCanvasSize);
    ~CairoCanvas();
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    void clear(std::uint32_t argb = kBackground);
    void draw(int scene);
    void pixels(std::uint32_t* out);

private:
    void source(std::uint32_t argb, double alphaScale = 1.0);
    void triangles(double alphaScale);
    void polylines();

    const Shapes& shapes_;
    int size_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace wyrbench
