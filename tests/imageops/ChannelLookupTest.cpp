// Channel tables, the sRGB conversions and the alpha filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "imageops/RegionFixture.h"
#include "wyr/core/LookupTables.h"

using namespace wyr;
using namespace wyrtest;

namespace {

// Arguments run from the lowest byte up, so blue comes first and alpha last: px(10, 20, 30, 255)
// is 0xFF1E140A. Nothing is masked, so an argument above 255 would spill into the next channel.
std::uint32_t px(unsigned b, unsigned g, unsigned r, unsigned a) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Fills a table by calling f for each index. jbyte is signed, so an entry of 255 is held as -1 and
// becomes 255 again when read as an unsigned byte. An n below 256 makes a table that is too short.
struct Lut {
    std::vector<jbyte> v;
    explicit Lut(int (*f)(int), int n = 256) : v(n) {
        for (int i = 0; i < n; ++i) v[i] = jbyte(f(i));
    }
};

// A one-row buffer holding the pixels.
struct Row {
    // jni has to stay declared before buf: members are initialised in declaration order, and buf
    // is constructed from jni.
    FakeJni jni;
    PixelBuffer buf;
    RegionArg region;
    // The region covers the whole buffer: x, y, width and height, then a scan equal to the width,
    // and one row.
    explicit Row(const std::vector<std::uint32_t>& p)
        : buf(jni, int(p.size()), 1), region({0, 0, int(p.size()), 1, int(p.size()), 1}) {
        buf.allocate();
        for (std::size_t i = 0; i < p.size(); ++i) buf.at(int(i), 0) = p[i];
    }
};

}  // namespace

TEST(TransColor, TablesPerChannelWithAndWithoutUnpremultiplying) {
    // The entry point takes its tables in the order red, green, blue, alpha, the reverse of px for
    // the colours. In the first call inv therefore acts on red, half on green, and blue has no
    // table.
    Lut inv([](int i) { return 255 - i; }), half([](int i) { return i / 2; }), opaque([](int) { return 255; });
    const std::vector<std::uint32_t> in{px(10, 20, 30, 255), px(64, 32, 16, 128), px(5, 6, 7, 0), px(200, 100, 50, 200)};
    {
        Row row(in);
        WYR(transColor)(row.jni.env(), nullptr, row.buf.handle, row.region.in(row.jni), row.jni.bytes(inv.v),
                        row.jni.bytes(half.v), nullptr, row.jni.bytes(opaque.v), JNI_FALSE);
        // Blue stays 10, green is 20 / 2 = 10, red is 255 - 30 = 225.
        EXPECT_EQ(row.buf.at(0, 0), px(10, 10, 225, 255));
        EXPECT_EQ(row.buf.at(1, 0), px(64, 16, 239, 255));
        // Without the premultiplied flag even an alpha of 0 has its colour looked up as it stands:
        // 6 / 2 = 3 and 255 - 7 = 248.
        EXPECT_EQ(row.buf.at(2, 0), px(5, 3, 248, 255));
        EXPECT_TRUE(row.jni.balanced());
    }
    {
        // Premultiplied: colour un-premultiplied before the lookup (alpha 0
        // reads entry 0); the channel without a table stays premultiplied.
        Row row(in);
        WYR(transColor)(row.jni.env(), nullptr, row.buf.handle, row.region.in(row.jni), row.jni.bytes(inv.v),
                        row.jni.bytes(half.v), nullptr, nullptr, JNI_TRUE);
        EXPECT_EQ(row.buf.at(0, 0), px(10, 10, 225, 255));
        // The division comes before the table, so green is halved after it was divided by alpha
        // 128. Blue, having no table, is not divided either and stays 64.
        EXPECT_EQ(row.buf.at(1, 0), px(64, divTable[128][32] / 2, 255 - divTable[128][16], 128));
        // Entry 0 of half is 0 and entry 0 of inv is 255, so a fully transparent pixel ends up
        // with red 255.
        EXPECT_EQ(row.buf.at(2, 0), px(5, 0, 255, 0));
        EXPECT_EQ(row.buf.at(3, 0), px(200, divTable[200][100] / 2, 255 - divTable[200][50], 200));
    }
    {
        // Only an alpha table of 255s: every pixel opaque, colour untouched.
        Row row(in);
        WYR(transColor)(row.jni.env(), nullptr, row.buf.handle, row.region.in(row.jni), nullptr, nullptr, nullptr,
                        row.jni.bytes(opaque.v), JNI_TRUE);
        for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(row.buf.at(int(i), 0), in[i] | 0xFF000000u);
    }
}

