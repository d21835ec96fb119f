/*
 * Drives the JNI entry points as Java would, then looks behind the integer handles to check who
 * keeps what alive. A buffer, an image over it and a graphics over the image are made in that
 * order, since each call needs the handle from the one before. Deleting a handle retires that
 * handle, while the object behind it lasts as long as another holder has a reference. The other
 * cases check the state a new graphics starts with and what a clone shares with its source.
 */
#include <gtest/gtest.h>

#include "support/Spine.h"
#include "wyr/state/SolidPaint.h"

using namespace wyr;
using namespace wyrtest;

TEST(GraphicsLifecycle, ImageKeepsItsBufferAfterJavaDropsIt) {
    FakeJni jni;
    const jint buffer = WYR(createDataBuffer)(jni.env(), nullptr, 8, 8, 0);
    DataBuffer* b = dataBufferFrom(buffer);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->refCount(), 1);
    const jint image = WYR(createNativeImage)(jni.env(), nullptr, buffer);
    ASSERT_NE(image, 0);
    // The handle holds one reference and the image takes its own: 1 + 1 = 2.
    EXPECT_EQ(b->refCount(), 2);
    WYR(deleteDataBuffer)(jni.env(), nullptr, buffer);
    EXPECT_EQ(dataBufferFrom(buffer), nullptr);  // Java's handle is retired...
    NativeImage* img = nativeImageFrom(image);
    ASSERT_NE(img, nullptr);
    DataBuffer* held = nullptr;
    // dataBuffer() adds a reference for the caller. Deleting the handle took the count from 2 to 1
    // and this call brings it back to 2, so held must be released below or the buffer would
    // outlive its image.
    img->dataBuffer(held);  // ...but the image still holds the buffer
    EXPECT_EQ(held, b);
    EXPECT_EQ(b->refCount(), 2);
    held->release();
    WYR(deleteNativeImage)(jni.env(), nullptr, image);
    EXPECT_EQ(nativeImageFrom(image), nullptr);
}

TEST(GraphicsLifecycle, GraphicsOutlivesItsImageAndThenDoesNothing) {
    FakeJni jni;
    const jint buffer = WYR(createDataBuffer)(jni.env(), nullptr, 8, 8, 0);
    const jint image = WYR(createNativeImage)(jni.env(), nullptr, buffer);
    const jint graphics = WYR(createGraphics)(jni.env(), nullptr, image);
    ASSERT_NE(graphics, 0);
    EXPECT_NE(graphicsFrom(graphics)->image(), nullptr);
    WYR(deleteDataBuffer)(jni.env(), nullptr, buffer);
    // The graphics does not keep its image alive: its own handle still resolves afterwards, but
    // image() turns null and cloning yields 0.
    WYR(deleteNativeImage)(jni.env(), nullptr, image);
    Graphics* g = graphicsFrom(graphics);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->image(), nullptr);
    EXPECT_EQ(WYR(cloneGraphics)(jni.env(), nullptr, graphics), 0);
    WYR(fillRect)(jni.env(), nullptr, graphics, 0, 0, 8, 8);  // draws nothing, no crash
    WYR(deleteGraphics)(jni.env(), nullptr, graphics);
    EXPECT_EQ(graphicsFrom(graphics), nullptr);
    EXPECT_TRUE(jni.balanced());
}

