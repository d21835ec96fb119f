#pragma once

// Small helpers for tests that drive the library through its entry points.
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/Entries.h"
#include "support/FakeJni.h"
#include "wyr/jni/Handles.h"

namespace wyrtest {

#define WYR(name) Java_com_brenk_wyr_internal_WYR_##name

// A buffer, an image over it and a graphics context, released at the end.
struct Canvas {
    FakeJni jni;
    jint buffer = 0, image = 0, graphics = 0;

    Canvas(int w, int h, jint argb = 0) {
        buffer = WYR(createDataBuffer)(jni.env(), nullptr, w, h, argb);
        image = WYR(createNativeImage)(jni.env(), nullptr, buffer);
        graphics = WYR(createGraphics)(jni.env(), nullptr, image);
    }
    ~Canvas() {
        WYR(deleteGraphics)(jni.env(), nullptr, graphics);
        WYR(deleteNativeImage)(jni.env(), nullptr, image);
        WYR(deleteDataBuffer)(jni.env(), nullptr, buffer);
    }
    JNIEnv* env() { return jni.env(); }
    wyr::Graphics* g() { return wyr::graphicsFrom(graphics); }
    wyr::DataBuffer* data() { return wyr::dataBufferFrom(buffer); }
    // The 32-bit pixel (0xAARRGGBB) at drawing coordinates (x, y).
    std::uint32_t pixel(int x, int y) {
        std::uint32_t v;
        std::memcpy(&v, data()->renderingBuffer().row_ptr(y) + 4 * x, 4);
        return v;
    }
};

}  // namespace wyrtest
