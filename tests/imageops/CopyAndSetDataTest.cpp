// Copying regions between buffers and filling regions with a colour.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "imageops/RegionFixture.h"

using namespace wyr;
using namespace wyrtest;

TEST(CopyData, CopiesTheOverlapUnblendedBetweenDifferentBuffers) {
    FakeJni jni;
    PixelBuffer src(jni, 10, 10), dst(jni, 8, 20, jint(0xFF0000FF));
    src.allocate();
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) src.at(i, j) = 0x40000000u | (j << 8) | i;  // colour above alpha stays as it is
    WYR(copyData)(jni.env(), nullptr, src.handle, dst.handle, RegionArg({0, 0, 10, 10, 10, 10}).in(jni),
                  RegionArg({2, 3, 4, 10, 8, 20}).in(jni));
    ASSERT_TRUE(dst.hasPixels()) << "the destination gets its memory";
    int copied = 0;
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 8; ++i) {
            const bool inside = i >= 2 && i < 6 && j >= 3 && j < 13;
            const std::uint32_t want = inside ? 0x40000000u | ((j - 3) << 8) | (i - 2) : 0xFF0000FFu;
            ASSERT_EQ(dst.at(i, j), want) << i << "," << j;
            copied += inside;
        }
    EXPECT_EQ(copied, 40);
    // A source without memory gives its clear colour.
    PixelBuffer fresh(jni, 2, 2, jint(0x11223344));
    WYR(copyData)(jni.env(), nullptr, fresh.handle, dst.handle, RegionArg({0, 0, 2, 2, 2, 2}).in(jni),
                  RegionArg({0, 0, 1, 1, 8, 20}).in(jni));
    EXPECT_EQ(dst.at(0, 0), 0x11223344u);
    EXPECT_TRUE(jni.balanced());
}

TEST(CopyData, SameBufferBadRegionsAndMissingMemoryDoNothing) {
    FakeJni jni;
    PixelBuffer a(jni, 4, 4, jint(0xFF00FF00)), b(jni, 4, 4, jint(0xFFFF0000));
    a.allocate();
    RegionArg whole({0, 0, 4, 4, 4, 4});
    WYR(copyData)(jni.env(), nullptr, a.handle, a.handle, whole.in(jni), whole.in(jni));
    for (std::vector<jint> bad : std::vector<std::vector<jint>>{
             {0, 0, 5, 4, 4, 4}, {0, 1, 4, 4, 4, 4}, {-1, 0, 1, 1, 4, 4}, {0, 0, 1, 1}, {0, INT_MAX, 1, 1, INT_MAX, 4}}) {
        WYR(copyData)(jni.env(), nullptr, a.handle, b.handle, jni.ints(bad), whole.in(jni));
        WYR(copyData)(jni.env(), nullptr, a.handle, b.handle, whole.in(jni), jni.ints(bad));
    }
    EXPECT_FALSE(b.hasPixels()) << "a bad region allocates nothing";
    // A buffer too large to get memory.
    const jint huge = WYR(createDataBuffer)(jni.env(), nullptr, 70000, 70000, 0);
    WYR(copyData)(jni.env(), nullptr, a.handle, huge, whole.in(jni), whole.in(jni));
    WYR(copyData)(jni.env(), nullptr, huge, a.handle, whole.in(jni), whole.in(jni));
    EXPECT_FALSE(dataBufferFrom(huge)->hasPixels());
    WYR(deleteDataBuffer)(jni.env(), nullptr, huge);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a.at(i % 4, i / 4), 0xFF00FF00u);
    EXPECT_TRUE(jni.balanced());
}

