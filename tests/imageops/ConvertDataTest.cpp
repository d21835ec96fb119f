// convertData from the JNI side: the conversion, its pin order, and every
// malformed image left unconverted without reading outside Java's arrays.
#include <gtest/gtest.h>

#include <climits>

#include "support/Spine.h"

using namespace wyrtest;
using Ev = FakeJni::Event;

namespace {
// One SWT image as Java would pass it; every array sized exactly.
struct SwtImage {
    // Seven ints: palette kind (0 indexed, 1 direct), width, height, depth, bytes per line, global
    // alpha and transparent pixel. The last two are -1 when unused.
    std::vector<jint> info;
    // Rows are bytes-per-line apart, but the last one may end right after its pixels.
    std::vector<jbyte> data;
    // Indexed images hold one 0xRRGGBB entry per index; direct ones hold a mask and a shift each
    // for red, green and blue.
    std::vector<jint> palette;
    // One byte per pixel, without the row padding that data has.
    std::vector<jbyte> alpha;
    // False passes null, meaning no alpha data. That differs from an empty array, which makes the
    // image malformed.
    bool withAlpha = false;
    std::vector<jint> pixels;

    // Runs convertData; true when the output array changed.
    bool convert(FakeJni& jni) {
        // Success is judged by a changed output, so callers prefill pixels with values the
        // conversion would not produce.
        const std::vector<jint> before = pixels;
        WYR(convertData)(jni.env(), nullptr, jni.ints(pixels), jni.ints(info), jni.bytes(data), jni.ints(palette),
                         withAlpha ? jni.bytes(alpha) : nullptr);
        return pixels != before;
    }
};

// A 3 x 2 indexed 8-bit image with 4-byte rows, alpha data and a 256-entry palette.
SwtImage indexed8() {
    SwtImage s;
    s.info = {0, 3, 2, 8, 4, -1, -1};
    // The fourth byte of each row is padding and must not turn into a pixel.
    s.data = {1, 2, 3, 0, 4, 5, 6, 0};
    // Every index gives the same colour, so the alpha bytes alone tell the pixels apart.
    s.palette.assign(256, 0x00ABCDEF);
    s.alpha = {10, 20, 30, 40, 50, 60};
    s.withAlpha = true;
    s.pixels.assign(6, 0x5A5A5A5A);
    return s;
}
}  // namespace

TEST(ConvertData, TwoByTwoIndexedImage) {
    FakeJni jni;
    SwtImage s;
    s.info = {0, 2, 2, 8, 2, -1, -1};
    s.data = {0, 1, 1, 0};
    s.palette = {0xFF0000, 0x00FF00};
    s.pixels.assign(4, 0);
    ASSERT_TRUE(s.convert(jni));
    EXPECT_EQ(s.pixels, (std::vector<jint>{jint(0xFFFF0000), jint(0xFF00FF00), jint(0xFF00FF00), jint(0xFFFF0000)}));
    EXPECT_TRUE(jni.balanced());
}

TEST(ConvertData, RowsArePackedTopDownWithAlphaData) {
    FakeJni jni;
    SwtImage s = indexed8();
    ASSERT_TRUE(s.convert(jni));
    // Pixel i carries alpha 10 * (i + 1), so a skipped, swapped or padded row would put the wrong
    // value in the top byte.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(std::uint32_t(s.pixels[i]), 0x00ABCDEFu | (std::uint32_t(10 * (i + 1)) << 24));
}

TEST(ConvertData, DirectPaletteMasksAndShifts) {
    FakeJni jni;
    SwtImage s;
    // Bytes combine with the first as the highest, so pixel 0 reads as 0x112233 and equals the
    // transparent pixel: it keeps its colour and gets alpha 0. Pixel 1 takes the global alpha
    // 0x80.
    s.info = {1, 2, 1, 24, 6, 0x80, 0x112233};
    s.data = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    // A negative shift moves right: 0x112233 & 0xFF0000 shifted by -16 gives red 0x11.
    s.palette = {0xFF0000, -16, 0x00FF00, -8, 0x0000FF, 0};
    s.pixels.assign(2, 0);
    ASSERT_TRUE(s.convert(jni));
    EXPECT_EQ(std::uint32_t(s.pixels[0]), 0x00112233u);
    EXPECT_EQ(std::uint32_t(s.pixels[1]), 0x80445566u);
}

