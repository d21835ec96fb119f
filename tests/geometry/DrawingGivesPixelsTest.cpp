// A drawing call on a live graphics context with a non-empty clip gives the
// buffer its pixel memory, whatever it then draws: the next blit shows the
// clear colour, never nothing.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "geometry/GeoFixture.h"
#include "platform/MemoryDeviceContext.h"

using namespace wyrtest;

namespace {

constexpr jint kClear = static_cast<jint>(0xFF2040A0u);
// Differs from both the clear colour and zero, so a blit that writes nothing can be told from one
// that copies cleared pixels.
constexpr std::uint32_t kUntouched = 0x00123456u;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// What a blit of the whole canvas leaves in a device context filled with kUntouched.
std::uint32_t blitCentre(Canvas& c, int w, int h) {
    const std::int32_t hdc = platform::createMemoryDC(w, h);
    platform::MemoryDeviceContext& dc = *platform::memoryDCFrom(hdc);
    dc.fill(kUntouched);
    WYR(SetDIBitsToDevice)(c.env(), nullptr, hdc, c.image, 0, 0, w, h, 0, 0);
    // The value is read before the device context is deleted. For a 16 x 12 canvas the index is 6
    // * 16 + 8 = 104.
    const std::uint32_t v = dc.pixels()[(h / 2) * w + w / 2];
    platform::deleteMemoryDC(hdc);
    return v;
}

}  // namespace

// Each case makes a call that leaves no mark, for a different reason: the pen, the transform, the
// position or the points. The pixel memory has to appear all the same.
TEST(DrawingGivesPixels, CallsThatDrawNothingStillLeaveTheClearColourToBlit) {
    struct Case {
        const char* what;
        std::function<void(Canvas&)> draw;
    } cases[] = {
        {"zero-width pen",
         [](Canvas& c) {
             WYR(setStroke)(c.env(), nullptr, c.graphics, 0, 0, 0, 10, nullptr, 0);
             WYR(drawLine)(c.env(), nullptr, c.graphics, 2, 2, 20, 20);
         }},
        {"non-finite transform, fill",
         [](Canvas& c) {
             setTransform(c, {kNaN, 0, 0, 1, 0, 0});
             WYR(fillRect)(c.env(), nullptr, c.graphics, 0, 0, 8, 8);
         }},
        {"infinite transform, stroke",
         [](Canvas& c) {
             setTransform(c, {1, 0, 0, 1, kInf, 0});
             WYR(drawRect)(c.env(), nullptr, c.graphics, 0, 0, 8, 8);
         }},
        {"singular transform",
         [](Canvas& c) {
             setTransform(c, {0, 0, 0, 0, 0, 0});
             WYR(fillOval)(c.env(), nullptr, c.graphics, 0, 0, 8, 8);
         }},
        {"line outside the image", [](Canvas& c) { WYR(drawLine)(c.env(), nullptr, c.graphics, -50, -50, -40, -60); }},
        {"path of non-finite points",
         [](Canvas& c) {
             JPath p;
             p.move(1, 1).line(kNaN, 5).line(5, kInf).close();
             drawPath(c, p, true, 1);
         }},
    };
    for (const auto& k : cases) {
        // A fresh canvas for each case, since pixel memory given by one case would hide a failure
        // in the next. The assertion that follows confirms that creating the canvas allocates
        // none.
        Canvas c(16, 12, kClear);
        ASSERT_FALSE(c.data()->hasPixels()) << k.what;
        k.draw(c);
        EXPECT_TRUE(c.data()->hasPixels()) << k.what;
        // The clear colour without its alpha byte. A mark left by the draw at the centre would
        // show here too.
        EXPECT_EQ(blitCentre(c, 16, 12), 0x2040A0u) << k.what;
        EXPECT_TRUE(c.jni.balanced()) << k.what;
    }
}

TEST(DrawingGivesPixels, AnEmptyClipOrAGoneImageGivesNone) {
    Canvas c(16, 12, kClear);
    // Both x values are 5, so the box has height but no width and counts as empty.
    std::vector<double> box{5, 5, 5, 9};
    WYR(setClip)(c.env(), nullptr, c.graphics, 4, nullptr, c.jni.doubles(box), JNI_TRUE);
    WYR(fillRect)(c.env(), nullptr, c.graphics, 0, 0, 16, 12);
    EXPECT_FALSE(c.data()->hasPixels());
    // A buffer without pixel memory blits nothing, not even its clear colour.
    EXPECT_EQ(blitCentre(c, 16, 12), kUntouched);

    Canvas d(16, 12, kClear);
    wyr::DataBuffer* held = d.data();
    // The extra reference keeps the buffer alive once the image is deleted, so hasPixels can still
    // be asked. It is given back at the end of the test.
    held->addRef();
    WYR(deleteNativeImage)(d.env(), nullptr, d.image);
    // The graphics is still there but its image is gone; the call must return without giving the
    // held buffer any memory.
    WYR(fillRect)(d.env(), nullptr, d.graphics, 0, 0, 16, 12);
    EXPECT_FALSE(held->hasPixels());
    held->release();
}
