#pragma once

// Gradients set through the entry point, as Java sets them.
#include <cstdint>
#include <vector>

#include "paint/PaintFixture.h"
#include "wyr/paint/gradient/GradientPaint.h"
#include "wyr/paint/gradient/GradientTable.h"

namespace wyrtest {

struct GradientArgs {
    int type = wyr::GRADIENT_LINEAR;
    int cycle = wyr::CYCLE_PAD;
    std::vector<jdouble> geometry{0, 0, 256, 0, 0, 0};
    std::vector<jint> stops{0, 255};
    std::vector<jint> colors{jint(0xFF000000), jint(0xFFFFFFFF)};
    std::vector<jdouble> transform;  // empty: none
};

struct GradientCanvas : PaintCanvas {
    GradientCanvas(int w, int h, jint clearArgb = 0) : PaintCanvas(w, h, clearArgb) {}

    void gradient(GradientArgs a) {
        jdoubleArray t = a.transform.empty() ? nullptr : jni.doubles(a.transform);
        WYR(setGradient)(env(), nullptr, graphics, a.type, a.cycle, jni.doubles(a.geometry), jni.ints(a.stops),
                         jni.ints(a.colors), t);
    }
    const wyr::Paint* currentPaint() { return g()->state().paint; }
    const wyr::GradientPaint* gradientPaint() {
        const wyr::Paint* p = currentPaint();
        return p->kind() == wyr::PAINT_GRADIENT ? static_cast<const wyr::GradientPaint*>(p) : nullptr;
    }
    // The colour table of the next fill, premultiplied into the pixel value a
    // src-over fill of full coverage stores over a transparent target.
    std::vector<wyr::StraightColor> table() {
        std::vector<wyr::StraightColor> t(wyr::GRADIENT_TABLE_SIZE);
        wyr::buildGradientTable(*gradientPaint(), g()->state().composite->extraAlpha(), t.data());
        return t;
    }
    void fill() { rect(0, 0, 1e9, 1e9); }
};

// The pixel value of an opaque straight colour.
inline std::uint32_t opaque(const wyr::StraightColor& c) {
    return (0xFFu << 24) | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
}

}  // namespace wyrtest
