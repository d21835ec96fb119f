// The colour matrix in 16.16 fixed point.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "imageops/RegionFixture.h"
#include "wyr/core/LookupTables.h"
#include "wyr/imageops/ColorMatrix.h"

using namespace wyr;
using namespace wyrtest;

namespace {

std::uint32_t px(unsigned b, unsigned g, unsigned r, unsigned a) { return (a << 24) | (r << 16) | (g << 8) | b; }

using Matrix = std::vector<float>;

Matrix identity() {
    Matrix m(20, 0.0f);
    m[0] = m[6] = m[12] = m[18] = 1.0f;
    return m;
}

// The matrix written out independently: coefficients rounded half away from
// zero, |m| < 0.0002 and NaN as 0, limited to 32 bits; sums in 64 bits; C()
// as a floor division by 65536.
std::uint32_t reference(const Matrix& m, std::uint32_t v, bool premultiplied) {
    auto fixed = [](float x) -> double {
        if (std::isnan(x) || std::fabs(x) < 0.0002f) return 0;
        const double d = std::fabs(double(x)) * 65536.0;
        const double r = std::copysign(std::floor(d + 0.5), double(x));
        return std::fmin(std::fmax(r, -2147483648.0), 2147483647.0);
    };
    auto offset = [](float x) -> unsigned {
        if (!(x > 0)) return 0;
        return unsigned(std::fmin(std::floor(double(x) + 0.5), 255.0));
    };
    unsigned a = v >> 24, r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
    if (a == 0) return px(offset(m[14]), offset(m[9]), offset(m[4]), offset(m[19]));
    if (premultiplied && a < 255) {
        r = divTable[a][r];
        g = divTable[a][g];
        b = divTable[a][b];
    }
    auto row = [&](int k) {
        const double s = fixed(m[5 * k]) * r + fixed(m[5 * k + 1]) * g + fixed(m[5 * k + 2]) * b +
                         fixed(m[5 * k + 3]) * a + fixed(m[5 * k + 4]);  // exact: below 2^53
        const double t = std::floor(s / 65536.0);
        return unsigned(std::fmin(std::fmax(t, 0.0), 255.0));
    };
    bool constant = true;
    for (int k : {0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13}) constant = constant && fixed(m[k]) == 0;
    if (constant) return px(offset(m[14]), offset(m[9]), offset(m[4]), row(3));
    return px(row(2), row(1), row(0), row(3));
}

// Runs the entry point over a buffer holding the pixels (one row, memory
// order) and returns them.
std::vector<std::uint32_t> run(Matrix m, const std::vector<std::uint32_t>& pixels, jboolean premultiplied = JNI_FALSE) {
    FakeJni jni;
    PixelBuffer buf(jni, int(pixels.size()), 1);
    buf.allocate();
    for (std::size_t i = 0; i < pixels.size(); ++i) buf.at(int(i), 0) = pixels[i];
    RegionArg r({0, 0, int(pixels.size()), 1, int(pixels.size()), 1});
    WYR(colorMatrix)(jni.env(), nullptr, buf.handle, r.in(jni), jni.floats(m), premultiplied);
    EXPECT_TRUE(jni.balanced());
    return buf.all();
}

std::vector<std::uint32_t> samplePixels() {
    Lcg rng(7);
    std::vector<std::uint32_t> v{0, 0xFFFFFFFF, px(64, 64, 64, 128), 0x00FFFFFF, 0x80FF8040};
    for (int i = 0; i < 400; ++i) v.push_back(i % 3 ? rng.premultiplied() : rng.next());
    return v;
}

}  // namespace

