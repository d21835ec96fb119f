// setStroke: Java's pen arguments to the Stroke in the graphics state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/Spine.h"

using namespace wyr;
using namespace wyrtest;

namespace {

// Looks the pen up in the state on each call. setStroke installs another Stroke object, so a
// reference taken before such a call may no longer be the pen in force.
const Stroke& penOf(Canvas& c) { return *c.g()->state().stroke; }

// Asks for pairs by rising index until dashPair returns false, so a solid pen gives an empty list.
std::vector<std::pair<double, double>> pairsOf(const Stroke& s) {
    std::vector<std::pair<double, double>> r;
    double d, g;
    for (unsigned i = 0; s.dashPair(i, d, g); ++i) r.push_back({d, g});
    return r;
}

}  // namespace

TEST(StrokeEntry, CapAndJoinCodesMapToAgg) {
    // Codes outside 0 to 2, negative ones included, fall back to the square cap and the miter
    // join.
    struct Case {
        jint cap, join;
        int aggCap, aggJoin;
    } cases[] = {
        {0, 0, CAP_BUTT, JOIN_MITER},   {1, 1, CAP_ROUND, JOIN_ROUND}, {2, 2, CAP_SQUARE, JOIN_BEVEL},
        {7, 9, CAP_SQUARE, JOIN_MITER}, {-1, -1, CAP_SQUARE, JOIN_MITER}, {3, 3, CAP_SQUARE, JOIN_MITER},
    };
    Canvas c(8, 8);
    // The cases share one canvas, so each call also replaces the pen of the case before; a count
    // of 1 then means that the state alone holds the new one.
    for (const Case& k : cases) {
        WYR(setStroke)(c.env(), nullptr, c.graphics, 2.5f, k.cap, k.join, 4.0f, nullptr, 0);
        EXPECT_EQ(penOf(c).cap, k.aggCap) << k.cap;
        EXPECT_EQ(penOf(c).join, k.aggJoin) << k.join;
        EXPECT_EQ(penOf(c).width, 2.5f);
        EXPECT_EQ(penOf(c).miterLimit, 4.0f);
        EXPECT_EQ(penOf(c).refCount(), 1);
    }
    EXPECT_TRUE(c.jni.balanced());
}

TEST(StrokeEntry, DashArraysBecomePairs) {
    // An odd number of values is run through twice to make whole pairs: 5, 3, 2 becomes 5, 3, 2,
    // 5, 3, 2 and so (5, 3), (2, 5), (3, 2). An even number is paired as it stands.
    struct Case {
        std::vector<jfloat> values;
        jfloat phase;
        std::vector<std::pair<double, double>> pairs;
        float storedPhase;
    } cases[] = {
        {{4}, 1, {{4, 4}}, 1},
        {{5, 3, 2}, 2, {{5, 3}, {2, 5}, {3, 2}}, 2},
        {{1, 2, 3, 4}, 0, {{1, 2}, {3, 4}}, 0},
        {{}, 7, {}, 0},  // length 0: solid, phase dropped
    };
    for (Case& k : cases) {
        Canvas c(8, 8);
        WYR(setStroke)(c.env(), nullptr, c.graphics, 1, 0, 0, 10, c.jni.floats(k.values), k.phase);
        EXPECT_EQ(pairsOf(penOf(c)), k.pairs);
        EXPECT_EQ(penOf(c).dashPhase(), k.storedPhase);
        EXPECT_TRUE(c.jni.balanced());
        EXPECT_EQ(c.jni.pins(), k.values.empty() ? 0 : 1);  // an empty array is not pinned
        for (const auto& e : c.jni.events())
            if (e.kind == FakeJni::Event::Release) {
                // JNI_ABORT releases the elements without copying them back, which fits an array
                // that is only read.
                EXPECT_EQ(e.mode, JNI_ABORT);
            }
    }
}

TEST(StrokeEntry, NullDashArrayIsSolidWhateverThePhase) {
    Canvas c(8, 8);
    std::vector<jfloat> dash{3, 1};
    // Starts from a dashed pen, so that the zero count below shows the dashes were replaced and
    // not merely absent from the start.
    WYR(setStroke)(c.env(), nullptr, c.graphics, 1, 0, 0, 10, c.jni.floats(dash), 2);
    ASSERT_EQ(penOf(c).dashCount(), 1u);
    WYR(setStroke)(c.env(), nullptr, c.graphics, 1, 0, 0, 10, nullptr, 5);
    EXPECT_EQ(penOf(c).dashCount(), 0u);
    EXPECT_EQ(penOf(c).dashes(), nullptr);
    EXPECT_EQ(penOf(c).dashPhase(), 0.0f);
    EXPECT_TRUE(c.jni.balanced());
}

