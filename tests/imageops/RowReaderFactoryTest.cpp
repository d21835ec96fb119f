// The factory picks one reader per layout and none for layouts without one;
// every reader's row is 4 x width bytes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <typeinfo>

#include "imageops/ReaderFixture.h"
#include "wyr/imageops/AwtRowReaders.h"
#include "wyr/imageops/NativeRowReader.h"
#include "wyr/imageops/SwtRowReaders.h"

using namespace wyr;
using namespace wyrtest;

namespace {
// Builds a reader from the layout fields alone, with no pixel data or palette set. That is enough
// to look at its type or call prepare, but such a reader must not be asked to convert a row. Depth
// and direct are passed only with kind 0.
std::unique_ptr<RowReader> make(int kind, int depth = 0, bool direct = false) {
    ImageDescriptor d;
    d.kind = kind;
    d.depth = depth;
    d.isDirect = direct;
    d.width = 4;
    d.height = 1;
    return std::unique_ptr<RowReader>(createRowReader(d));
}
// Compares the exact dynamic type, so a reader derived from T does not count as T, as it would
// with dynamic_cast. A null reader gives false before it is dereferenced.
template <class T>
bool is(const std::unique_ptr<RowReader>& r) {
    return r && typeid(*r) == typeid(T);
}
}  // namespace

TEST(RowReaderFactory, EachKindGetsItsReader) {
    EXPECT_TRUE(is<IntRgbReader>(make(1)));
    EXPECT_TRUE(is<IntArgbReader>(make(2)));
    EXPECT_TRUE(is<IntArgbReader>(make(3)));
    EXPECT_TRUE(is<IntBgrReader>(make(4)));
    EXPECT_TRUE(is<ThreeByteBgrReader>(make(5)));
    EXPECT_TRUE(is<FourByteAbgrReader>(make(6)));
    EXPECT_TRUE(is<FourByteAbgrReader>(make(7)));
    EXPECT_TRUE(is<Ushort565Reader>(make(8)));
    EXPECT_TRUE(is<Ushort555Reader>(make(9)));
    EXPECT_TRUE(is<NativeRowReader>(make(14)));
}

TEST(RowReaderFactory, EachSwtDepthGetsItsPairMember) {
    EXPECT_TRUE(is<SwtDirect24Reader>(make(0, 24, true)));
    EXPECT_TRUE(is<SwtIndexed24Reader>(make(0, 24, false)));
    EXPECT_TRUE(is<SwtDirect16Reader>(make(0, 16, true)));
    EXPECT_TRUE(is<SwtIndexed16Reader>(make(0, 16, false)));
    EXPECT_TRUE(is<SwtDirect8Reader>(make(0, 8, true)));
    EXPECT_TRUE(is<SwtIndexed8Reader>(make(0, 8, false)));
    // Depth 32 shares the packed pair with the depths below one byte, while 8, 16 and 24 have
    // pairs of their own.
    for (int depth : {1, 2, 4, 32}) {
        EXPECT_TRUE(is<SwtDirectPackedReader>(make(0, depth, true))) << depth;
        EXPECT_TRUE(is<SwtIndexedPackedReader>(make(0, depth, false))) << depth;
    }
}

TEST(RowReaderFactory, LayoutsWithoutReaderGetNone) {
    // Covers the gap between 9 and 14, both neighbours of the valid range and the extremes of int.
    for (int kind : {-1, 10, 11, 12, 13, 15, 100, INT_MIN, INT_MAX}) EXPECT_EQ(make(kind), nullptr) << kind;
    for (int depth : {0, 3, 5, 12, 64, -8, INT_MIN})
        for (bool direct : {false, true}) EXPECT_EQ(make(0, depth, direct), nullptr) << depth;
}

TEST(RowReaderFactory, OnlyInPlaceKindsSkipConversionAndOnlyAtFullOpacity) {
    const float nan = std::nanf("");
    // A false result from prepare means that the rows can be used where they are. The values fit a
    // test of the form opacity < 1, which is false for 1, for 2 and for NaN; a rewrite as
    // !(opacity >= 1) would change the NaN case.
    for (int kind : {2, 3, 14}) {
        auto r = make(kind);
        EXPECT_FALSE(r->prepare(1.0f)) << kind;
        EXPECT_FALSE(r->prepare(2.0f)) << kind;
        EXPECT_FALSE(r->prepare(nan)) << kind;
        EXPECT_TRUE(r->prepare(0.999f)) << kind;
        EXPECT_TRUE(r->prepare(0.0f)) << kind;
    }
    for (int kind : {1, 4, 5, 6, 7, 8, 9}) {
        EXPECT_TRUE(make(kind)->prepare(1.0f)) << kind;
        EXPECT_TRUE(make(kind)->prepare(nan)) << kind;
    }
    // The expression depth & 8 is nonzero for 8 and 24 only, so those two depths get direct
    // readers and the rest indexed ones.
    for (int depth : {1, 2, 4, 8, 16, 24, 32}) EXPECT_TRUE(make(0, depth, depth & 8)->prepare(1.0f)) << depth;
}

