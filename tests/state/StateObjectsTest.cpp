/*
 * Tests the reference-counted state objects on their own, without JNI: how Composite and Stroke
 * adjust their constructor arguments, and how install() swaps the object in a slot while keeping
 * the counts right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "wyr/state/Composite.h"
#include "wyr/state/SolidPaint.h"
#include "wyr/state/StateSlot.h"
#include "wyr/state/Stroke.h"

using namespace wyr;

TEST(StateObjects, CompositeClampsExtraAlpha) {
    EXPECT_EQ(Composite(3, -0.5f).extraAlpha(), 0.0f);
    EXPECT_EQ(Composite(3, 2.0f).extraAlpha(), 1.0f);
    EXPECT_EQ(Composite(3, 0.25f).extraAlpha(), 0.25f);
    // NaN is not clamped but passes through; it never equals itself, hence isnan.
    EXPECT_TRUE(std::isnan(Composite(3, std::numeric_limits<float>::quiet_NaN()).extraAlpha()));
}

TEST(StateObjects, StrokeDashPairs) {
    // An odd number of values is run through twice to make whole pairs: 5 3 2 becomes 5 3, 2 5, 3
    // 2. With no values there is no dash array, and the phase 7 is stored as 0.
    struct Case {
        std::vector<float> values;
        float phase;
        std::vector<std::pair<double, double>> pairs;
        float storedPhase;
    } cases[] = {
        {{4}, 1, {{4, 4}}, 1},
        {{5, 3, 2}, 0, {{5, 3}, {2, 5}, {3, 2}}, 0},
        {{1, 2, 3, 4}, 2, {{1, 2}, {3, 4}}, 2},
        {{}, 7, {}, 0},
    };
    for (const Case& c : cases) {
        Stroke s(1, CAP_BUTT, JOIN_MITER, 10, c.values.data(), unsigned(c.values.size()), c.phase);
        ASSERT_EQ(s.dashCount(), c.pairs.size());
        EXPECT_EQ(s.dashPhase(), c.storedPhase);
        EXPECT_EQ(s.dashes() != nullptr, !c.pairs.empty());
        for (unsigned i = 0; i < c.pairs.size(); ++i) {
            double d = -1, g = -1;
            ASSERT_TRUE(s.dashPair(i, d, g));
            EXPECT_EQ(d, c.pairs[i].first);
            EXPECT_EQ(g, c.pairs[i].second);
        }
        double d = -1, g = -1;
        // One index past the end fails and leaves the outputs as they were.
        EXPECT_FALSE(s.dashPair(s.dashCount(), d, g));
        EXPECT_EQ(d, -1);
    }
}

TEST(StateObjects, InstallingRule) {
    Paint* slot = new SolidPaint(0, 0, 0, 255);
    // Objects start with a count of 0, so the slot's own reference is added by hand here;
    // install() does it for later ones.
    slot->addRef();
    Paint* first = slot;
    first->addRef();  // a second holder, as a clone would be
    install(slot, static_cast<SolidPaint*>(nullptr));
    EXPECT_EQ(slot, first);
    install(slot, first);  // the object already there: count unchanged
    EXPECT_EQ(first->refCount(), 2);
    auto* next = new SolidPaint(1, 2, 3, 4);
    // The slot takes a reference to next and gives up its one to first, which falls from 2 to 1.
    install(slot, next);
    EXPECT_EQ(slot, next);
    EXPECT_EQ(next->refCount(), 1);
    EXPECT_EQ(first->refCount(), 1);
    first->release();
    slot->release();
}
