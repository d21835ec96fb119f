#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "support/FakeJni.h"
#include "wyr/core/DataBuffer.h"
#include "wyr/jni/RegionReader.h"

using namespace wyr;

TEST(RegionReader, ReadsSixIntsAndReleasesAtOnce) {
    wyrtest::FakeJni jni;
    std::vector<jint> six{1, 2, 3, 4, 5, 6}, five{1, 2, 3, 4, 5}, seven{7, 6, 5, 4, 3, 2, 1};
    int r[6] = {};
    EXPECT_TRUE(readRegion(jni.env(), jni.ints(six), r));
    EXPECT_EQ(std::vector<jint>(r, r + 6), six);
    EXPECT_TRUE(readRegion(jni.env(), jni.ints(seven), r));
    EXPECT_EQ(r[5], 2);
    EXPECT_FALSE(readRegion(jni.env(), jni.ints(five), r));
    EXPECT_FALSE(readRegion(jni.env(), nullptr, r));
    jni.failPin(0);
    EXPECT_FALSE(readRegion(jni.env(), jni.ints(six), r));
    EXPECT_TRUE(jni.balanced());
    for (const auto& e : jni.events()) {
        if (e.kind == wyrtest::FakeJni::Event::Release) {
            EXPECT_EQ(e.mode, JNI_ABORT);
        }
    }
}

// Regions against stores of both kinds: a 10 x 8 data buffer (80 pixels) and
// a 50-int array.
TEST(RegionReader, RegionMustLieInsideItsStore) {
    struct Case {
        int r[6];
        bool inBuffer, inArray;
    } cases[] = {
        {{0, 0, 10, 8, 10, 8}, true, false},        // the whole buffer; 80 > 50
        {{0, 0, 10, 5, 10, 5}, true, true},         // exactly 50 pixels
        {{9, 7, 1, 1, 10, 8}, true, false},         // the last pixel of the buffer
        {{9, 4, 1, 1, 10, 8}, true, true},          // pixel 49: the last of the array
        {{0, 0, 11, 1, 10, 8}, false, false},       // wider than the scan
        {{5, 0, 6, 1, 10, 8}, false, false},        // x + width > scan
        {{0, 7, 10, 2, 10, 8}, false, false},       // rows beyond the store
        {{0, 0, 0, 5, 10, 8}, false, false},        // zero width does nothing
        {{0, 0, 5, 0, 10, 8}, false, false},        // zero height
        {{-1, 0, 5, 5, 10, 8}, false, false},       // negative fields
        {{0, -1, 5, 5, 10, 8}, false, false},
        {{0, 0, -5, 5, 10, 8}, false, false},
        {{0, 0, 5, 5, 0, 8}, false, false},         // scan 0
        {{0, 0, 1, 80, 1, 80}, true, false},        // a one-pixel column
        {{0, 0, 1, 50, 1, 50}, true, true},
        // Products that overflow 32 bits must not wrap back inside the store.
        {{0, INT_MAX, 1, 1, INT_MAX, 8}, false, false},
        {{0, 0, 1, INT_MAX, INT_MAX, 8}, false, false},
        {{INT_MAX, 0, INT_MAX, 1, INT_MAX, 8}, false, false},
        {{0, 65536, 1, 1, 65536, 8}, false, false},  // (65536 * 65536) wraps to 0 in 32 bits
        {{0, 0, 1, 1, INT_MAX, 1}, true, true},      // a wide scan is fine if nothing is addressed past the end
    };
    DataBuffer buffer(10, 8);
    buffer.renderingBuffer();
    ASSERT_TRUE(buffer.hasPixels());
    std::vector<std::uint32_t> array(50);
    for (const Case& c : cases) {
        Region out;
        EXPECT_EQ(regionInBuffer(c.r, buffer, out), c.inBuffer)
            << c.r[0] << "," << c.r[1] << "," << c.r[2] << "," << c.r[3] << "," << c.r[4];
        if (c.inBuffer) {
            EXPECT_EQ(out.pixels, buffer.pixels());
            EXPECT_LE(out.row(out.height - 1) + out.width, buffer.pixels() + 80);
        }
        EXPECT_EQ(regionInStore(c.r, array.data(), array.size(), out), c.inArray)
            << c.r[0] << "," << c.r[1] << "," << c.r[2] << "," << c.r[3] << "," << c.r[4];
    }
}

TEST(RegionReader, BufferWithoutPixelsHasNoRegion) {
    DataBuffer buffer(10, 8);
    const int r[6] = {0, 0, 1, 1, 10, 8};
    Region out;
    EXPECT_FALSE(regionInBuffer(r, buffer, out));
    EXPECT_FALSE(buffer.hasPixels());  // and it was not given any
}

TEST(RegionReader, RowsCountFromTheFirstRowInMemory) {
    std::vector<std::uint32_t> store(40);
    const int r[6] = {2, 3, 4, 2, 8, 5};
    Region out;
    ASSERT_TRUE(regionInStore(r, store.data(), store.size(), out));
    EXPECT_EQ(out.row(0), store.data() + 3 * 8 + 2);
    EXPECT_EQ(out.row(1), store.data() + 4 * 8 + 2);
}
