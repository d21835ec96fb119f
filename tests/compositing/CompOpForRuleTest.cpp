// Java rule numbers to AGG operations, and setComposite installing them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "paint/PaintFixture.h"
#include "wyr/state/Composite.h"
#include "wyr/state/SolidPaint.h"
#include "wyr/compositing/CompOp.h"

namespace wyrtest {
namespace {

using namespace wyr;

TEST(CompOpForRule, PorterDuffRulesFollowJavaNumberingWithDstMovedToTwo) {
    // Indexed by rule; entry 0 only fills the place below rule 1, where the loop starts. Rules 1
    // and 2 map one lower, 3 to 8 to their own number, 9 (Java's DST) to 2, and 10 to 26 one lower
    // again, so 14 gives 13.
    const int expected[27] = {3, 0, 1, 3, 4, 5, 6, 7, 8, 2, 9, 10, 11, 12, 13,
                              14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    for (int rule = 1; rule <= 26; ++rule) EXPECT_EQ(compOpForRule(rule), expected[rule]) << "rule " << rule;
    EXPECT_EQ(compOpForRule(9), COMP_OP_DST);
    EXPECT_EQ(compOpForRule(10), COMP_OP_SRC_ATOP);
    EXPECT_EQ(compOpForRule(14), COMP_OP_MINUS);
    EXPECT_EQ(compOpForRule(26), COMP_OP_CONTRAST);
}

TEST(CompOpForRule, RulesOutsideTheTableDrawSrcOver) {
    for (int rule : {0, 27, -1, 1000, INT32_MIN, INT32_MAX}) EXPECT_EQ(compOpForRule(rule), COMP_OP_SRC_OVER) << rule;
}

TEST(SetComposite, InstallsTheOperationOfEveryRule) {
    PaintCanvas c(4, 4);
    for (int rule = -2; rule <= 28; ++rule) {
        c.composite(rule, 0.75f);
        // Read again in each round, since the call may put another object in the state. Rules
        // outside 1 to 26 must install src-over with the given extra alpha too, and a count of 1
        // means that the state is the only holder.
        const Composite* comp = c.g()->state().composite;
        EXPECT_EQ(comp->op, compOpForRule(rule)) << "rule " << rule;
        EXPECT_EQ(comp->extraAlpha(), 0.75f);
        EXPECT_EQ(comp->refCount(), 1);
    }
    EXPECT_TRUE(c.jni.balanced());
}

TEST(SetComposite, ExtraAlphaIsClampedAndNaNKept) {
    PaintCanvas c(4, 4);
    c.composite(3, -0.5f);
    EXPECT_EQ(c.g()->state().composite->extraAlpha(), 0.0f);
    c.composite(3, 2.0f);
    EXPECT_EQ(c.g()->state().composite->extraAlpha(), 1.0f);
    // NaN compares false with both bounds, so a clamp by comparison lets it through. The check
    // needs isnan because NaN never equals itself.
    c.composite(3, NAN);
    EXPECT_TRUE(std::isnan(c.g()->state().composite->extraAlpha()));
}

TEST(SetComposite, BadHandlesDoNothing) {
    PaintCanvas c(4, 4);
    const Composite* before = c.g()->state().composite;
    WYR(setComposite)(c.env(), nullptr, 0, 1, 0.5f);
    WYR(setComposite)(c.env(), nullptr, c.buffer, 1, 0.5f);  // a buffer handle is not a graphics
    WYR(setComposite)(c.env(), nullptr, 0x7654321, 1, 0.5f);
    EXPECT_EQ(c.g()->state().composite, before);
    EXPECT_EQ(before->op, COMP_OP_SRC_OVER);
}

TEST(SetComposite, ClonesShareTheCompositeUntilOneSetsItsOwn) {
    PaintCanvas c(4, 4);
    c.composite(2, 0.5f);
    const jint clone = WYR(cloneGraphics)(c.env(), nullptr, c.graphics);
    Composite* shared = c.g()->state().composite;
    EXPECT_EQ(graphicsFrom(clone)->state().composite, shared);
    EXPECT_EQ(shared->refCount(), 2);
    WYR(setComposite)(c.env(), nullptr, clone, 1, 1.0f);
    // The clone gave up its reference on taking its own composite, which leaves the original
    // graphics as the only holder of the shared one.
    EXPECT_EQ(shared->refCount(), 1);
    EXPECT_EQ(graphicsFrom(clone)->state().composite->op, COMP_OP_CLEAR);
    WYR(deleteGraphics)(c.env(), nullptr, clone);
}

TEST(SetPaint, StoresStraightBytesFromArgb) {
    PaintCanvas c(4, 4);
    c.paint(0x80C0A010);
    const Paint* p = c.g()->state().paint;
    // An assertion rather than an expectation, because the cast below is valid only for a solid
    // paint.
    ASSERT_EQ(p->kind(), PAINT_SOLID);
    const StraightColor col = static_cast<const SolidPaint*>(p)->color();
    // The bytes are not scaled by alpha: a premultiplied red would be 0x60 (192 * 128 / 255 =
    // 96.4).
    EXPECT_EQ(col.r, 0xC0);
    EXPECT_EQ(col.g, 0xA0);
    EXPECT_EQ(col.b, 0x10);
    EXPECT_EQ(col.a, 0x80);
    EXPECT_EQ(p->refCount(), 1);
    WYR(setPaint)(c.env(), nullptr, 0, 0);
    EXPECT_EQ(c.g()->state().paint, p);
}

}  // namespace
}  // namespace wyrtest