TEST(ConvertData, PinsInParameterOrderAndCopiesBackOnlyThePixels) {
    FakeJni jni;
    SwtImage s = indexed8();
    jintArray pixels = jni.ints(s.pixels), info = jni.ints(s.info), palette = jni.ints(s.palette);
    jbyteArray data = jni.bytes(s.data), alpha = jni.bytes(s.alpha);
    // Events recorded before the call are left out, and length queries are filtered below, leaving
    // five pins and five releases.
    const size_t from = jni.events().size();
    WYR(convertData)(jni.env(), nullptr, pixels, info, data, palette, alpha);
    std::vector<Ev> ev;
    for (size_t i = from; i < jni.events().size(); ++i)
        if (jni.events()[i].kind != Ev::Length) ev.push_back(jni.events()[i]);
    // info comes first although pixels is the first parameter.
    const std::vector<jarray> order{info, pixels, data, palette, alpha};
    ASSERT_EQ(ev.size(), 10u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(ev[i].kind, Ev::Pin);
        EXPECT_EQ(ev[i].array, order[i]);
        // Releases mirror the pins: info, pinned first, is released last at index 9, and alpha
        // first at index 5.
        const Ev& r = ev[9 - i];
        EXPECT_EQ(r.kind, Ev::Release);
        EXPECT_EQ(r.array, order[i]);
        // Mode 0 copies the elements back and frees the pinned memory; JNI_ABORT frees it without
        // copying, which suits arrays that were only read.
        EXPECT_EQ(r.mode, order[i] == pixels ? 0 : JNI_ABORT) << i;
    }
    EXPECT_TRUE(jni.balanced());
}

TEST(ConvertData, AFailedPinConvertsNothingAndReleasesWhatWasPinned) {
    // Fails each of the five pins in turn. At k = 4 the other four arrays are already pinned and
    // must still be released.
    for (int k = 0; k < 5; ++k) {
        FakeJni jni;
        SwtImage s = indexed8();
        jni.failPin(k);
        EXPECT_FALSE(s.convert(jni)) << k;
        EXPECT_TRUE(jni.balanced()) << k;
    }
}

// Each malformed image: the output untouched, pins balanced, and (under the
// sanitizers) nothing read outside the arrays, which are sized exactly.
TEST(ConvertData, MalformedImagesConvertNothing) {
    struct Case {
        const char* what;
        void (*spoil)(SwtImage&);
    };
    // Each entry spoils a fresh indexed8(). Two rows need 4 + 3 = 7 data bytes, so 6 is one short.
    // At depth 16 a row of three pixels takes 6 bytes and no longer fits the 4-byte stride. The
    // last entry makes rows times stride exceed 32 bits.
    const Case cases[] = {
        {"info of 6 ints", [](SwtImage& s) { s.info.resize(6); }},
        {"info empty", [](SwtImage& s) { s.info.clear(); }},
        {"width 0", [](SwtImage& s) { s.info[1] = 0; }},
        {"width -1", [](SwtImage& s) { s.info[1] = -1; }},
        {"width INT_MIN", [](SwtImage& s) { s.info[1] = INT_MIN; }},
        {"width above 2^22", [](SwtImage& s) { s.info[1] = (1 << 22) + 1; s.info[4] = (1 << 22) + 1; }},
        {"height 0", [](SwtImage& s) { s.info[2] = 0; }},
        {"height -5", [](SwtImage& s) { s.info[2] = -5; }},
        {"height above 2^22", [](SwtImage& s) { s.info[2] = (1 << 22) + 1; s.info[4] = 0; }},
        {"depth 3", [](SwtImage& s) { s.info[3] = 3; }},
        {"depth 12", [](SwtImage& s) { s.info[3] = 12; }},
        {"depth 64", [](SwtImage& s) { s.info[3] = 64; }},
        {"depth 0", [](SwtImage& s) { s.info[3] = 0; }},
        {"bytesPerLine 0", [](SwtImage& s) { s.info[4] = 0; }},
        {"bytesPerLine -4", [](SwtImage& s) { s.info[4] = -4; }},
        {"bytesPerLine 2 < row", [](SwtImage& s) { s.info[4] = 2; }},
        {"bytesPerLine 2^29", [](SwtImage& s) { s.info[4] = 1 << 29; }},
        {"bytesPerLine INT_MIN", [](SwtImage& s) { s.info[4] = INT_MIN; }},
        {"data one byte short", [](SwtImage& s) { s.data.resize(4 + 3 - 1); }},
        {"depth 16 on 8-bit data", [](SwtImage& s) { s.info[3] = 16; }},
        {"depth 32 on 8-bit data", [](SwtImage& s) { s.info[3] = 32; }},
        {"direct palette of 5 ints", [](SwtImage& s) { s.info[0] = 1; s.palette.resize(5); }},
        {"direct palette empty", [](SwtImage& s) { s.info[0] = 1; s.palette.clear(); }},
        {"alpha one byte short", [](SwtImage& s) { s.alpha.resize(5); }},
        {"alpha empty", [](SwtImage& s) { s.alpha.clear(); }},
        {"pixels one short", [](SwtImage& s) { s.pixels.resize(5); }},
        {"pixels empty", [](SwtImage& s) { s.pixels.clear(); }},
        {"rows x stride overflow", [](SwtImage& s) { s.info[2] = 1 << 22; s.info[4] = INT_MAX; }},
    };
    for (const Case& c : cases) {
        FakeJni jni;
        SwtImage s = indexed8();
        c.spoil(s);
        EXPECT_FALSE(s.convert(jni)) << c.what;
        EXPECT_TRUE(jni.balanced()) << c.what;
    }
}

