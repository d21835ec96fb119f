// Premultiplying and un-premultiplying regions of arrays and buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "imageops/RegionFixture.h"
#include "wyr/core/LookupTables.h"
#include "wyr/imageops/ByteMath.h"
#include "wyr/imageops/Premultiply.h"

using namespace wyr;
using namespace wyrtest;

namespace {

std::uint32_t px(unsigned b, unsigned g, unsigned r, unsigned a) { return (a << 24) | (r << 16) | (g << 8) | b; }

// The table arithmetic, one pixel at a time.
std::uint32_t premultipliedByTable(std::uint32_t v) {
    const unsigned a = v >> 24;
    if (a == 255) return v;
    if (a == 0) return 0;
    return px(mulTable[a][v & 0xFF], mulTable[a][(v >> 8) & 0xFF], mulTable[a][(v >> 16) & 0xFF], a);
}
std::uint32_t unpremultipliedByTable(std::uint32_t v) {
    const unsigned a = v >> 24;
    if (a == 0 || a == 255) return v;
    return px(divTable[a][v & 0xFF], divTable[a][(v >> 8) & 0xFF], divTable[a][(v >> 16) & 0xFF], a);
}

// Every (alpha, colour) pair, with the colour in a different channel per
// pixel, in rows whose lengths exercise the four-pixel loop and its tail.
std::vector<std::uint32_t> everyPair() {
    std::vector<std::uint32_t> v;
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned c = 0; c < 256; ++c) v.push_back(px(c, (c * 7) & 0xFF, 255 - c, a));
    return v;
}

}  // namespace

TEST(ByteMath, FormulasEqualTheTablesOverTheWholeDomain) {
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned b = 0; b < 256; ++b) {
            ASSERT_EQ(mulByFormula(a, b), mulTable[a][b]) << a << " " << b;
            if (a) {
                ASSERT_EQ(divByFormula(a, b), divTable[a][b]) << a << " " << b;
            }
        }
}

TEST(Premultiply, EveryAlphaColourPairMatchesTheTables) {
    const std::vector<std::uint32_t> in = everyPair();
    for (int rowLength : {1, 3, 4, 7, 256, 1021}) {
        std::vector<std::uint32_t> pre = in, un = in;
        for (std::size_t i = 0; i < in.size(); i += rowLength) {
            const int n = int(std::min<std::size_t>(rowLength, in.size() - i));
            premultiplyRow(pre.data() + i, n);
            unpremultiplyRow(un.data() + i, n);
        }
        for (std::size_t i = 0; i < in.size(); ++i) {
            ASSERT_EQ(pre[i], premultipliedByTable(in[i])) << std::hex << in[i] << " row " << rowLength;
            ASSERT_EQ(un[i], unpremultipliedByTable(in[i])) << std::hex << in[i] << " row " << rowLength;
        }
    }
}