TEST(SetData, FillsRegionsAndTakesTheClearColourShortcutOnlyWhenNothingElseChanges) {
    FakeJni jni;
    {
        // The whole buffer without memory: the colour becomes the clear colour.
        PixelBuffer b(jni, 6, 4, jint(0xFFFFFFFF));
        WYR(setData)(jni.env(), nullptr, b.handle, RegionArg({0, 0, 6, 4, 6, 4}).in(jni), jint(0xFF0000FF));
        EXPECT_FALSE(b.hasPixels());
        b.allocate();
        EXPECT_EQ(b.at(5, 3), 0xFF0000FFu);
    }
    {
        // A region whose scan and rows look whole but which is not: filled, not cleared.
        PixelBuffer b(jni, 100, 100, jint(0xFFFFFFFF));
        b.allocate();
        WYR(setData)(jni.env(), nullptr, b.handle, RegionArg({0, 0, 10, 10, 10, 10}).in(jni), jint(0x80102030));
        EXPECT_EQ(b.at(0, 0), 0x80102030u);
        EXPECT_EQ(b.at(99, 0), 0x80102030u);  // row 9 at scan 10 ends memory row 0
        EXPECT_EQ(b.at(0, 1), 0xFFFFFFFFu);
        EXPECT_EQ(b.at(99, 99), 0xFFFFFFFFu);
        EXPECT_EQ(b.data().clearColor().a, 255);
    }
    {
        // argb 0 on part of a white buffer without memory: only that part.
        PixelBuffer b(jni, 4, 4, jint(0xFFFFFFFF));
        WYR(setData)(jni.env(), nullptr, b.handle, RegionArg({1, 1, 2, 2, 4, 4}).in(jni), 0);
        ASSERT_TRUE(b.hasPixels());
        EXPECT_EQ(b.at(1, 1), 0u);
        EXPECT_EQ(b.at(2, 2), 0u);
        EXPECT_EQ(b.at(0, 0), 0xFFFFFFFFu);
        EXPECT_EQ(b.at(3, 3), 0xFFFFFFFFu);
    }
    {
        // argb equal to the clear colour on part of a buffer without memory:
        // nothing to do, nothing allocated.
        PixelBuffer b(jni, 4, 4, 0);
        WYR(setData)(jni.env(), nullptr, b.handle, RegionArg({1, 1, 2, 2, 4, 4}).in(jni), 0);
        EXPECT_FALSE(b.hasPixels());
    }
    {
        // The whole buffer with memory: every pixel, stored as given.
        PixelBuffer b(jni, 3, 3, jint(0xFFFFFFFF));
        b.allocate();
        WYR(setData)(jni.env(), nullptr, b.handle, RegionArg({0, 0, 3, 3, 3, 3}).in(jni), jint(0x40FF8000));
        for (auto v : b.all()) EXPECT_EQ(v, 0x40FF8000u);
        EXPECT_EQ(b.data().clearColor().r, 255);
        // Memory row 0 only (the image's bottom row).
        WYR(setData)(jni.env(), nullptr, b.handle, RegionArg({0, 0, 3, 1, 3, 3}).in(jni), jint(0xFF000001));
        EXPECT_EQ(b.at(2, 0), 0xFF000001u);
        EXPECT_EQ(b.at(2, 1), 0x40FF8000u);
        // Bad regions and a buffer too large for memory change nothing.
        for (std::vector<jint> bad : std::vector<std::vector<jint>>{
                 {0, 0, 4, 3, 3, 3}, {2, 0, 2, 1, 3, 3}, {0, 3, 1, 1, 3, 3}, {0, 0, -1, 1, 3, 3}, {0, 0, 0, 0, 3, 3},
                 {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, 0, 3}}) {
            WYR(setData)(jni.env(), nullptr, b.handle, jni.ints(bad), 0x12345678);
        }
        EXPECT_EQ(b.at(0, 2), 0x40FF8000u);
        EXPECT_EQ(b.at(0, 0), 0xFF000001u);
    }
    const jint huge = WYR(createDataBuffer)(jni.env(), nullptr, 70000, 70000, 0);
    WYR(setData)(jni.env(), nullptr, huge, RegionArg({0, 0, 10, 10, 70000, 70000}).in(jni), 0x12345678);
    EXPECT_FALSE(dataBufferFrom(huge)->hasPixels());
    WYR(deleteDataBuffer)(jni.env(), nullptr, huge);
    EXPECT_TRUE(jni.balanced());
}
