#pragma once

// A data buffer driven through the entry points, with direct access to its
// pixel memory (row 0 in memory is the image's bottom row).
#include <cstdint>
#include <vector>

#include "support/Spine.h"
#include "wyr/core/DataBuffer.h"

namespace wyrtest {

struct PixelBuffer {
    FakeJni& jni;
    jint handle = 0;
    int width, height;

    PixelBuffer(FakeJni& j, int w, int h, jint clear = 0) : jni(j), width(w), height(h) {
        handle = WYR(createDataBuffer)(jni.env(), nullptr, w, h, clear);
    }
    ~PixelBuffer() { WYR(deleteDataBuffer)(jni.env(), nullptr, handle); }
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    wyr::DataBuffer& data() { return *wyr::dataBufferFrom(handle); }
    // Gives the buffer its memory (filled with the clear colour).
    PixelBuffer& allocate() {
        data().renderingBuffer();
        return *this;
    }
    bool hasPixels() { return data().hasPixels(); }
    // Pixel i of memory row j.
    std::uint32_t& at(int i, int j) { return data().pixels()[std::size_t(j) * width + i]; }
    std::vector<std::uint32_t> all() {
        const std::uint32_t* p = data().pixels();
        return std::vector<std::uint32_t>(p, p + std::size_t(width) * height);
    }
    void fillAll(std::uint32_t v) {
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) at(i, j) = v;
    }
};

// A region array that outlives the call.
struct RegionArg {
    std::vector<jint> v;
    RegionArg(std::vector<jint> six) : v(std::move(six)) {}
    jintArray in(FakeJni& jni) { return jni.ints(v); }
};

// A small deterministic generator for pixel tables.
struct Lcg {
    std::uint32_t s;
    explicit Lcg(std::uint32_t seed) : s(seed) {}
    std::uint32_t next() {
        s = s * 1664525u + 1013904223u;
        return s;
    }
    // A premultiplied pixel: every colour byte at most its alpha.
    std::uint32_t premultiplied() {
        const std::uint32_t v = next();
        const unsigned a = v >> 24;
        auto c = [&](int k) { return a ? ((v >> (8 * k)) & 0xFF) % (a + 1) : 0u; };
        return (a << 24) | (c(2) << 16) | (c(1) << 8) | c(0);
    }
};

}  // namespace wyrtest