// A row is 4 x width bytes: never sized from bytesPerLine, which may be too
// small for the row (bytes-per-line 10, width 100) or wrap (2^29 x 8).
TEST(RowReaderFactory, RowBytesAreFourPerPixelWhateverBytesPerLineSays) {
    struct {
        // For depth 8, width 100 and 10 bytes per line the answer must be 400; a size taken from
        // the line length would hold only 10 pixels. One byte of data is enough, since no row is
        // converted.
        int depth, width, bytesPerLine;
    } cases[] = {{1, 10, 4}, {8, 100, 10}, {8, 100, 1 << 29}, {32, 7, 28}, {4, 3, INT_MAX}};
    for (auto c : cases) {
        ImageDescriptor d;
        std::vector<std::uint8_t> data(1);
        std::vector<std::int32_t> palette(6);
        swt(d, c.depth, false, c.width, 1, c.bytesPerLine, data, palette);
        std::unique_ptr<RowReader> r(createRowReader(d));
        EXPECT_EQ(r->rowBytes(d), 4u * std::size_t(c.width)) << c.depth << " " << c.bytesPerLine;
    }
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 14}) {
        ImageDescriptor d;
        d.kind = kind;
        d.width = 1000;
        d.bytesPerLine = 3;
        std::unique_ptr<RowReader> r(createRowReader(d));
        EXPECT_EQ(r->rowBytes(d), 4000u) << kind;
    }
}

TEST(RowReaderFactory, RowsOutsideTheImageReadTransparentBlack) {
    std::vector<std::uint32_t> px{0xFF102030, 0xFF405060};
    ImageDescriptor d;
    awt(d, 2, 2, 1, 8, px.data());
    std::unique_ptr<RowReader> r(createRowReader(d));
    std::uint32_t out[2] = {1, 1};
    // The image has one row, so 1 is the first row past the end. At 8 bytes per line the extreme
    // values would overflow a 32-bit row offset, so the range has to be checked before any address
    // is formed.
    for (int y : {-1, 1, INT_MIN, INT_MAX}) {
        // Refilled with a nonzero value each time, so that zeros prove the row was written and not
        // just left alone.
        out[0] = out[1] = 1;
        r->convertRow(y, reinterpret_cast<std::uint8_t*>(out), d);
        EXPECT_EQ(out[0], 0u);
        EXPECT_EQ(out[1], 0u);
    }
}

TEST(ImageDescriptorLifetime, NewDescriptorHasIdentityAndReleasesOnlyItsOwner) {
    ImageDescriptor d;
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.transform[i], identity[i]);
    EXPECT_EQ(d.data, nullptr);
    EXPECT_EQ(d.alphaData, nullptr);
    EXPECT_EQ(d.palette, nullptr);
    EXPECT_FALSE(d.owner);

    DataBuffer* buffer = new DataBuffer(2, 2);
    buffer->addRef();
    auto* image = new DataBufferImage(buffer);
    image->addRef();
    {
        ImageDescriptor owned;
        // This reference is the one the descriptor takes over: out() stores the pointer without
        // adding to the count, which is why 2 is expected and not 3. When the descriptor goes out
        // of scope its owner gives that reference back, leaving the one taken above.
        image->addRef();
        owned.owner.out() = image;
        EXPECT_EQ(image->refCount(), 2);
    }
    EXPECT_EQ(image->refCount(), 1);
    image->release();
    buffer->release();
}

TEST(ImageDescriptorLifetime, DescribeImageDataCopiesInfoMasksAndTransform) {
    std::vector<std::int32_t> palette{0xFF0000, -16, 0xFF00, -8, 0xFF, 0};
    std::vector<std::uint8_t> data(3);
    ImageDescriptor d;
    // The palette has to be set before the call, because for a direct image the masks and shifts
    // are read from it as three mask and shift pairs.
    d.palette = palette.data();
    // In order: direct flag, width, height, depth, bytes per line, alpha mode, transparent pixel.
    const std::int32_t info[7] = {1, 5, 6, 24, 15, 77, 9};
    const double m[6] = {2, 0.5, -0.5, 3, 10, 20};
    describeImageData(d, info, m, true);
    EXPECT_EQ(d.kind, 0);
    EXPECT_TRUE(d.isDirect);
    EXPECT_EQ(d.width, 5);
    EXPECT_EQ(d.height, 6);
    EXPECT_EQ(d.depth, 24);
    EXPECT_EQ(d.bytesPerLine, 15);
    EXPECT_EQ(d.alphaMode, 77);
    EXPECT_EQ(d.transparentPixel, 9);
    EXPECT_EQ(d.redMask, 0xFF0000);
    EXPECT_EQ(d.redShift, -16);
    EXPECT_EQ(d.greenMask, 0xFF00);
    EXPECT_EQ(d.greenShift, -8);
    EXPECT_EQ(d.blueMask, 0xFF);
    EXPECT_EQ(d.blueShift, 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.transform[i], m[i]);

    ImageDescriptor a;
    // With the last argument false, the first entry is a type and not a direct flag, and the kind
    // is one more than it: 2 becomes 3. The null transform leaves the identity in place.
    const std::int32_t awtInfo[7] = {2, 5, 6, 32, 20, 1, 3};
    describeImageData(a, awtInfo, nullptr, false);
    EXPECT_EQ(a.kind, 3);
    EXPECT_FALSE(a.isDirect);
    EXPECT_EQ(a.alphaMode, 1);
    EXPECT_EQ(a.transform[0], 1.0);
    EXPECT_EQ(a.transform[4], 0.0);
}
