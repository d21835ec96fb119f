// cloneGraphics when memory runs out part way: every allocation the clone
// makes is failed in turn; a clone that fails returns 0 and leaves the shared
// paint, pen and composite with the references they had.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/GeoFixture.h"
#include "support/FailingAllocation.h"

using namespace wyrtest;

TEST(CloneOutOfMemory, AFailedCloneGivesBackEveryReferenceItTook) {
    Canvas c(64, 64);
    JPath star;
    star.move(32, 2);
    for (int i = 1; i < 600; ++i) {
        const double r = i % 2 ? 10 : 30;
        star.line(32 + r * std::sin(i * 0.0314), 32 - r * std::cos(i * 0.0314));
    }
    star.close();
    setClipPath(c, star);
    ASSERT_EQ(c.g()->state().flags & wyr::CLIP_RECT, 0u) << "the clone must have a clip path to copy";
    WYR(setPaint)(c.env(), nullptr, c.graphics, 0xFF336699);
    const wyr::GraphicsState& s = c.g()->state();
    const int paintRefs = s.paint->refCount(), strokeRefs = s.stroke->refCount();
    const int compositeRefs = s.composite->refCount();

    int failures = 0;
    for (long nth = 1;; ++nth) {
        jint clone = 0;
        bool failed = false;
        {
            FailingAllocation oom(nth);
            clone = WYR(cloneGraphics)(c.env(), nullptr, c.graphics);
            failed = oom.failed();
        }
        if (!failed) {  // every allocation of the clone has been failed once
            ASSERT_NE(clone, 0);
            EXPECT_EQ(s.paint->refCount(), paintRefs + 1);
            WYR(deleteGraphics)(c.env(), nullptr, clone);
            break;
        }
        ++failures;
        if (clone != 0) {
            WYR(deleteGraphics)(c.env(), nullptr, clone);  // this allocation was not the clone's own
        } else {
            EXPECT_EQ(s.paint->refCount(), paintRefs) << "allocation " << nth;
            EXPECT_EQ(s.stroke->refCount(), strokeRefs) << "allocation " << nth;
            EXPECT_EQ(s.composite->refCount(), compositeRefs) << "allocation " << nth;
        }
        ASSERT_LT(nth, 1000);
    }
    EXPECT_GE(failures, 5);  // the object, its state, the block table and three blocks
    EXPECT_EQ(s.paint->refCount(), paintRefs);
    EXPECT_TRUE(c.jni.balanced());
}
