// A draw holds its image: deleting the image (and its buffer) on another
// thread while a context draws into it is safe, and the context then draws
// nothing. Run under the sanitizers, where a freed image would be reported.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/Spine.h"
#include "wyr/state/Graphics.h"
#include "wyr/core/NativeImage.h"
#include "wyr/core/StateObject.h"

using namespace wyr;
using namespace wyrtest;

namespace {

TEST(ImageHold, DeletingAnImageWhileAnotherThreadDrawsIntoItIsSafe) {
    for (int round = 0; round < 40; ++round) {
        FakeJni main;
        const jint buffer = WYR(createDataBuffer)(main.env(), nullptr, 200, 200, 0);
        const jint image = WYR(createNativeImage)(main.env(), nullptr, buffer);
        const jint graphics = WYR(createGraphics)(main.env(), nullptr, image);
        ASSERT_NE(graphics, 0);
        std::atomic<bool> started{false};
        std::thread drawer([&] {
            FakeJni jni;
            std::vector<jint> xs(400), ys(400);
            for (int i = 0; i < 400; ++i) xs[i] = (i * 37) % 200, ys[i] = (i * 91) % 200;
            WYR(setStroke)(jni.env(), nullptr, graphics, 3.0f, 1, 1, 10.0f, nullptr, 0.0f);
            for (int i = 0; i < 60; ++i) {
                started = true;
                WYR(fillOval)(jni.env(), nullptr, graphics, i, i, 150, 120);
                WYR(drawPolyline)(jni.env(), nullptr, graphics, 400, jni.ints(xs), jni.ints(ys));
                std::vector<jdouble> clip{5, 5, 190, 190};
                WYR(setClip)(jni.env(), nullptr, graphics, 4, nullptr, jni.doubles(clip), JNI_TRUE);
                const jint clone = WYR(cloneGraphics)(jni.env(), nullptr, graphics);
                WYR(fillRect)(jni.env(), nullptr, clone, 0, 0, 50, 50);
                WYR(deleteGraphics)(jni.env(), nullptr, clone);
            }
        });
        while (!started) std::this_thread::yield();
        // Vary the moment of the delete from round to round.
        for (int spin = 0; spin < round * 2000; ++spin) std::atomic_signal_fence(std::memory_order_seq_cst);
        WYR(deleteDataBuffer)(main.env(), nullptr, buffer);
        WYR(deleteNativeImage)(main.env(), nullptr, image);
        drawer.join();
        // Gone for good: the context draws nothing and can not be cloned.
        EXPECT_EQ(graphicsFrom(graphics)->image(), nullptr);
        EXPECT_EQ(WYR(cloneGraphics)(main.env(), nullptr, graphics), 0);
        WYR(deleteGraphics)(main.env(), nullptr, graphics);
    }
}

TEST(ImageHold, AHeldImageOutlivesItsDeleteAndAGoneOneCanNotBeHeld) {
    Canvas c(10, 10);
    Graphics* g = c.g();
    {
        Counted<NativeImage> held = g->holdImage();
        ASSERT_TRUE(held);
        WYR(deleteNativeImage)(c.env(), nullptr, c.image);
        c.image = 0;
        // Still usable while held.
        EXPECT_EQ(held->width(), 10u);
        EXPECT_EQ(g->image(), held.get());
    }
    EXPECT_FALSE(g->holdImage());
    EXPECT_EQ(g->image(), nullptr);
}

}  // namespace

// Many short rounds rather than a few long ones: each round deletes the image
// and its buffer at another moment of a cubic being filled and stroked, so
// the last release lands inside a weak reference's upgrade in some rounds.
TEST(ImageHold, DeletingTheImageDuringACubicFillAndStrokeManyShortRounds) {
    std::vector<jbyte> types{0, 3, 3, 4};
    std::vector<jdouble> coords{4, 4, 70, -10, -20, 80, 60, 60, 90, 10, 0, 30, 4, 4};
    for (int round = 0; round < 300; ++round) {
        FakeJni main;
        const jint buffer = WYR(createDataBuffer)(main.env(), nullptr, 64, 64, 0);
        const jint image = WYR(createNativeImage)(main.env(), nullptr, buffer);
        const jint graphics = WYR(createGraphics)(main.env(), nullptr, image);
        ASSERT_NE(graphics, 0);
        std::atomic<int> drawn{0};
        std::thread drawer([&] {
            FakeJni jni;
            WYR(setStroke)(jni.env(), nullptr, graphics, 2.5f, 1, 1, 10.0f, nullptr, 0.0f);
            for (int i = 0; i < 200; ++i) {
                WYR(drawPath)(jni.env(), nullptr, graphics, jint(types.size()), jni.bytes(types), jni.doubles(coords),
                              JNI_TRUE, 0x23);
                drawn.fetch_add(1, std::memory_order_release);
                // Once it is gone the rest of the round only exercises the
                // empty reference.
                if (graphicsFrom(graphics)->image() == nullptr && i > 8) break;
            }
        });
        // From before the first draw to a few draws in, varying per round.
        while (drawn.load(std::memory_order_acquire) < round % 4) std::this_thread::yield();
        for (int spin = 0; spin < (round * 7919) % 20000; ++spin) std::atomic_signal_fence(std::memory_order_seq_cst);
        WYR(deleteNativeImage)(main.env(), nullptr, image);
        WYR(deleteDataBuffer)(main.env(), nullptr, buffer);
        drawer.join();
        EXPECT_EQ(graphicsFrom(graphics)->image(), nullptr);
        WYR(deleteGraphics)(main.env(), nullptr, graphics);
    }
}

namespace {

// Scribbles over itself when destroyed, so that an upgrade that went through
// on a dying object would see the mark (and the sanitizers the access).
struct Dying : StateObject {
    ~Dying() override { mark.store(0xDEAD, std::memory_order_relaxed); }
    std::atomic<int> mark{0x1111};
};

}  // namespace

// The upgrade of a weak reference races the last release on another thread:
// it either gets a live object (and then keeps it alive until it lets go) or
// nothing, and never reads the object before it holds a count. The upgrader
// takes and drops holds in a loop, so the main thread's release lands either
// while it holds one (the upgrader's own release then destroys the object)
// or between two, inside an upgrade.
TEST(ImageHold, AnUpgradeRacingTheLastReleaseGetsALiveObjectOrNothing) {
    for (int round = 0; round < 3000; ++round) {
        auto* object = new Dying;
        object->addRef();
        WeakRef<Dying> weak;
        ASSERT_TRUE(weak.assign(object));
        std::atomic<bool> running{false};
        std::thread upgrader([&] {
            running.store(true, std::memory_order_release);
            for (;;) {
                Counted<Dying> held = weak.lock();
                if (!held) return;
                ASSERT_EQ(held->mark.load(std::memory_order_relaxed), 0x1111);
            }
        });
        while (!running.load(std::memory_order_acquire)) {
        }
        for (int spin = 0; spin < round % 97; ++spin) std::atomic_signal_fence(std::memory_order_seq_cst);
        object->release();
        upgrader.join();
        EXPECT_FALSE(weak.lock());
    }
}
