// The image's cached 8-bit clip mask: geometry, content, reuse, invalidation.
#include <gtest/gtest.h>

#include "geometry/GeoFixture.h"
#include "wyr/core/NativeImage.h"

using namespace wyrtest;

namespace {

// Checks the one clip mask an image keeps for all its contexts. The tests set a clip path on a
// context, have the image build the mask from that context's state, then read its box, bytes and
// recorded owner. The last test puts two contexts on one image and follows the owner as they take
// turns, change clips and go away.
wyr::NativeImage* imageOf(Canvas& c) { return wyr::nativeImageFrom(c.image); }

std::uint8_t maskAt(wyr::NativeImage& img, int x, int y) {
    // Takes image coordinates and shifts them by the mask's origin: with the origin at (20, 30),
    // pixel (20, 50) is column 0 of row 20. Nothing is bounds-checked, so the mask must be built
    // and the point inside its box.
    return img.maskRows().row_ptr(y - img.maskY())[x - img.maskX()];
}

JPath square(double x1, double y1, double x2, double y2) {
    JPath p;
    p.move(x1, y1).line(x2, y1).line(x2, y2).line(x1, y2).close();
    return p;
}

}  // namespace

TEST(ClipMask, GeometryFollowsTheClipBox) {
    Canvas c(100, 100);
    JPath p;
    p.move(10.5, 30).line(30.2, 20.25).line(20, 40.9).close();
    setClipPath(c, p);
    wyr::NativeImage& img = *imageOf(c);
    img.clipMask(c.g()->state());
    ASSERT_TRUE(img.hasMask());
    // x runs from 10.5 to 30.2, giving columns 10 to 31: rounded outwards, plus one more column.
    // Rows 20 to 41 follow likewise from 20.25 and 40.9.
    EXPECT_EQ(img.maskRows().width(), 22u);
    EXPECT_EQ(img.maskRows().height(), 22u);
    EXPECT_EQ(img.maskRows().stride(), 22);
    EXPECT_EQ(img.maskX(), 10);
    EXPECT_EQ(img.maskY(), 20);
    EXPECT_EQ(img.maskCapacity(), 22u * 22u);
    EXPECT_EQ(img.maskOwner(), &c.g()->state());
}

TEST(ClipMask, HoldsTheClipPathsCoverage) {
    Canvas c(100, 100);
    setClipPath(c, square(20.5, 30, 60, 70.25));
    wyr::NativeImage& img = *imageOf(c);
    agg::amask_no_clip_gray8& mask = img.clipMask(c.g()->state());
    EXPECT_EQ(maskAt(img, 40, 50), 255);
    EXPECT_EQ(maskAt(img, 20, 50), 128);  // half a pixel column
    EXPECT_EQ(maskAt(img, 40, 70), 64);   // a quarter of a row
    // Still inside the buffer, because the box keeps one column past the path's right edge.
    EXPECT_EQ(maskAt(img, 60, 50), 0);    // the column right of x = 60
    EXPECT_EQ(mask.pixel(40 - img.maskX(), 50 - img.maskY()), 255);

    // A box with a corner at the origin: the path goes in unmoved.
    Canvas d(50, 50);
    setClipPath(d, square(0, 0, 10, 10));
    wyr::NativeImage& di = *imageOf(d);
    di.clipMask(d.g()->state());
    EXPECT_EQ(di.maskX(), 0);
    EXPECT_EQ(maskAt(di, 0, 0), 255);
    EXPECT_EQ(maskAt(di, 9, 9), 255);
    EXPECT_EQ(maskAt(di, 10, 10), 0);

    // Even-odd clip paths leave their holes in the mask.
    Canvas e(50, 50);
    JPath nested = square(5, 5, 45, 45);
    JPath inner = square(15, 15, 35, 35);
    nested.types.insert(nested.types.end(), inner.types.begin(), inner.types.end());
    nested.coords.insert(nested.coords.end(), inner.coords.begin(), inner.coords.end());
    // Both squares turn the same way, so a non-zero fill would cover the centre too; only even-odd
    // leaves it empty.
    setClipPath(e, nested, false);
    wyr::NativeImage& ei = *imageOf(e);
    ei.clipMask(e.g()->state());
    EXPECT_EQ(maskAt(ei, 25, 25), 0);
    EXPECT_EQ(maskAt(ei, 10, 25), 255);
}

TEST(ClipMask, ReusedForOneStateRebuiltOnSwitch) {
    Canvas c(100, 100);
    const jint other = WYR(createGraphics)(c.env(), nullptr, c.image);
    wyr::Graphics& a = *c.g();
    wyr::Graphics& b = *wyr::graphicsFrom(other);
    setClipPath(c, square(10, 10, 50, 50));
    JPath big = square(0, 0, 80, 80);
    wyr::PathSource bigSource = big.source();
    b.setClipPath(bigSource, true);

    wyr::NativeImage& img = *imageOf(c);
    img.clipMask(a.state());
    // Marks the cached bytes: a 7 that survives the next clipMask call proves reuse, while a
    // rebuild writes 255 again.
    auto poke = [&](std::uint8_t v) { const_cast<std::uint8_t*>(img.maskRows().row_ptr(0))[0] = v; };
    auto first = [&] { return img.maskRows().row_ptr(0)[0]; };
    ASSERT_EQ(first(), 255);
    poke(7);
    img.clipMask(a.state());
    EXPECT_EQ(first(), 7) << "the same state reuses the mask";

    img.clipMask(b.state());
    EXPECT_EQ(img.maskOwner(), &b.state());
    EXPECT_EQ(img.maskRows().width(), 81u);
    EXPECT_EQ(img.maskCapacity(), 81u * 81u);
    img.clipMask(a.state());
    EXPECT_EQ(first(), 255) << "switching back rebuilds";
    // The mask for a needs only 41 by 41 bytes again, yet the 6561 allocated for b stay.
    EXPECT_EQ(img.maskCapacity(), 81u * 81u) << "the buffer keeps its largest size";

    // A rectangle clip leaves the cache alone; a new clip path invalidates it.
    a.setClipRect(0, 0, 10, 10);
    EXPECT_EQ(img.maskOwner(), &a.state());
    setClipPath(c, square(10, 10, 50, 50));
    // The new path equals the old one, yet the owner is still dropped: setting a path invalidates
    // without comparing.
    EXPECT_EQ(img.maskOwner(), nullptr);

    // Deleting the owning Graphics clears the owner.
    img.clipMask(b.state());
    // The mask must belong to b here, or the deletion below would prove nothing.
    EXPECT_EQ(img.maskOwner(), &b.state());
    WYR(deleteGraphics)(c.env(), nullptr, other);
    EXPECT_EQ(img.maskOwner(), nullptr);
}
