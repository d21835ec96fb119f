// The kernel form of the blur in integer vector lanes against the table it
// replaces: the factors of every weight over every channel value, and whole
// passes over random, run-length and narrow regions, both directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "BlurTestSupport.h"
#include "wyr/imageops/BlurPlan.h"
#include "wyr/imageops/GaussianBlur.h"
#include "wyr/imageops/GaussianKernel.h"
#include "wyr/imageops/KernelPass.h"

using namespace wyr;
using namespace blurtest;

namespace {

// Deviations of both forms: every σ < 2 radius, exact ones up to wide
// kernels whose rows are not kept, and values whose weights have long
// mantissas.
const double kSigmas[] = {0.45, 0.6, 0.8, 1.0, 1.3, 1.5, 1.7, 1.9, 1.99, 2.0, 2.7, 3.08, 5.5, 10.0, 33.3, 87.0, 101.7};

std::int64_t radiusOf(double sigma) { return blurRadius(sigma, true, 1 << 22); }

// A line of random pixels broken by runs of one value, some longer than
// the kernel and some just shorter.
std::vector<std::uint32_t> runsAndNoise(std::size_t n, std::int64_t taps, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint32_t> v(n);
    for (std::size_t i = 0; i < n;) {
        const std::uint32_t value = rng();
        const std::size_t len = rng() % 3 == 0 ? std::size_t(taps) + 60 + rng() % 12 : 1 + rng() % 4;
        for (std::size_t k = 0; k < len && i < n; ++k, ++i) v[i] = value;
    }
    return v;
}

}  // namespace

// floor(v * w + 0.5) from the mantissa and exponent equals the table entry
// for every tap of every kernel and every channel value.
TEST(KernelPass, IntegerFactorsGiveEveryTableEntry) {
    for (double sigma : kSigmas) {
        GaussianKernel k;
        ASSERT_TRUE(k.build(radiusOf(sigma), sigma));
        std::uint32_t spare[256];
        for (std::int64_t t = 0; t < k.taps(); ++t) {
            const std::uint32_t* row = k.row(t, spare);
            for (unsigned v = 0; v < 256; ++v) ASSERT_EQ(k.entry(t, v), row[v]) << sigma << " tap " << t << " value " << v;
        }
    }
    // Weights of every size a kernel can hold, small ones (which need the
    // halved form) included.
    for (double sigma : {0.41, 0.5, 1.1, 4.0, 50.0, 250.0, 700.0}) {
        GaussianKernel k;
        ASSERT_TRUE(k.build(radiusOf(sigma), sigma));
        std::uint32_t spare[256];
        for (std::int64_t t = 0; t < k.taps(); t += 1 + k.taps() / 64) {
            const std::uint32_t* row = k.row(t, spare);
            for (unsigned v = 0; v < 256; ++v) ASSERT_EQ(k.entry(t, v), row[v]) << sigma << " tap " << t << " value " << v;
        }
    }
}

struct KernelPassForm {
    explicit KernelPassForm(bool avx2) { allowKernelPassAvx2(avx2); }
    ~KernelPassForm() { allowKernelPassAvx2(true); }
};

// Whole passes, both directions and both forms (vector, scalar), against the
// table form: random pixels, runs (which skip the sums), widths that leave
// every tail of the vector loops, a part of a larger store, and regions
// narrower than a strip.
TEST(KernelPass, PassesMatchTheTableFormByteForByte) {
    struct Shape {
        int storeW, storeH, x, y, w, h;
    };
    const Shape shapes[] = {{300, 40, 0, 0, 300, 40},  {97, 90, 3, 5, 83, 77}, {7, 260, 0, 0, 7, 260},
                            {9, 250, 1, 2, 8, 240},    {1, 400, 0, 0, 1, 400}, {520, 12, 4, 1, 513, 11},
                            {260, 230, 0, 0, 260, 230}};
    unsigned seed = 1;
    for (bool avx2 : {true, false}) {
        KernelPassForm form(avx2);
        for (double sigma : kSigmas) {
            // The scalar form is slow on wide kernels: the narrow ones show it.
            if (!avx2 && sigma > 6) continue;
            const std::int64_t radius = radiusOf(sigma);
            for (const Shape& s : shapes)
                for (bool horizontal : {true, false})
                    for (bool runs : {false, true}) {
                        ++seed;
                        const std::size_t n = std::size_t(s.storeW) * s.storeH;
                        auto store = runs ? runsAndNoise(n, 2 * radius + 1, seed) : randomPixels(n, seed);
                        auto reference = store;
                        gaussianPass(regionOver(store, s.storeW, s.x, s.y, s.w, s.h), radius, sigma, horizontal);
                        gaussianPassByTable(regionOver(reference, s.storeW, s.x, s.y, s.w, s.h), radius, sigma,
                                            horizontal);
                        ASSERT_EQ(store, reference) << (avx2 ? "vector" : "scalar") << " sigma " << sigma
                                                    << " region " << s.w << "x" << s.h
                                                    << (horizontal ? " rows" : " columns") << (runs ? " runs" : "");
                    }
        }
    }
}