TEST(StrokeEntry, LongDashArraysKeepTheFirstSixteenPairs) {
    Canvas c(8, 8);
    std::vector<jfloat> forty(40);
    // Each value is its position counted from 1, so pair i must be (2i + 1, 2i + 2): the sixteenth
    // is (31, 32), and 33 to 40 are dropped.
    for (int i = 0; i < 40; ++i) forty[i] = float(i + 1);
    WYR(setStroke)(c.env(), nullptr, c.graphics, 1, 0, 0, 10, c.jni.floats(forty), 0);
    const auto pairs = pairsOf(penOf(c));
    ASSERT_EQ(pairs.size(), 16u);
    EXPECT_EQ(pairs.front(), (std::pair<double, double>{1, 2}));
    EXPECT_EQ(pairs.back(), (std::pair<double, double>{31, 32}));
    // 17 values: the doubled pattern's first 32 values.
    std::vector<jfloat> seventeen(forty.begin(), forty.begin() + 17);
    WYR(setStroke)(c.env(), nullptr, c.graphics, 1, 0, 0, 10, c.jni.floats(seventeen), 0);
    const auto odd = pairsOf(penOf(c));
    ASSERT_EQ(odd.size(), 16u);
    // Pair 8 takes values 16 and 17 counted from 0: the last of the seventeen, then the first
    // again. Pair 15 takes values 30 and 31, which wrap to 13 and 14 and hold 14 and 15.
    EXPECT_EQ(odd[8], (std::pair<double, double>{17, 1}));
    EXPECT_EQ(odd[15], (std::pair<double, double>{14, 15}));
    EXPECT_TRUE(c.jni.balanced());
}

TEST(StrokeEntry, UnpinnableArrayLeavesThePenInForce) {
    Canvas c(8, 8);
    std::vector<jfloat> dash{3, 1};
    WYR(setStroke)(c.env(), nullptr, c.graphics, 2, 0, 2, 10, c.jni.floats(dash), 0);
    const Stroke* before = &penOf(c);
    c.jni.failPin(0);
    std::vector<jfloat> other{7};
    WYR(setStroke)(c.env(), nullptr, c.graphics, 9, 1, 1, 3, c.jni.floats(other), 0);
    // The same address, the old width and a count of 1 show that the failed call applied none of
    // its arguments and left no extra reference behind.
    EXPECT_EQ(&penOf(c), before);
    EXPECT_EQ(penOf(c).width, 2.0f);
    EXPECT_EQ(before->refCount(), 1);
    EXPECT_TRUE(c.jni.balanced());
}

TEST(StrokeEntry, BadHandlesDoNothing) {
    Canvas c(8, 8);
    std::vector<jfloat> dash{3, 1};
    // Besides zero and an arbitrary number, this tries handles of the canvas's image and buffer,
    // which are not graphics.
    for (jint h : {jint(0), jint(12345), c.image, c.buffer})
        WYR(setStroke)(c.env(), nullptr, h, 2, 0, 0, 10, c.jni.floats(dash), 0);
    // No pin means that the handle is turned down before the dash array is touched.
    EXPECT_EQ(c.jni.pins(), 0);
    EXPECT_TRUE(c.jni.balanced());
    EXPECT_EQ(penOf(c).width, 1.0f);
}

TEST(StrokeEntry, ClonesKeepTheirPenUntilTheyInstallAnother) {
    Canvas c(8, 8);
    WYR(setStroke)(c.env(), nullptr, c.graphics, 3, 0, 0, 10, nullptr, 0);
    const jint clone = WYR(cloneGraphics)(c.env(), nullptr, c.graphics);
    ASSERT_NE(clone, 0);
    // A raw pointer that adds no reference; it stays usable after the original changes its pen
    // because the clone still holds the Stroke.
    Stroke* shared = graphicsFrom(clone)->state().stroke;
    EXPECT_EQ(shared, &penOf(c));
    EXPECT_EQ(shared->refCount(), 2);
    WYR(setStroke)(c.env(), nullptr, c.graphics, 5, 0, 0, 10, nullptr, 0);
    EXPECT_EQ(graphicsFrom(clone)->state().stroke, shared);
    EXPECT_EQ(shared->refCount(), 1);
    EXPECT_EQ(shared->width, 3.0f);
    EXPECT_EQ(penOf(c).width, 5.0f);
    // The clone was the one remaining holder of the shared pen, so the pointer is not read after
    // this.
    WYR(deleteGraphics)(c.env(), nullptr, clone);
}

TEST(StrokeEntry, PenValuesAreStoredAsGiven) {
    // Odd values are the pipelines' to handle; setStroke keeps them.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Canvas c(8, 8);
    std::vector<jfloat> dash{0, -1, nan};
    WYR(setStroke)(c.env(), nullptr, c.graphics, -4, 0, 0, nan, c.jni.floats(dash), 1e20f);
    EXPECT_EQ(penOf(c).width, -4.0f);
    EXPECT_TRUE(std::isnan(penOf(c).miterLimit));
    // Three values are doubled into three pairs; zero, negative and NaN lengths count like others.
    EXPECT_EQ(penOf(c).dashCount(), 3u);
    EXPECT_EQ(penOf(c).dashPhase(), 1e20f);
    EXPECT_TRUE(c.jni.balanced());
}