TEST(Premultiply, ByteCasesOfArraysAndBuffers) {
    FakeJni jni;
    std::vector<jint> pixels{jint(px(255, 128, 0, 128)), jint(px(10, 20, 30, 0)), jint(px(1, 2, 3, 255)), 0x7FFFFFFF};
    RegionArg all({0, 0, 4, 1, 4, 1});
    WYR(coerceData___3I_3IZ)(jni.env(), nullptr, jni.ints(pixels), all.in(jni), JNI_TRUE);
    EXPECT_EQ(std::uint32_t(pixels[0]), px(128, 64, 0, 128));
    EXPECT_EQ(pixels[1], 0);  // alpha 0 clears the colour
    EXPECT_EQ(std::uint32_t(pixels[2]), px(1, 2, 3, 255));
    EXPECT_EQ(std::uint32_t(pixels[3]), px(127, 127, 127, 127));
    pixels[1] = jint(px(10, 20, 30, 0));
    WYR(coerceData___3I_3IZ)(jni.env(), nullptr, jni.ints(pixels), all.in(jni), JNI_FALSE);
    EXPECT_EQ(std::uint32_t(pixels[0]), px(255, 128, 0, 128));
    EXPECT_EQ(std::uint32_t(pixels[1]), px(10, 20, 30, 0));  // alpha 0 is left alone
    EXPECT_EQ(std::uint32_t(pixels[3]), px(255, 255, 255, 127));
    // A boolean other than 1 is false.
    std::vector<jint> one{jint(px(64, 64, 64, 128))};
    RegionArg single({0, 0, 1, 1, 1, 1});
    WYR(coerceData___3I_3IZ)(jni.env(), nullptr, jni.ints(one), single.in(jni), jboolean(2));
    EXPECT_EQ(std::uint32_t(one[0]), px(128, 128, 128, 128));
    EXPECT_TRUE(jni.balanced());

    PixelBuffer buf(jni, 3, 2, jint(px(200, 100, 50, 100)));
    WYR(coerceData__I_3IZ)(jni.env(), nullptr, buf.handle, RegionArg({0, 0, 3, 2, 3, 2}).in(jni), JNI_TRUE);
    EXPECT_FALSE(buf.hasPixels()) << "a buffer without memory is left alone";
    buf.allocate();
    // Memory row 0 (the image's bottom row), pixels 1 and 2 only.
    WYR(coerceData__I_3IZ)(jni.env(), nullptr, buf.handle, RegionArg({1, 0, 2, 1, 3, 2}).in(jni), JNI_TRUE);
    const std::uint32_t clear = px(200, 100, 50, 100), pre = premultipliedByTable(clear);
    EXPECT_EQ(buf.at(0, 0), clear);
    EXPECT_EQ(buf.at(1, 0), pre);
    EXPECT_EQ(buf.at(2, 0), pre);
    EXPECT_EQ(buf.at(1, 1), clear);
    // The bottom row in memory is the image's last row.
    Canvas c(3, 2);
    WYR(clearDataBuffer)(c.env(), nullptr, c.buffer, jint(clear));
    c.data()->renderingBuffer();
    WYR(coerceData__I_3IZ)(c.env(), nullptr, c.buffer, RegionArg({0, 0, 3, 1, 3, 2}).in(c.jni), JNI_TRUE);
    EXPECT_EQ(c.pixel(0, 1), pre);
    EXPECT_EQ(c.pixel(0, 0), clear);
    EXPECT_TRUE(jni.balanced());
}

// The array overload writes the array back; a region outside it changes
// nothing and pins nothing but the region.
TEST(Premultiply, ArrayRegionsMustLieInsideTheArray) {
    FakeJni jni;
    std::vector<jint> pixels(50, jint(px(200, 200, 200, 128)));
    const std::vector<jint> before = pixels;
    for (std::vector<jint> r : std::vector<std::vector<jint>>{
             {0, 0, 10, 6, 10, 6}, {0, 0, 11, 1, 10, 1}, {-1, 0, 1, 1, 10, 5}, {0, 0, 1, 1, 0, 5},
             {0, INT_MAX, 1, 1, INT_MAX, 1}, {0, 65536, 1, 1, 65536, 1}, {0, 0, 5}, {0, 0, 0, 1, 1, 1}}) {
        WYR(coerceData___3I_3IZ)(jni.env(), nullptr, jni.ints(pixels), jni.ints(r), JNI_TRUE);
        EXPECT_EQ(pixels, before);
    }
    WYR(coerceData___3I_3IZ)(jni.env(), nullptr, nullptr, RegionArg({0, 0, 1, 1, 1, 1}).in(jni), JNI_TRUE);
    WYR(coerceData___3I_3IZ)(jni.env(), nullptr, jni.ints(pixels), nullptr, JNI_TRUE);
    jni.failPin(1);
    WYR(coerceData___3I_3IZ)(jni.env(), nullptr, jni.ints(pixels), RegionArg({0, 0, 1, 1, 1, 1}).in(jni), JNI_TRUE);
    EXPECT_EQ(pixels, before);
    EXPECT_TRUE(jni.balanced());
    // The last pixel of the array is inside.
    WYR(coerceData___3I_3IZ)(jni.env(), nullptr, jni.ints(pixels), RegionArg({9, 4, 1, 1, 10, 5}).in(jni), JNI_TRUE);
    EXPECT_EQ(std::uint32_t(pixels[49]), px(100, 100, 100, 128));
}