// The columns of a kernel too wide to keep its table rows: each row of the
// table is made once, and the column gives what the same pixels give as a
// row. (Building a row per output row and tap made a 4096-pixel column at
// σ 55 cost about a hundred times the row.)
TEST(KernelPass, WideKernelColumnsMatchTheSameRow) {
    for (double sigma : {55.0, 100.0, 300.0}) {
        const std::int64_t radius = radiusOf(sigma);
        const int length = int(2 * radius + 1 + 200);
        for (int width : {1, 3, 12, 40}) {
            auto column = randomPixels(std::size_t(length) * width, unsigned(sigma) + unsigned(width));
            std::vector<std::uint32_t> rows(column.size());
            for (int y = 0; y < length; ++y)
                for (int x = 0; x < width; ++x) rows[std::size_t(x) * length + y] = column[std::size_t(y) * width + x];
            gaussianPass(regionOver(column, width, 0, 0, width, length), radius, sigma, false);
            gaussianPass(regionOver(rows, length, 0, 0, length, width), radius, sigma, true);
            for (int y = 0; y < length; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(column[std::size_t(y) * width + x], rows[std::size_t(x) * length + y])
                        << sigma << " width " << width << " at " << x << "," << y;
        }
        // And one of them against the table itself.
        auto store = randomPixels(std::size_t(length) * 2, 5);
        auto reference = store;
        gaussianPass(regionOver(store, 2, 0, 0, 2, length), radius, sigma, false);
        gaussianPassByTable(regionOver(reference, 2, 0, 0, 2, length), radius, sigma, false);
        ASSERT_EQ(store, reference) << sigma;
    }
}

// An exact blur of a long filled row with a large deviation (the fuzzer's
// 2^22 x 1 buffer): the windows inside the uniform row take its output
// without a sum, so the call ends quickly with the table's bytes.
TEST(KernelPass, ExactBlurOfALongUniformRowWithALargeDeviation) {
    const int width = 1 << 22;
    std::vector<std::uint32_t> store(std::size_t(width), 0x8B64DB75u);
    // Region {1493138, 0, 2066858, 1, 4194304, 1}, σ 306.85 along x.
    const int fields[6] = {1493138, 0, 2066858, 1, width, 1};
    Region r;
    ASSERT_TRUE(regionInStore(fields, store.data(), store.size(), r));
    gaussianBlur(r, 306.85, 3.08, true);
    const std::int64_t radius = radiusOf(306.85);
    GaussianKernel k;
    ASSERT_TRUE(k.build(radius, 306.85));
    std::uint32_t expected = 0;
    for (int c = 0; c < 4; ++c) {
        std::uint32_t s = 0;
        for (std::int64_t t = 0; t < k.taps(); ++t) s += k.entry(t, (0x8B64DB75u >> (8 * c)) & 0xFF);
        expected |= std::min<std::uint32_t>(s >> 16, 255) << (8 * c);
    }
    for (std::int64_t i = 0; i < width; ++i) {
        const bool blurred = i >= fields[0] + radius && i < fields[0] + fields[2] - radius;
        ASSERT_EQ(store[std::size_t(i)], blurred ? expected : 0x8B64DB75u) << i;
    }
}
