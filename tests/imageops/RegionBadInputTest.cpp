// Hostile handles and regions for every region operation: quiet no-ops that
// never touch memory outside the store.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "imageops/RegionFixture.h"

using namespace wyr;
using namespace wyrtest;

namespace {

// Every buffer-taking region operation, called with one buffer handle (and a
// second, valid buffer where it needs two) and one region array.
std::vector<std::function<void(FakeJni&, jint, jint, jintArray)>> operations() {
    // The lambdas below capture nothing, and they run after operations() has returned, so the
    // tables they name need static storage. A plain local could not be used there without a
    // capture.
    static std::vector<float> matrix(20, 0.5f), weights{0.2f, 0.3f, 0.4f, 0.1f};
    static std::vector<jbyte> table(256, 7);
    using F = std::function<void(FakeJni&, jint, jint, jintArray)>;
    // An operation with two buffers appears twice with b and o swapped, so the handle under test
    // takes each position in turn. One region array then serves both sides, and a bad region is
    // bad for both buffers at once.
    return {
        F([](FakeJni& j, jint b, jint, jintArray r) { WYR(coerceData__I_3IZ)(j.env(), nullptr, b, r, JNI_TRUE); }),
        F([](FakeJni& j, jint b, jint, jintArray r) { WYR(coerceData__I_3IZ)(j.env(), nullptr, b, r, JNI_FALSE); }),
        F([](FakeJni& j, jint b, jint o, jintArray r) { WYR(copyData)(j.env(), nullptr, b, o, r, r); }),
        F([](FakeJni& j, jint b, jint o, jintArray r) { WYR(copyData)(j.env(), nullptr, o, b, r, r); }),
        F([](FakeJni& j, jint b, jint, jintArray r) { WYR(setData)(j.env(), nullptr, b, r, 0x12345678); }),
        F([](FakeJni& j, jint b, jint, jintArray r) {
            WYR(colorMatrix)(j.env(), nullptr, b, r, j.floats(matrix), JNI_TRUE);
        }),
        F([](FakeJni& j, jint b, jint, jintArray r) {
            WYR(transColor)(j.env(), nullptr, b, r, j.bytes(table), j.bytes(table), j.bytes(table), j.bytes(table),
                            JNI_TRUE);
        }),
        F([](FakeJni& j, jint b, jint, jintArray r) { WYR(applyLut)(j.env(), nullptr, b, r, JNI_TRUE, JNI_TRUE); }),
        F([](FakeJni& j, jint b, jint, jintArray r) { WYR(filterAlpha)(j.env(), nullptr, b, r); }),
        F([](FakeJni& j, jint b, jint o, jintArray r) { WYR(compose__III_3I_3I)(j.env(), nullptr, 12, b, o, r, r); }),
        F([](FakeJni& j, jint b, jint o, jintArray r) { WYR(compose__III_3I_3I)(j.env(), nullptr, 3, o, b, r, r); }),
        F([](FakeJni& j, jint b, jint o, jintArray r) {
            WYR(compose__II_3I_3I_3F)(j.env(), nullptr, b, o, r, r, j.floats(weights));
        }),
        F([](FakeJni& j, jint b, jint o, jintArray r) {
            WYR(compose__II_3I_3I_3F)(j.env(), nullptr, o, b, r, r, j.floats(weights));
        }),
    };
}

}  // namespace

// The handles tried are zero, one whose buffer is already deleted, one naming a live object of
// another kind, and two negative values. The region itself fits an 8 x 8 store, so the handle is
// the only reason left to do nothing.
TEST(RegionBadInput, ZeroStaleAndWrongKindHandlesDoNothing) {
    FakeJni jni;
    PixelBuffer other(jni, 8, 8, jint(0xFF112233));
    other.allocate();
    const auto before = other.all();
    const jint stale = WYR(createDataBuffer)(jni.env(), nullptr, 8, 8, 0);
    WYR(deleteDataBuffer)(jni.env(), nullptr, stale);
    const jint image = WYR(createNativeImage)(jni.env(), nullptr, other.handle);
    RegionArg r({0, 0, 8, 8, 8, 8});
    for (auto& op : operations())
        for (jint h : {jint(0), stale, image, jint(-1), jint(INT_MIN)}) op(jni, h, other.handle, r.in(jni));
    // In the two-buffer operations this buffer is the valid partner, so a write made before the
    // other handle was checked would show here.
    EXPECT_EQ(other.all(), before);
    WYR(deleteNativeImage)(jni.env(), nullptr, image);
    EXPECT_TRUE(jni.balanced());
}