TEST(ColorMatrix, ByteCases) {
    // Identity: unchanged, or un-premultiplied when asked.
    EXPECT_EQ(run(identity(), {px(64, 64, 64, 128), px(1, 2, 3, 255)}, JNI_FALSE),
              (std::vector<std::uint32_t>{px(64, 64, 64, 128), px(1, 2, 3, 255)}));
    EXPECT_EQ(run(identity(), {px(64, 64, 64, 128)}, JNI_TRUE)[0], px(128, 128, 128, 128));
    // Offsets only (and alpha kept): the constant colour path rounds them.
    Matrix c(20, 0.0f);
    c[4] = c[9] = c[14] = 10.7f;
    c[18] = 1.0f;
    EXPECT_EQ(run(c, {px(200, 100, 50, 77), 0}, JNI_FALSE),
              (std::vector<std::uint32_t>{px(11, 11, 11, 77), px(11, 11, 11, 0)}));
    // Through the fixed point the offset is truncated; transparent pixels
    // still get the rounded offset.
    Matrix g = c;
    g[1] = 0.5f;  // R' = 0.5 G + 10.7
    const auto out = run(g, {px(0, 0, 0, 255), px(0, 0, 0, 0)}, JNI_FALSE);
    EXPECT_EQ((out[0] >> 16) & 0xFF, 10u);
    EXPECT_EQ((out[1] >> 16) & 0xFF, 11u);
    // Tiny entries count as 0: this one is the constant colour path.
    Matrix tiny(20, 0.00019f);
    tiny[18] = 1.0f;
    tiny[4] = 300.0f;  // offsets beyond 255 give 255
    EXPECT_EQ(run(tiny, {px(9, 9, 9, 200)})[0], px(0, 0, 255, 200));
    ColorMatrix cm(tiny.data());
    EXPECT_TRUE(cm.constantColour());
    EXPECT_EQ(cm.coefficient(0), 0);
    const float negative[20] = {-1.00001f};
    EXPECT_EQ(ColorMatrix(negative).coefficient(0), -65537);  // half away from zero
}

// The four-pixel path, the 64-bit path and the independent reference agree,
// including matrices whose 32-bit sums would overflow and non-finite entries.
TEST(ColorMatrix, AgreesWithTheReferenceForOrdinaryAndHostileMatrices) {
    const std::vector<std::uint32_t> pixels = samplePixels();
    std::vector<Matrix> matrices{identity()};
    Matrix sepia{0.393f, 0.769f, 0.189f, 0, 0, 0.349f, 0.686f, 0.168f, 0, 0, 0.272f, 0.534f, 0.131f, 0, 0, 0, 0, 0, 1, 0};
    Matrix invert{-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0};
    Matrix mixed{0.3f, -2.5f, 1.7f, 0.25f, -40.6f, 3.1f, 0.0001f, -0.7f, 0.5f, 12.5f,
                 -1.2f, 1.9f, 0.8f, -0.3f, 5.5f, 0.2f, 0.3f, 0.1f, 0.9f, -3.3f};
    matrices.insert(matrices.end(), {sepia, invert, mixed});
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float big : {32.1f, -32.1f, 1e9f, -1e9f, 40000.0f, nan, inf, -inf}) {
        Matrix m = sepia;
        m[0] = big;
        m[7] = -big;
        m[19] = big;
        m[4] = big;
        matrices.push_back(m);
        matrices.push_back(Matrix(20, big));
    }
    for (std::size_t k = 0; k < matrices.size(); ++k)
        for (jboolean pre : {JNI_FALSE, JNI_TRUE}) {
            const auto out = run(matrices[k], pixels, pre);
            for (std::size_t i = 0; i < pixels.size(); ++i)
                ASSERT_EQ(out[i], reference(matrices[k], pixels[i], pre == JNI_TRUE))
                    << "matrix " << k << " pixel " << std::hex << pixels[i] << " premultiplied " << int(pre);
        }
    EXPECT_TRUE(ColorMatrix(sepia.data()).fitsNarrowSums());
    EXPECT_FALSE(ColorMatrix(matrices.back().data()).fitsNarrowSums());
}

TEST(ColorMatrix, ShortOrMissingMatricesAndBuffersWithoutPixelsDoNothing) {
    FakeJni jni;
    PixelBuffer buf(jni, 4, 4, jint(px(1, 2, 3, 4)));
    RegionArg r({0, 0, 4, 4, 4, 4});
    Matrix m(20, 1.0f), shortM(19, 1.0f);
    WYR(colorMatrix)(jni.env(), nullptr, buf.handle, r.in(jni), jni.floats(m), JNI_FALSE);
    EXPECT_FALSE(buf.hasPixels());
    buf.allocate();
    const auto before = buf.all();
    WYR(colorMatrix)(jni.env(), nullptr, buf.handle, r.in(jni), jni.floats(shortM), JNI_FALSE);
    WYR(colorMatrix)(jni.env(), nullptr, buf.handle, r.in(jni), nullptr, JNI_FALSE);
    WYR(colorMatrix)(jni.env(), nullptr, buf.handle, nullptr, jni.floats(m), JNI_FALSE);
    WYR(colorMatrix)(jni.env(), nullptr, 0, r.in(jni), jni.floats(m), JNI_FALSE);
    jni.failPin(1);
    WYR(colorMatrix)(jni.env(), nullptr, buf.handle, r.in(jni), jni.floats(m), JNI_FALSE);
    EXPECT_EQ(buf.all(), before);
    EXPECT_TRUE(jni.balanced());
}