// Every (alpha, colour) pair in each of the four places of a four-pixel
// group and each colour channel, beside pixels of other alphas: lanes must
// not leak into each other, and the exact halves that the table rounds down
// (divTable[50][25] = 127, divTable[210][21] = 25) must stay down wherever
// they sit.
TEST(Premultiply, UnpremultiplyMatchesTheTableInEveryLaneAndChannel) {
    EXPECT_EQ(divTable[50][25], 127);
    EXPECT_EQ(divTable[50][5], 26);  // the same alpha rounds this half up
    EXPECT_EQ(divTable[210][21], 25);
    EXPECT_EQ(divTable[210][7], 9);
    const unsigned neighbourAlphas[3] = {1, 128, 254};
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned c = 0; c < 256; ++c)
            for (int lane = 0; lane < 4; ++lane)
                for (int channel = 0; channel < 3; ++channel) {
                    std::uint32_t group[4];
                    for (int k = 0; k < 4; ++k) {
                        const unsigned na = neighbourAlphas[(a + c + unsigned(k)) % 3];
                        group[k] = px((c * 5 + k) % (na + 1), (c + 3 * k) % (na + 1), (a + k) % (na + 1), na);
                    }
                    unsigned ch[3] = {(c * 7) & 0xFF, 255 - c, 0};
                    ch[channel] = c;
                    ch[(channel + 1) % 3] = (c * 7) & 0xFF;
                    ch[(channel + 2) % 3] = 255 - c;
                    group[lane] = px(ch[0], ch[1], ch[2], a);
                    std::uint32_t out[4] = {group[0], group[1], group[2], group[3]};
                    unpremultiplyRow(out, 4);
                    for (int k = 0; k < 4; ++k)
                        ASSERT_EQ(out[k], unpremultipliedByTable(group[k]))
                            << std::hex << group[k] << " lane " << lane << " channel " << channel;
                }
}

// Every un-premultiplying kernel the processor runs gives the table's bytes for every (alpha, colour) pair, in every
// place of a four-pixel group beside other alphas, and in the row tails.
TEST(Premultiply, EveryUnpremultiplyKernelMatchesTheTable) {
    struct Kernel {
        const char* name;
        void (*row)(std::uint32_t*, int) noexcept;
    };
    std::vector<Kernel> kernels{{"sse2", unpremultiplyKernels::sse2}};
    if (unpremultiplyKernels::hasAvx2()) kernels.push_back({"avx2", unpremultiplyKernels::avx2});
    if (unpremultiplyKernels::hasFma()) kernels.push_back({"fma", unpremultiplyKernels::fma});
    const std::vector<std::uint32_t> in = everyPair();
    for (const Kernel& k : kernels) {
        for (int rowLength : {1, 3, 4, 7, 1021}) {
            std::vector<std::uint32_t> un = in;
            for (std::size_t i = 0; i < in.size(); i += rowLength)
                k.row(un.data() + i, int(std::min<std::size_t>(rowLength, in.size() - i)));
            for (std::size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(un[i], unpremultipliedByTable(in[i])) << k.name << std::hex << " " << in[i];
        }
        // Each pair in each of the four places, the other three of other alphas
        // (opaque and transparent among them, so no group is skipped whole).
        const unsigned neighbourAlphas[4] = {0, 77, 210, 255};
        std::vector<std::uint32_t> groups, expected;
        for (unsigned a = 0; a < 256; ++a)
            for (unsigned c = 0; c < 256; ++c)
                for (unsigned lane = 0; lane < 4; ++lane)
                    for (unsigned k2 = 0; k2 < 4; ++k2) {
                        const unsigned na = neighbourAlphas[(a + c + k2) % 4];
                        groups.push_back(k2 == lane ? px(c, 255 - c, (c * 7) & 0xFF, a)
                                                    : px((c * 3) % (na + 1), (c + k2) % (na + 1), a % (na + 1), na));
                    }
        for (std::uint32_t v : groups) expected.push_back(unpremultipliedByTable(v));
        k.row(groups.data(), int(groups.size()));
        for (std::size_t i = 0; i < groups.size(); ++i)
            ASSERT_EQ(groups[i], expected[i]) << k.name << " pixel " << i;
    }
}