TEST(TransColor, ShortTablesOrNoTablesChangeNothing) {
    // shortLut lacks just the last entry, which puts the length check at its boundary.
    Lut full([](int i) { return 255 - i; }), shortLut([](int i) { return 255 - i; }, 255);
    Row row({px(1, 2, 3, 4), px(5, 6, 7, 8)});
    const auto before = row.buf.all();
    // Each of the four places gets the short table in turn while the other three stay full, so one
    // bad table must stop the whole call, not just its own channel.
    for (int which = 0; which < 4; ++which) {
        std::vector<jbyte>* t[4] = {&full.v, &full.v, &full.v, &full.v};
        t[which] = &shortLut.v;
        WYR(transColor)(row.jni.env(), nullptr, row.buf.handle, row.region.in(row.jni), row.jni.bytes(*t[0]),
                        row.jni.bytes(*t[1]), row.jni.bytes(*t[2]), row.jni.bytes(*t[3]), JNI_FALSE);
        EXPECT_EQ(row.buf.all(), before) << "short table " << which;
    }
    // With no table at all the premultiplied flag must not cause a division by itself.
    WYR(transColor)(row.jni.env(), nullptr, row.buf.handle, row.region.in(row.jni), nullptr, nullptr, nullptr, nullptr,
                    JNI_TRUE);
    EXPECT_EQ(row.buf.all(), before);
    row.jni.failPin(3);  // region, red, green, then blue fails
    WYR(transColor)(row.jni.env(), nullptr, row.buf.handle, row.region.in(row.jni), row.jni.bytes(full.v),
                    row.jni.bytes(full.v), row.jni.bytes(full.v), row.jni.bytes(full.v), JNI_FALSE);
    EXPECT_EQ(row.buf.all(), before);
    EXPECT_TRUE(row.jni.balanced());
    // The tables and the region are only read, so each release uses JNI_ABORT, which frees the
    // elements without copying them back to the array. The loop covers the events of all the calls
    // above, including the one whose pin failed.
    for (const auto& e : row.jni.events()) {
        if (e.kind == FakeJni::Event::Release) {
            EXPECT_EQ(e.mode, JNI_ABORT);
        }
    }
}

TEST(ApplyLut, SrgbAndLinearTables) {
    Row row({px(128, 255, 0, 255), px(1, 1, 1, 255), px(64, 64, 64, 128), px(9, 9, 9, 0)});
    // The last two arguments are toSrgb and premultiplied. Both are false here, so 64 at alpha 128
    // reads entry 64 directly, and the transparent pixel reads entry 9.
    WYR(applyLut)(row.jni.env(), nullptr, row.buf.handle, row.region.in(row.jni), JNI_FALSE, JNI_FALSE);
    EXPECT_EQ(row.buf.at(0, 0), px(55, 255, 0, 255));
    EXPECT_EQ(row.buf.at(2, 0), px(srgbToLinearTable[64], srgbToLinearTable[64], srgbToLinearTable[64], 128));
    EXPECT_EQ(row.buf.at(3, 0), px(srgbToLinearTable[9], srgbToLinearTable[9], srgbToLinearTable[9], 0));
    // The first call wrote its results in place, so the pixels checked next need their inputs
    // back. Pixel 0 is set again only before the third call.
    row.buf.at(1, 0) = px(1, 1, 1, 255);
    row.buf.at(2, 0) = px(64, 64, 64, 128);
    row.buf.at(3, 0) = px(9, 9, 9, 0);
    WYR(applyLut)(row.jni.env(), nullptr, row.buf.handle, row.region.in(row.jni), JNI_TRUE, JNI_TRUE);
    EXPECT_EQ(row.buf.at(1, 0), px(13, 13, 13, 255));
    // 64 at alpha 128 divides to 128, hence entry 128 rather than 64.
    EXPECT_EQ(row.buf.at(2, 0), px(linearToSrgbTable[128], linearToSrgbTable[128], linearToSrgbTable[128], 128));
    EXPECT_EQ(row.buf.at(3, 0), px(0, 0, 0, 0));  // alpha 0 reads entry 0
    // toSrgb 2 is not true: linear tables.
    row.buf.at(0, 0) = px(128, 128, 128, 255);
    // The region is one pixel wide in a row of four. The sRGB table would brighten 128, so the 55
    // expected below can only come from the linear one.
    WYR(applyLut)(row.jni.env(), nullptr, row.buf.handle, RegionArg({0, 0, 1, 1, 4, 1}).in(row.jni), jboolean(2),
                  JNI_FALSE);
    EXPECT_EQ(row.buf.at(0, 0), px(55, 55, 55, 255));
    EXPECT_TRUE(row.jni.balanced());
}

