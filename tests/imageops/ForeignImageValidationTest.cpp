// describeForeignImage: what a drawing entry point may hand to the readers.
#include <gtest/gtest.h>

#include <climits>

#include "wyr/imageops/ImageDescriptor.h"

using namespace wyr;

namespace {
struct Awt {
    std::int32_t info[7];
    std::int64_t dataBytes;
};

// Turns one case into a yes or no. The lengths are only claimed: the palette always has 256
// entries and the data a single byte behind them, so a test can state sizes it never allocates.
bool accepts(const std::int32_t* info, std::int64_t infoLength, std::int64_t dataBytes, bool swt,
             std::int64_t paletteLength = 256, bool alpha = false, std::int64_t alphaLength = 0) {
    static const std::int32_t palette[256] = {};
    static const std::uint8_t bytes[1] = {};
    ForeignImageArrays a;
    a.info = info;
    a.infoLength = infoLength;
    a.data = bytes;  // never read: the descriptor is only filled
    a.dataBytes = dataBytes;
    // A negative length stands for a null palette, while 0 keeps a valid pointer with no entries;
    // the two are judged differently for indexed images.
    a.palette = paletteLength >= 0 ? palette : nullptr;
    a.paletteLength = paletteLength < 0 ? 0 : paletteLength;
    a.alphaData = alpha ? bytes : nullptr;
    a.alphaDataLength = alphaLength;
    ImageDescriptor d;
    return describeForeignImage(d, a, nullptr, swt);
}
}  // namespace

// Data length is counted in bytes: byte[] 1, int[] 4, short[] 2 per element.
TEST(ForeignImageValidation, AwtDataMustHoldEveryRowOfItsKind) {
    // Indexed by kind; entry 0 is a filler because kinds start at 1.
    const int bytesPerPixel[10] = {0, 4, 4, 4, 4, 3, 4, 4, 2, 2};
    for (int kind = 1; kind <= 9; ++kind) {
        const int bpp = bytesPerPixel[kind];
        const std::int32_t width = 5, height = 3, bpl = width * bpp + 3;
        const std::int32_t info[7] = {0, width, height, 32, bpl, 0, kind};
        // The last row needs only its pixels, not its padding. Kind 5 has 3 bytes per pixel, so
        // bpl is 18 and need is 2 * 18 + 15 = 51, not 54.
        const std::int64_t need = std::int64_t(height - 1) * bpl + width * bpp;
        EXPECT_TRUE(accepts(info, 7, need, false)) << kind;
        EXPECT_FALSE(accepts(info, 7, need - 1, false)) << kind;
        // The stride is one byte short of a row, with ample data so that only the stride can cause
        // the refusal.
        const std::int32_t tight[7] = {0, width, height, 32, width * bpp - 1, 0, kind};
        EXPECT_FALSE(accepts(tight, 7, 1 << 20, false)) << kind;
        // Six entries leave out info[6], which holds the kind.
        EXPECT_FALSE(accepts(info, 6, need, false)) << kind;
    }
}

TEST(ForeignImageValidation, AwtKindsOutsideOneToNineAreRefused) {
    for (int kind : {0, 10, 11, 12, 13, 14, 15, -1, INT_MIN, INT_MAX}) {
        // A 2 x 2 image with stride 8 fits even 4 bytes per pixel, which leaves the kind as the
        // reason to refuse.
        const std::int32_t info[7] = {0, 2, 2, 32, 8, 0, kind};
        EXPECT_FALSE(accepts(info, 7, 1 << 20, false)) << kind;
    }
}

TEST(ForeignImageValidation, SizesAndStridesAreCheckedInSixtyFourBits) {
    struct {
        std::int32_t w, h, bpl;
        std::int64_t bytes;
        bool ok;
    } cases[] = {
        {1 << 22, 1, 4 << 22, 4LL << 22, true},
        {(1 << 22) + 1, 1, INT_MAX, INT_MAX, false},
        {1, (1 << 22) + 1, 4, 4LL << 23, false},
        {1 << 22, 1 << 22, INT_MAX, INT_MAX, false},  // rows x stride pass 2^31
        {1000, 2, 4000, 8000, true},
        {1000, 2, 4000, 7999, false},
        {1, 1, INT_MIN, 1 << 20, false},
    };
    for (auto c : cases) {
        // Kind 2 takes 4 bytes per pixel, so 1000 x 2 at stride 4000 needs exactly 8000 bytes.
        const std::int32_t info[7] = {0, c.w, c.h, 32, c.bpl, 0, 2};
        EXPECT_EQ(accepts(info, 7, c.bytes, false), c.ok) << c.w << " x " << c.h << " / " << c.bpl;
    }
}

TEST(ForeignImageValidation, SwtPaletteAndAlphaMustCoverTheImage) {
    const std::int32_t indexed[7] = {0, 4, 2, 8, 4, -1, -1};
    const std::int32_t direct[7] = {1, 4, 2, 8, 4, -1, -1};
    EXPECT_TRUE(accepts(indexed, 7, 8, true, 0));   // an empty indexed palette: every pixel black
    EXPECT_FALSE(accepts(indexed, 7, 8, true, -1));  // no palette at all
    EXPECT_TRUE(accepts(direct, 7, 8, true, 6));
    EXPECT_FALSE(accepts(direct, 7, 8, true, 5));
    // Alpha takes one byte per pixel: 4 x 2 needs 8.
    EXPECT_TRUE(accepts(indexed, 7, 8, true, 256, true, 8));
    EXPECT_FALSE(accepts(indexed, 7, 8, true, 256, true, 7));
    EXPECT_FALSE(accepts(indexed, 7, 7, true));
    // ceil(width x depth / 8) bytes per row: 9 pixels of 1 bit need 2 bytes.
    const std::int32_t oneBit[7] = {0, 9, 2, 1, 2, -1, -1};
    EXPECT_TRUE(accepts(oneBit, 7, 4, true));
    EXPECT_FALSE(accepts(oneBit, 7, 3, true));
    // Stride 1 cannot hold the 2-byte row, however much data follows.
    const std::int32_t oneBitTight[7] = {0, 9, 2, 1, 1, -1, -1};
    EXPECT_FALSE(accepts(oneBitTight, 7, 100, true));
}