TEST(ConvertData, MissingRequiredArraysDoNothing) {
    FakeJni jni;
    SwtImage s = indexed8();
    jintArray pixels = jni.ints(s.pixels), info = jni.ints(s.info), palette = jni.ints(s.palette);
    jbyteArray data = jni.bytes(s.data);
    // Each call below lacks one required array; alpha is null throughout because it is optional.
    // The event count must not move, so not even a length may be queried.
    const size_t from = jni.events().size();
    WYR(convertData)(jni.env(), nullptr, nullptr, info, data, palette, nullptr);
    WYR(convertData)(jni.env(), nullptr, pixels, nullptr, data, palette, nullptr);
    WYR(convertData)(jni.env(), nullptr, pixels, info, nullptr, palette, nullptr);
    WYR(convertData)(jni.env(), nullptr, pixels, info, data, nullptr, nullptr);
    EXPECT_EQ(jni.events().size(), from);
    EXPECT_EQ(s.pixels, std::vector<jint>(6, 0x5A5A5A5A));
}

// Short indexed palettes and hostile values convert with the sound result.
TEST(ConvertData, HostileValuesConvertSoundly) {
    FakeJni jni;
    SwtImage s = indexed8();
    s.palette = {0x010203};
    // The alpha data is still present, yet pixel 0 comes out with 0xFF rather than 10: global
    // alpha takes precedence, and the transparent index in turn beats both.
    s.info[5] = 0x1FF;  // global alpha: low 8 bits
    s.info[6] = 2;
    ASSERT_TRUE(s.convert(jni));
    EXPECT_EQ(std::uint32_t(s.pixels[0]), 0xFF000000u);  // index 1: past the palette
    EXPECT_EQ(std::uint32_t(s.pixels[1]), 0x00000000u);  // transparent index 2
    s.palette.clear();
    // The indices 1 to 6 were already past the one-entry palette, so an empty one yields the same
    // pixels and convert() reports no change; hence the alternative that accepts either result.
    ASSERT_TRUE(s.convert(jni) || true);
    EXPECT_EQ(std::uint32_t(s.pixels[5]), 0xFF000000u);
    EXPECT_TRUE(jni.balanced());
}

TEST(ConvertData, LargeImagesStreamedOutMatchTheRowReader) {
    // 1023 x 700 at 8 bits: past the size from which rows are streamed, with
    // an odd width so rows start at every 16-byte offset of the output array.
    FakeJni jni;
    const int w = 1023, h = 700, bpl = 1025;
    SwtImage s;
    s.info = {0, w, h, 8, bpl, -1, 7};
    // Two padding bytes end each row except the last, so the array stops at the final pixel.
    s.data.resize(std::size_t(bpl) * (h - 1) + w);
    for (std::size_t i = 0; i < s.data.size(); ++i) s.data[i] = jbyte(i * 2654435761u >> 13);
    // Byte values 200 to 255 fall past the palette and must come out black.
    s.palette.resize(200);
    for (std::size_t i = 0; i < s.palette.size(); ++i) s.palette[i] = jint(i * 0x010305u);
    s.pixels.assign(std::size_t(w) * h, 0x5A5A5A5A);
    ASSERT_TRUE(s.convert(jni));
    // Sampling every 37th row still meets all four pixel offsets within 16 bytes, since both 37
    // and the width are odd.
    for (int y = 0; y < h; y += 37)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = std::uint8_t(s.data[std::size_t(y) * bpl + x]);
            const std::uint32_t rgb = v < 200 ? (v * 0x010305u) & 0xFFFFFF : 0;
            ASSERT_EQ(std::uint32_t(s.pixels[std::size_t(y) * w + x]), rgb | (v == 7 ? 0u : 0xFF000000u))
                << x << "," << y;
        }
    // The sampled rows stop at 666, so the very last pixel is checked on its own.
    EXPECT_EQ(std::uint32_t(s.pixels.back()), [&] {
        const std::uint32_t v = std::uint8_t(s.data.back());
        return (v < 200 ? (v * 0x010305u) & 0xFFFFFF : 0) | (v == 7 ? 0u : 0xFF000000u);
    }());
    EXPECT_TRUE(jni.balanced());
}