// The premultiplied variant un-premultiplies inside the matrix loop: with a
// matrix that swaps R and B and keeps alpha, every (alpha, colour) pair, in
// every place of the row, must come out as the table's straight colour.
TEST(ColorMatrix, UnpremultiplyingFirstMatchesTheTableOverTheWholeDomain) {
    Matrix swap(20, 0.0f);
    swap[2] = swap[6] = swap[10] = swap[18] = 1.0f;
    std::vector<std::uint32_t> pixels;
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned c = 0; c < 256; ++c) pixels.push_back(px(c, (c * 7) & 0xFF, 255 - c, a));
    pixels.push_back(px(25, 45, 5, 50));  // a tail after the four-pixel groups
    const std::vector<std::uint32_t> out = run(swap, pixels, JNI_TRUE);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t v = pixels[i];
        const unsigned a = v >> 24, r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        const std::uint32_t want = a == 0 ? 0u : a == 255 ? px(r, g, b, a) : px(divTable[a][r], divTable[a][g], divTable[a][b], a);
        ASSERT_EQ(out[i], want) << std::hex << v;
        ASSERT_EQ(out[i], reference(swap, v, true)) << std::hex << v;
    }
}

// Every matrix kernel the processor runs gives the reference bytes, straight and premultiplied, for ordinary and
// hostile matrices on sample pixels and for every (alpha, colour) pair.
TEST(ColorMatrix, EveryKernelAgreesWithTheReference) {
    std::vector<std::uint32_t> pixels = samplePixels();
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned c = 0; c < 256; ++c) pixels.push_back(px(c, 255 - c, (c * 7) & 0xFF, a));
    pixels.push_back(px(25, 45, 5, 50));
    Matrix swap(20, 0.0f), sepia{0.393f, 0.769f, 0.189f, 0, 0, 0.349f, 0.686f, 0.168f, 0, 0,
                                  0.272f, 0.534f, 0.131f, 0, 0, 0,      0,      0,      1, 0};
    swap[2] = swap[6] = swap[10] = swap[18] = 1.0f;
    Matrix mixed{0.3f, -2.5f, 1.7f, 0.25f, -40.6f, 3.1f, 0.0001f, -0.7f, 0.5f, 12.5f,
                 -1.2f, 1.9f, 0.8f, -0.3f, 5.5f, 0.2f, 0.3f, 0.1f, 0.9f, -3.3f};
    Matrix constant(20, 0.0f), huge = sepia;
    constant[4] = 10.7f;
    constant[18] = 1.0f;
    huge[0] = 1e9f;
    const char* names[2] = {"sse2", "avx2"};
    for (const Matrix& m : {identity(), swap, sepia, mixed, constant, huge}) {
        const ColorMatrix matrix(m.data());
        for (bool pre : {false, true}) {
            std::vector<std::uint32_t> want;
            for (std::uint32_t v : pixels) want.push_back(reference(m, v, pre));
            for (int kernel = 0; kernel < 2; ++kernel) {
                if (kernel == 1 && !ColorMatrix::hasAvx2()) continue;
                // Premultiplied rows led by 0..3 other pixels put every pixel
                // in each place of a four-pixel group.
                for (std::size_t lead = 0; lead < (pre ? 4u : 1u); ++lead) {
                    std::vector<std::uint32_t> out(pixels.end() - lead, pixels.end());
                    out.insert(out.end(), pixels.begin(), pixels.end());
                    Region r;
                    r.width = int(out.size());
                    r.height = 1;
                    r.scan = r.width;
                    r.rows = 1;
                    r.pixels = out.data();
                    if (kernel == 0) matrix.applySse2(r, pre);
                    else matrix.applyAvx2(r, pre);
                    for (std::size_t i = 0; i < pixels.size(); ++i)
                        ASSERT_EQ(out[lead + i], want[i]) << names[kernel] << " premultiplied " << pre << " lead " << lead
                                                          << " pixel " << std::hex << pixels[i];
                }
            }
        }
    }
}