TEST(FilterAlpha, KeepsOnlyAlpha) {
    // The first call starts at x = 1, so the first pixel must survive it; the second call then
    // covers that pixel alone.
    Row row({0x80FF8040, 0xFFFFFFFF, 0x00123456, 0x01020304, 0x7F000001});
    WYR(filterAlpha)(row.jni.env(), nullptr, row.buf.handle, RegionArg({1, 0, 4, 1, 5, 1}).in(row.jni));
    EXPECT_EQ(row.buf.all(), (std::vector<std::uint32_t>{0x80FF8040, 0xFF000000, 0, 0x01000000, 0x7F000000}));
    WYR(filterAlpha)(row.jni.env(), nullptr, row.buf.handle, RegionArg({0, 0, 1, 1, 5, 1}).in(row.jni));
    EXPECT_EQ(row.buf.at(0, 0), 0x80000000u);
}

namespace {

// The tables applied one channel at a time, as written down: premultiplied
// colour is divided first unless opaque; a channel without table is kept.
std::uint32_t looked(std::uint32_t v, const std::uint8_t* const t[4], bool premultiplied) {
    // Both the colour division and the alpha table use this original alpha, so an alpha table
    // never changes how the colours are divided.
    const unsigned a = v >> 24;
    auto colour = [&](int shift, const std::uint8_t* table) -> std::uint32_t {
        const unsigned c = (v >> shift) & 0xFF;
        if (!table) return c;
        // Alpha 255 skips the division, and alpha 0 reads row 0 of divTable.
        return table[premultiplied && a < 255 ? divTable[a][c] : c];
    };
    // t is ordered red, green, blue, alpha, so t[0] belongs to bits 16 to 23 and t[2] to the
    // lowest byte.
    return (std::uint32_t(t[3] ? t[3][a] : a) << 24) | (colour(16, t[0]) << 16) | (colour(8, t[1]) << 8) |
           colour(0, t[2]);
}

}  // namespace

// Large premultiplied regions compose each table with the division once and
// then look pixels up in the composed table; row-sized regions look up
// directly. Both must give the tables' bytes for every (alpha, colour) pair
// in every channel, with one, two equal, three different or missing tables.
TEST(TransColor, LargeAndSmallPremultipliedRegionsGiveTheTablesBytes) {
    Lut inv([](int i) { return 255 - i; }), half([](int i) { return i / 2; }), sq([](int i) { return i * i / 255; }),
        alpha([](int i) { return (i * 3) & 0xFF; });
    auto bytes = [](const Lut& l) { return reinterpret_cast<const std::uint8_t*>(l.v.data()); };
    const int width = 768, height = 256;  // 3 x 65,536 pixels
    std::vector<std::uint32_t> pixels;
    for (unsigned k = 0; k < 3; ++k)
        for (unsigned a = 0; a < 256; ++a)
            for (unsigned c = 0; c < 256; ++c) {
                // As c runs from 0 to 255, each of the three values takes every byte once; c * 7
                // does so because 7 is odd. k rotates them through the channels: for c = 2, k = 0
                // gives red 2, green 14, blue 253, and k = 1 gives red 15, green 253, blue 2.
                unsigned ch[3] = {c, (c * 7 + k) & 0xFF, 255 - c};
                pixels.push_back((a << 24) | (ch[k] << 16) | (ch[(k + 1) % 3] << 8) | ch[(k + 2) % 3]);
            }
    struct Case {
        Lut *r, *g, *b, *a;
    };
    for (const Case& tc : {Case{&inv, &half, &sq, &alpha}, Case{&inv, nullptr, &inv, nullptr},
                           Case{&sq, &sq, &sq, nullptr}, Case{nullptr, &half, nullptr, &alpha}}) {
        const std::uint8_t* const t[4] = {tc.r ? bytes(*tc.r) : nullptr, tc.g ? bytes(*tc.g) : nullptr,
                                          tc.b ? bytes(*tc.b) : nullptr, tc.a ? bytes(*tc.a) : nullptr};
        // The buffer is built anew for each pass because transColor overwrites its input.
        for (bool whole : {true, false}) {
            FakeJni jni;
            PixelBuffer buf(jni, width, height);
            buf.allocate();
            for (int j = 0; j < height; ++j)
                for (int i = 0; i < width; ++i) buf.at(i, j) = pixels[std::size_t(j) * width + i];
            auto table = [&](Lut* l) { return l ? jni.bytes(l->v) : nullptr; };
            // Either one call over all 196,608 pixels or 256 calls of 768 pixels each, which have
            // to end in the same bytes.
            for (int j = 0; j < (whole ? 1 : height); ++j) {
                RegionArg region(whole ? std::vector<jint>{0, 0, width, height, width, height}
                                       : std::vector<jint>{0, j, width, 1, width, height});
                WYR(transColor)(jni.env(), nullptr, buf.handle, region.in(jni), table(tc.r), table(tc.g),
                                table(tc.b), table(tc.a), JNI_TRUE);
            }
            for (std::size_t i = 0; i < pixels.size(); ++i)
                ASSERT_EQ(buf.data().pixels()[i], looked(pixels[i], t, true))
                    << std::hex << pixels[i] << (whole ? " whole" : " rows");
            EXPECT_TRUE(jni.balanced());
        }
    }
}

