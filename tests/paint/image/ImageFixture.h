#pragma once

// Source images and targets for the image-drawing and texture tests, driven
// through the entry points.
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "paint/PaintFixture.h"
#include "wyr/state/Hints.h"

namespace wyrtest {

// A canvas whose pixels (0xAARRGGBB, premultiplied) are set directly.
struct ImageCanvas : PaintCanvas {
    ImageCanvas(int w, int h, jint clearArgb = 0) : PaintCanvas(w, h, clearArgb), w(w), h(h) {}
    void set(int x, int y, std::uint32_t v) { std::memcpy(data()->renderingBuffer().row_ptr(y) + 4 * x, &v, 4); }
    template <class F>
    void fill(F&& f) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) set(x, y, f(x, y));
    }
    std::vector<std::uint32_t> pixels() {
        std::vector<std::uint32_t> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(pixel(x, y));
        return out;
    }
    void hintInterpolation(int v) { WYR(setHintValue)(env(), nullptr, graphics, wyr::HINT_INTERPOLATION, v); }
    void transform(std::vector<double> m) { WYR(setTransform)(env(), nullptr, graphics, jni.doubles(keep(m))); }
    // Draws image (a handle) with an image transform, or none.
    void draw(jint image, std::vector<double> m = {}) {
        WYR(drawImage)(env(), nullptr, graphics, image, m.empty() ? nullptr : jni.doubles(keep(m)));
    }
    void texture(jint image, int repeat, std::vector<double> anchor = {}) {
        WYR(setTexture)(env(), nullptr, graphics, image, anchor.empty() ? nullptr : jni.doubles(keep(anchor)), repeat);
    }
    void fillRect(int x, int y, int width, int height) { WYR(fillRect)(env(), nullptr, graphics, x, y, width, height); }

    std::vector<double>& keep(std::vector<double> v) {
        kept.push_back(std::move(v));
        return kept.back();
    }

    int w, h;
    std::deque<std::vector<double>> kept;
};

// A distinct opaque colour per pixel.
inline std::uint32_t patternPixel(int x, int y) {
    return 0xFF000000u | (std::uint32_t(x * 23 + 7) & 0xFF) << 16 | (std::uint32_t(y * 29 + 11) & 0xFF) << 8 |
           (std::uint32_t(x * 5 + y * 3) & 0xFF);
}

}  // namespace wyrtest