TEST(GraphicsLifecycle, NewGraphicsHasTheDefaultState) {
    Canvas c(30, 20);
    const GraphicsState& s = c.g()->state();
    EXPECT_EQ(s.hints, 0u);
    // Fatal on mismatch, because the cast below is valid only for a solid paint.
    ASSERT_EQ(s.paint->kind(), PAINT_SOLID);
    const auto* paint = static_cast<const SolidPaint*>(s.paint);
    EXPECT_EQ(paint->r + paint->g + paint->b, 0);
    EXPECT_EQ(paint->a, 255);
    EXPECT_EQ(s.stroke->width, 1.0f);
    EXPECT_EQ(s.stroke->miterLimit, 10.0f);
    EXPECT_EQ(s.stroke->cap, CAP_SQUARE);
    EXPECT_EQ(s.stroke->join, JOIN_MITER);
    EXPECT_EQ(s.stroke->dashCount(), 0u);
    EXPECT_EQ(s.composite->op, 3);
    EXPECT_EQ(s.composite->extraAlpha(), 1.0f);
    EXPECT_EQ(s.clipBox.x2, 30);
    EXPECT_EQ(s.clipBox.y2, 20);
    EXPECT_EQ(s.flags, CLIP_RECT);  // transform type not yet classified
    EXPECT_EQ(s.fillRule, FILL_NON_ZERO);
}

TEST(GraphicsLifecycle, CloneSharesStateObjectsUntilOneIsReplaced) {
    Canvas c(10, 10);
    WYR(setHint)(c.env(), nullptr, c.graphics, HINT_ANTIALIAS, 1);
    const jint clone = WYR(cloneGraphics)(c.env(), nullptr, c.graphics);
    ASSERT_NE(clone, 0);
    Graphics* a = c.g();
    Graphics* b = graphicsFrom(clone);
    EXPECT_EQ(b->image(), a->image());
    EXPECT_EQ(b->state().paint, a->state().paint);
    // One reference for each of the two graphics that share the paint.
    EXPECT_EQ(a->state().paint->refCount(), 2);
    EXPECT_EQ(b->state().hints, 1u);
    // Replacing the clone's paint drops only the clone's reference, so the shared paint goes from
    // 2 back to 1 and the source keeps it.
    WYR(setPaint)(c.env(), nullptr, clone, 0xFF00FF00);
    EXPECT_NE(b->state().paint, a->state().paint);
    EXPECT_EQ(a->state().paint->refCount(), 1);
    EXPECT_EQ(static_cast<const SolidPaint*>(b->state().paint)->g, 255);
    // Separate transforms and hints.
    std::vector<jdouble> m{2, 0, 0, 2, 0, 0};
    WYR(setTransform)(c.env(), nullptr, clone, c.jni.doubles(m));
    WYR(setHint)(c.env(), nullptr, clone, HINT_ANTIALIAS, 0);
    EXPECT_EQ(a->state().transform.sx, 1);
    EXPECT_EQ(a->state().hints, 1u);
    EXPECT_EQ(b->state().transform.sx, 2);
    // Canvas deletes only the handles it made itself, so the clone has to be deleted here.
    WYR(deleteGraphics)(c.env(), nullptr, clone);
    EXPECT_TRUE(c.jni.balanced());
}

TEST(GraphicsLifecycle, DeletingTheMaskOwnerClearsIt) {
    Canvas c(10, 10);
    const jint other = WYR(createGraphics)(c.env(), nullptr, c.image);
    NativeImage* img = nativeImageFrom(c.image);
    Graphics* g = graphicsFrom(other);
    // Asking for the mask records this state as its owner by address. The state lives inside the
    // graphics, so the pointer would dangle if deleting the graphics left it set.
    img->clipMask(g->state());
    EXPECT_EQ(img->maskOwner(), &g->state());
    WYR(deleteGraphics)(c.env(), nullptr, other);
    EXPECT_EQ(img->maskOwner(), nullptr);
}

TEST(GraphicsLifecycle, DeleteNativeImageAcceptsABufferHandle) {
    FakeJni jni;
    const jint buffer = WYR(createDataBuffer)(jni.env(), nullptr, 4, 4, 0);
    WYR(deleteNativeImage)(jni.env(), nullptr, buffer);
    EXPECT_EQ(dataBufferFrom(buffer), nullptr);
    WYR(deleteNativeImage)(jni.env(), nullptr, buffer);  // already gone: nothing
    WYR(deleteDataBuffer)(jni.env(), nullptr, buffer);
}