TEST(ApplyLut, LargePremultipliedRegionsGiveTheTablesBytes) {
    const int side = 256;
    for (jboolean toSrgb : {JNI_FALSE, JNI_TRUE}) {
        const std::uint8_t* lut = toSrgb ? linearToSrgbTable : srgbToLinearTable;
        // applyLut uses one table for the three colours and has none for alpha, so the model gets
        // a null there and keeps alpha.
        const std::uint8_t* const t[4] = {lut, lut, lut, nullptr};
        FakeJni jni;
        PixelBuffer buf(jni, side, side);
        buf.allocate();
        std::vector<std::uint32_t> pixels;
        // One pixel per pair: 256 alphas times 256 colours fill the 256 x 256 buffer exactly, and
        // each channel meets every pair.
        for (unsigned a = 0; a < 256; ++a)
            for (unsigned c = 0; c < 256; ++c) pixels.push_back((a << 24) | (c << 16) | (((c * 7) & 0xFF) << 8) | (255 - c));
        for (std::size_t i = 0; i < pixels.size(); ++i) buf.data().pixels()[i] = pixels[i];
        WYR(applyLut)(jni.env(), nullptr, buf.handle, RegionArg({0, 0, side, side, side, side}).in(jni), toSrgb,
                      JNI_TRUE);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            ASSERT_EQ(buf.data().pixels()[i], looked(pixels[i], t, true)) << std::hex << pixels[i];
    }
}

// Large premultiplied regions take the opaque shortcut only when a sample
// finds enough opaque pixels; both choices must give the tables' bytes. Here
// every (alpha, colour) pair sits between opaque pixels (half the region
// opaque: the shortcut), and the same pairs alone (1 in 256 opaque: none).
TEST(ApplyLut, PremultipliedRegionsGiveTheTablesBytesWithAndWithoutTheOpaqueShortcut) {
    for (bool interleaved : {true, false}) {
        std::vector<std::uint32_t> pixels;
        Lcg rng(99);
        for (unsigned a = 0; a < 256; ++a)
            for (unsigned c = 0; c < 256; ++c) {
                pixels.push_back((a << 24) | (c << 16) | (((c * 7) & 0xFF) << 8) | (255 - c));
                // The filler has random colour under full alpha, so a shortcut that altered or
                // skipped opaque pixels wrongly would show up. The fixed seed keeps the pixels the
                // same from run to run.
                if (interleaved) pixels.push_back(0xFF000000u | (rng.next() & 0xFFFFFFu));
            }
        // The division leaves no remainder: 131,072 interleaved pixels give 256 rows, 65,536 alone
        // give 128.
        const int width = 512, height = int(pixels.size() / width);
        for (jboolean toSrgb : {JNI_FALSE, JNI_TRUE}) {
            const std::uint8_t* lut = toSrgb ? linearToSrgbTable : srgbToLinearTable;
            const std::uint8_t* const t[4] = {lut, lut, lut, nullptr};
            FakeJni jni;
            PixelBuffer buf(jni, width, height);
            buf.allocate();
            // The call works on a copy, so pixels still holds the inputs for the comparison and
            // for the second table.
            std::copy(pixels.begin(), pixels.end(), buf.data().pixels());
            WYR(applyLut)(jni.env(), nullptr, buf.handle, RegionArg({0, 0, width, height, width, height}).in(jni), toSrgb,
                          JNI_TRUE);
            for (std::size_t i = 0; i < pixels.size(); ++i)
                ASSERT_EQ(buf.data().pixels()[i], looked(pixels[i], t, true))
                    << std::hex << pixels[i] << (interleaved ? " interleaved" : " alone");
        }
    }
}
