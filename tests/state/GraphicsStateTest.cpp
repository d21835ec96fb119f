/*
 * Checks the drawing state held by each graphics: hint bits, transform type, fill rule and clip
 * box. Changes go in through the JNI entry points and are read back from the GraphicsState of the
 * same Canvas, while the classifier is also called directly with raw matrices. The transform type
 * and the clip kind share one flags word, so several checks look at its bits before and after a
 * call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <agg_basics.h>

#include "support/Spine.h"
#include "wyr/state/TransformType.h"

using namespace wyr;
using namespace wyrtest;

TEST(GraphicsState, HintsStoreTheirFieldsAndIgnoreOtherKeys) {
    Canvas c(4, 4);
    GraphicsState& s = c.g()->state();
    auto set = [&](jint key, jint value) { WYR(setHint)(c.env(), nullptr, c.graphics, key, value); };
    set(HINT_INTERPOLATION, 33);
    EXPECT_EQ(s.hint(HINT_INTERPOLATION), 1u);
    set(HINT_CLIP_ANTIALIAS, 7);
    EXPECT_EQ(s.hint(HINT_CLIP_ANTIALIAS), 4u);
    set(HINT_CLIP_ANTIALIAS, 0);
    EXPECT_EQ(s.hint(HINT_CLIP_ANTIALIAS), 0u);
    set(HINT_STROKE_CONTROL, 5);
    EXPECT_EQ(s.hint(HINT_STROKE_CONTROL), 1u);
    WYR(setHintValue)(c.env(), nullptr, c.graphics, HINT_DEVICE_PEN, -1);
    EXPECT_EQ(s.hint(HINT_DEVICE_PEN), 8u);
    const std::uint32_t before = s.hints;
    // A key that names no hint must leave the whole word alone, including 0 and the negative -1.
    for (jint key : {3, 0, 16, 0x200, 0x800, -1}) set(key, 1);
    EXPECT_EQ(s.hints, before);
    // The clip hint was set back to 0, so just three fields remain: one bit each for interpolation
    // and stroke control, and 8 for the device pen.
    EXPECT_EQ(s.hints, (1u << 11) | (1u << 9) | 8u);
}

TEST(GraphicsState, ClassifiesTransforms) {
    // Each matrix is in the order x scale, y shear, x shear, y scale, x offset, y offset. A mirror
    // image counts as rigid; the all-zero matrix falls to general.
    struct {
        double m[6];
        unsigned type;
    } cases[] = {
        {{1, 0, 0, 1, 0, 0}, TX_IDENTITY},   {{1, 0, 0, 1, 5, 0}, TX_TRANSLATE},
        {{0, 1, -1, 0, 0, 0}, TX_RIGID},     {{0, 1, -1, 0, 5, 5}, TX_RIGID_TRANSLATE},
        {{1, 0, 0, -1, 0, 0}, TX_RIGID},     {{2, 0, 0, 2, 0, 0}, TX_GENERAL},
        {{1, 0.5, 0, 1, 0, 0}, TX_GENERAL},  {{0, 0, 0, 0, 0, 0}, TX_GENERAL},
        {{0.6, 0.8, -0.8, 0.6, 0, 0}, TX_RIGID},
        // Stretched along one axis only: not of a rotation's form.
        {{1 + 0x1p-52, 0, 0, 1, 0, 0}, TX_GENERAL},
        // Rounding a few ulps above 1 is still rigid; a real scale is not.
        {{1 + 0x1p-52, 0, 0, 1 + 0x1p-52, 0, 0}, TX_RIGID},
        {{1.0000001, 0, 0, 1.0000001, 0, 0}, TX_GENERAL},
        {{-(1 + 0x1p-52), 0, 0, 1 + 0x1p-52, 0, 0}, TX_RIGID},
        {{-1.0000001, 0, 0, 1.0000001, 0, 0}, TX_GENERAL},
    };
    for (const auto& c : cases) EXPECT_EQ(classifyTransform(c.m), c.type) << c.m[0] << " " << c.m[1];
}

// Exact rotations and reflections at every whole degree are rigid, although
// some determinants (8 degrees the first) round to 1 + 2^-52.
TEST(GraphicsState, EveryWholeDegreeRotationAndReflectionIsRigid) {
    int aboveOne = 0;
    for (int deg = 0; deg < 360; ++deg) {
        const double a = deg * (agg::pi / 180), c = std::cos(a), s = std::sin(a);
        const double rotation[6] = {c, s, -s, c, 0, 0};
        const double moved[6] = {c, s, -s, c, 3.5, -2};
        const double reflection[6] = {c, s, s, -c, 0, 0};
        // The determinant as computed in doubles, which can land just above 1 although the exact
        // value is 1.
        aboveOne += c * c - (-s) * s > 1;
        // At 0 degrees the sine is exactly 0 and the cosine 1, so this is the identity; the -s
        // entry is then -0.0 and must still count as zero. The reflection has -1 as its last scale
        // there, so it is never the identity.
        EXPECT_EQ(classifyTransform(rotation), deg == 0 ? TX_IDENTITY : TX_RIGID) << deg;
        EXPECT_EQ(classifyTransform(moved), deg == 0 ? TX_TRANSLATE : TX_RIGID_TRANSLATE) << deg;
        EXPECT_EQ(classifyTransform(reflection), TX_RIGID) << deg;
    }
    EXPECT_GT(aboveOne, 0);  // the case this guards against does occur
}

TEST(GraphicsState, TransformTypeIsCachedUntilTheTransformChanges) {
    Canvas c(4, 4);
    GraphicsState& s = c.g()->state();
    std::vector<jdouble> m{2, 0, 0, 2, 10, 20};
    WYR(setTransform)(c.env(), nullptr, c.graphics, c.jni.doubles(m));
    // Setting a transform only clears the type bits; transformType() works the type out on demand
    // and stores it in them.
    EXPECT_EQ(s.flags & TX_MASK, 0u);
    EXPECT_EQ(s.transformType(), TX_GENERAL);
    EXPECT_EQ(s.flags & TX_MASK, TX_GENERAL);
    double x = 1, y = 1;
    // Scale first, then offset: 1 * 2 + 10 = 12 and 1 * 2 + 20 = 22.
    s.transform.transform(&x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 22);
    // A null array means the identity. The cached general type must go too, or the next query
    // would return it.
    WYR(setTransform)(c.env(), nullptr, c.graphics, nullptr);
    EXPECT_EQ(s.transformType(), TX_IDENTITY);
}

TEST(GraphicsState, DrawPathLeavesItsFillRuleBehind) {
    Canvas c(20, 20);
    GraphicsState& s = c.g()->state();
    // Move, line, line, close: the first three take one point each from coords and the close takes
    // none, so 4 types go with 6 doubles.
    std::vector<jbyte> types{0, 1, 1, 4};
    std::vector<jdouble> coords{0, 0, 10, 0, 10, 10};
    auto path = [&](jboolean nonZero, jint flags) {
        WYR(drawPath)(c.env(), nullptr, c.graphics, 4, c.jni.bytes(types), c.jni.doubles(coords), nonZero, flags);
    };
    path(JNI_FALSE, 1);
    EXPECT_EQ(s.fillRule, FILL_EVEN_ODD);
    // Filling a rectangle must not disturb the rule the last path left.
    WYR(fillRect)(c.env(), nullptr, c.graphics, 0, 0, 5, 5);
    EXPECT_EQ(s.fillRule, FILL_EVEN_ODD);
    path(JNI_TRUE, 1);
    EXPECT_EQ(s.fillRule, FILL_NON_ZERO);
    path(JNI_FALSE, 0x7F);  // stroke bit set: non-zero whatever nonZero says
    EXPECT_EQ(s.fillRule, FILL_NON_ZERO);
    // The clone copies the rule at this moment, non-zero, so the even-odd path drawn next on the
    // source does not reach it.
    const jint clone = WYR(cloneGraphics)(c.env(), nullptr, c.graphics);
    path(JNI_FALSE, 1);
    EXPECT_EQ(graphicsFrom(clone)->state().fillRule, FILL_NON_ZERO);
    WYR(deleteGraphics)(c.env(), nullptr, clone);
}

TEST(GraphicsState, ClipRectangleIsNormalisedAndLimitedToTheImage) {
    Canvas c(100, 50);
    GraphicsState& s = c.g()->state();
    // Two opposite corners, not a position and size: (30,40) and (10,20) are sorted into x 10 to
    // 30 and y 20 to 40.
    std::vector<jdouble> r{30, 40, 10, 20};
    WYR(setClip)(c.env(), nullptr, c.graphics, 4, nullptr, c.jni.doubles(r), JNI_FALSE);
    EXPECT_EQ(s.clipBox.x1, 10);
    EXPECT_EQ(s.clipBox.y1, 20);
    EXPECT_EQ(s.clipBox.x2, 30);
    EXPECT_EQ(s.clipBox.y2, 40);
    std::vector<jdouble> big{-10, -10, 5000, 5000};
    WYR(setClip)(c.env(), nullptr, c.graphics, 4, nullptr, c.jni.doubles(big), JNI_FALSE);
    EXPECT_EQ(s.clipBox.x1, 0);
    EXPECT_EQ(s.clipBox.x2, 100);
    EXPECT_EQ(s.clipBox.y2, 50);
    // Called only to fill the type bits, so that the reset below has something to clear.
    s.transformType();
    WYR(setClip)(c.env(), nullptr, c.graphics, 0, nullptr, nullptr, JNI_FALSE);
    EXPECT_EQ(s.flags, CLIP_RECT);  // a reset also clears the cached transform type
    EXPECT_EQ(s.clipBox.x2, 100);
    EXPECT_TRUE(c.jni.balanced());
}
