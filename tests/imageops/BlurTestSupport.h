#pragma once

// Pixel stores, a naive model of one box and helpers shared by the blur tests.
#include <cstdint>
#include <random>
#include <vector>

#include "wyr/imageops/BlurPlan.h"
#include "wyr/imageops/BoxMean.h"
#include "wyr/imageops/Region.h"

namespace blurtest {

inline std::vector<std::uint32_t> randomPixels(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint32_t> v(n);
    for (auto& p : v) p = rng();
    return v;
}

// A region over a whole store of w x h pixels, or a part of it.
inline wyr::Region regionOver(std::vector<std::uint32_t>& store, int scan, int x, int y, int w, int h) {
    const int fields[6] = {x, y, w, h, scan, int(store.size() / scan)};
    wyr::Region r;
    wyr::regionInStore(fields, store.data(), store.size(), r);
    return r;
}

inline int channel(std::uint32_t p, int c) { return int((p >> (8 * c)) & 0xFF); }

// One box over one line, straight from its definition: for every window the
// sum of the pixels as they were before the box.
inline void modelBox(std::vector<std::uint32_t>& line, const wyr::Box& b) {
    const std::int64_t n = std::int64_t(line.size());
    if (!wyr::boxFits(b, n)) return;
    const std::vector<std::uint32_t> before = line;
    const std::uint32_t q = wyr::boxReciprocal(b.size);
    for (std::int64_t k = b.start; k <= n - b.start - b.size; ++k) {
        std::uint32_t v = 0;
        for (int c = 0; c < 4; ++c) {
            std::uint32_t sum = 0;
            for (std::int64_t i = k; i < k + b.size; ++i) sum += std::uint32_t(channel(before[i], c));
            v |= wyr::boxMean(sum, q) << (8 * c);
        }
        line[k + b.offset] = v;
    }
}

// The same boxes in floating point, without truncation: where the integer
// boxes would be if they rounded nothing.
inline void floatBox(std::vector<float>& line, const wyr::Box& b) {
    const std::int64_t n = std::int64_t(line.size());
    if (!wyr::boxFits(b, n)) return;
    const std::vector<float> before = line;
    for (std::int64_t k = b.start; k <= n - b.start - b.size; ++k) {
        double sum = 0;
        for (std::int64_t i = k; i < k + b.size; ++i) sum += before[i];
        line[k + b.offset] = float(sum / double(b.size));
    }
}

}  // namespace blurtest