// Regions that do not fit an 8 x 8 store, on buffers with memory, without
// memory and too large to get any.
TEST(RegionBadInput, RegionsOutsideTheStoreDoNothing) {
    // Each entry is x, y, width, height, scan and a sixth value; the first two are too short to be
    // a region. In {4, 0, 5, 1, 8, 8}, 4 + 5 = 9 exceeds the scan of 8. With scan 65 the second
    // row starts at pixel 65 of a 64-pixel store. For y = 65536 and scan 65536 the row start is
    // 2^32, which wraps to 0 in 32-bit arithmetic and would look like a valid start.
    const std::vector<std::vector<jint>> bad{
        {},
        {0, 0, 8, 8, 8},
        {-1, 0, 1, 1, 8, 8},
        {0, -1, 1, 1, 8, 8},
        {0, 0, -1, 1, 8, 8},
        {0, 0, 1, -1, 8, 8},
        {0, 0, 1, 1, -8, 8},
        {0, 0, 0, 1, 8, 8},
        {0, 0, 1, 0, 8, 8},
        {4, 0, 5, 1, 8, 8},   // scan smaller than x + width
        {0, 7, 1, 2, 8, 8},   // rows beyond the store
        {0, 0, 8, 9, 8, 8},
        {0, 0, 1, 2, 65, 8},  // a wide scan reaching past the end
        {0, 65536, 1, 1, 65536, 8},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {0, INT_MAX, 1, 1, INT_MAX, 8},
        {0, 0, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
    };
    FakeJni jni;
    // Only target and other get memory; fresh stays without, so the end of the test can tell
    // whether a refused call allocated any.
    PixelBuffer target(jni, 8, 8, jint(0x80402010)), other(jni, 8, 8, jint(0xFF112233)), fresh(jni, 8, 8, 0x01020304);
    target.allocate();
    other.allocate();
    const auto before = target.all(), otherBefore = other.all();
    // 70000 x 70000 is 4.9 billion pixels, more than 32 bits can count.
    const jint huge = WYR(createDataBuffer)(jni.env(), nullptr, 70000, 70000, 0);
    for (auto& op : operations())
        for (auto r : bad) {
            op(jni, target.handle, other.handle, jni.ints(r));
            op(jni, fresh.handle, other.handle, jni.ints(r));
            op(jni, huge, other.handle, jni.ints(r));
        }
    // This region is well formed and lies inside the huge buffer's size, so the region check
    // cannot be what stops the call; the lack of pixel memory has to.
    RegionArg whole({0, 0, 8, 8, 8, 8});
    for (auto& op : operations()) op(jni, huge, other.handle, whole.in(jni));
    for (auto& op : operations()) op(jni, target.handle, other.handle, nullptr);
    EXPECT_EQ(target.all(), before);
    EXPECT_EQ(other.all(), otherBefore);
    // A bad region must not cost an allocation either, so it has to be refused without leaving
    // memory behind.
    EXPECT_FALSE(fresh.hasPixels());
    EXPECT_FALSE(dataBufferFrom(huge)->hasPixels());
    // Unlike the PixelBuffer objects, this bare handle has no destructor to delete it.
    WYR(deleteDataBuffer)(jni.env(), nullptr, huge);
    EXPECT_TRUE(jni.balanced());
}

// Every pin that can fail makes the call a no-op and leaves nothing pinned.
TEST(RegionBadInput, FailedPinsLeaveNothingPinnedOrChanged) {
    FakeJni jni;
    PixelBuffer target(jni, 8, 8, jint(0x80402010)), other(jni, 8, 8, jint(0xFF112233));
    target.allocate();
    other.allocate();
    const auto before = target.all();
    RegionArg r({0, 0, 8, 8, 8, 8});
    for (auto& op : operations())
        for (int k = 0; k < 6; ++k) {
            jni.failPin(k);
            op(jni, target.handle, other.handle, r.in(jni));
            jni.failPin(-1000);
            EXPECT_TRUE(jni.balanced());
            // An operation that makes fewer pins than k reaches may run to its end and change
            // pixels, so both buffers get their starting colours back before the next round.
            target.fillAll(0x80402010);
            other.fillAll(0xFF112233);
        }
    EXPECT_EQ(target.all(), before);
}
