// drawImage of an axis-aligned image rectangle under a rectangle clip takes
// its coverage row by row instead of from the rasterizer: the same bytes as
// through the rasterizer, over sources, image and graphics transforms (whole
// and fractional translations, scales, flips), clips, rules, extra alpha,
// sampling hints and both filling rules; everything else still goes through
// the rasterizer and gives its bytes too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <agg_renderer_scanline.h>

#include "paint/image/ImageFixture.h"
#include "wyr/core/LookupTables.h"
#include "wyr/paint/RectangleFill.h"

namespace wyrtest {
namespace {

// Draws each image rectangle twice, once with row coverage switched on and once with it off, and
// requires both canvases to hold the same pixels. The drawing helper rebuilds source and target
// from a hash of the pixel position, so two runs of one case differ only in a global switch, which
// it sets first and turns back on at the end. A second test goes below the drawing calls and
// records the spans of both sweeps over the same corners and clip. The last one checks which
// corners the row coverage accepts, and that enormous ones are cut to the clip.
std::uint32_t hashed(std::uint32_t i) {
    i ^= i >> 16;
    i *= 0x7FEB352Du;
    i ^= i >> 15;
    i *= 0x846CA68Bu;
    return i ^ (i >> 16);
}

// Premultiplied pixels of every alpha (0 and 255 among them).
std::uint32_t premultipliedPixel(int x, int y, std::uint32_t salt) {
    // Within the small canvases 613 * x stays below 104729, so each position hashes a different
    // number; the salt keeps source and target patterns apart.
    const std::uint32_t h = hashed(std::uint32_t(x * 613 + y * 104729) ^ salt);
    std::uint32_t a = (h >> 24) & 0xFF;
    // Hashed alpha alone would seldom hit the two ends, so one value of the low three bits in
    // eight forces 255 and another forces 0.
    if ((h & 7) == 0) a = 255;
    if ((h & 7) == 1) a = 0;
    auto c = [&](int s) { return wyr::mulTable[a][(h >> s) & 0xFF]; };
    return a << 24 | std::uint32_t(c(16)) << 16 | std::uint32_t(c(8)) << 8 | c(0);
}

constexpr int kW = 53, kH = 41;       // the target
constexpr int kSw = 17, kSh = 13;     // the source image

// NATIVE passes a canvas handle, the two AWT kinds pass an int array with a description, and
// ITSELF draws the target onto itself, so the pixels read are also the ones being written.
enum SourceKind { NATIVE, AWT_STRAIGHT, AWT_PREMULTIPLIED, ITSELF };

struct Case {
    SourceKind source;
    // An empty vector means no transform at all: the graphics transform is then left unset and the
    // image transform is passed as null.
    std::vector<double> graphicsTransform, imageTransform;
    int clip;  // 0 none, 1 whole-pixel rectangle, 2 fractional rectangle, 3 path
    int rule, hint;
    float extraAlpha;
    bool evenOdd;
};

std::vector<std::uint32_t> drawn(const Case& k, bool direct) {
    wyr::setImageRectangleFastPath(direct);
    ImageCanvas src(kSw, kSh);
    std::vector<jint> ints(std::size_t(kSw) * kSh);
    for (int y = 0; y < kSh; ++y)
        for (int x = 0; x < kSw; ++x) {
            const std::uint32_t p = premultipliedPixel(x, y, 77);
            src.set(x, y, p);
            // Straight pixels get bit 30 set, which lifts every alpha to at least 64: 0x00000000
            // becomes 0x40000000.
            ints[std::size_t(y) * kSw + x] = jint(k.source == AWT_STRAIGHT ? (p | 0x40000000u) : p);
        }
    ImageCanvas c(kW, kH);
    c.fill([](int x, int y) { return premultipliedPixel(x, y, 5); });
    if (!k.graphicsTransform.empty()) c.transform(k.graphicsTransform);
    if (k.clip == 1) c.g()->setClipRect(4, 3, 40, 33);
    if (k.clip == 2) c.g()->setClipRect(6.3, 2.7, 45.5, 31.25);
    if (k.clip == 3) {
        // The triangle is written straight into the state. The box is widened to the whole canvas
        // so that only the path limits the drawing, and CLIP_RECT has to go or the clip would
        // still be marked as a rectangle.
        wyr::GraphicsState& s = c.g()->state();
        s.clipPath.remove_all();
        s.clipPath.move_to(2.5, 1);
        s.clipPath.line_to(50, 8.25);
        s.clipPath.line_to(20.5, 40);
        s.clipPath.close_polygon();
        s.clipBox = wyr::ClipBox{0, 0, kW, kH};
        s.flags &= ~(wyr::CLIP_RECT | wyr::CLIP_CURVES);
    }
    WYR(setComposite)(c.env(), nullptr, c.graphics, k.rule, k.extraAlpha);
    c.hintInterpolation(k.hint);
    c.g()->state().fillRule = k.evenOdd ? wyr::FILL_EVEN_ODD : wyr::FILL_NON_ZERO;
    if (k.source == NATIVE) {
        c.draw(src.image, k.imageTransform);
    } else if (k.source == ITSELF) {
        c.draw(c.image, k.imageTransform);
    } else {
        // Rows are tightly packed, 4 * 17 = 68 bytes each; the last two entries tell straight
        // pixels (0 and 2) from premultiplied ones (1 and 3).
        std::vector<jint> info{0, kSw, kSh, 32, 4 * kSw, k.source == AWT_STRAIGHT ? 0 : 1,
                               k.source == AWT_STRAIGHT ? 2 : 3};
        // The canvas owns this copy, so it outlives the call, and a deque's push_back leaves
        // references to earlier entries valid.
        c.kept.push_back(k.imageTransform);
        WYR(drawAWTImage__I_3I_3D_3I)
        (c.env(), nullptr, c.graphics, c.jni.ints(info), k.imageTransform.empty() ? nullptr : c.jni.doubles(c.kept.back()),
         c.jni.ints(ints));
    }
    // The switch outlives this call, so it is put back on for whatever test runs next.
    wyr::setImageRectangleFastPath(true);
    return c.pixels();
}

TEST(ImageRectangle, RowCoverageMatchesTheRasterizerByteForByte) {
    const std::vector<double> graphics[] = {{}, {1, 0, 0, 1, 3, -2}, {1, 0, 0, 1, 0.375, 1.8}, {1.5, 0, 0, 2, 0.25, 0}};
    // Entries are x scale, y shear, x shear, y scale, then the offsets. The flip maps x to 30.4 -
    // x, so the 17 columns cover 13.4 to 30.4; the thin one is 17 * 0.01 = 0.17 wide.
    const std::vector<double> images[] = {
        {},                           // identity
        {1, 0, 0, 1, 9, 5},           // whole translation
        {1, 0, 0, 1, 7.5, 3.25},      // fractional
        {1, 0, 0, 1, -6.7, 30.9},     // partly outside
        {2.5, 0, 0, 1.75, 1.2, 0.6},  // scaled
        {-1, 0, 0, 1, 30.4, 2},       // flipped
        {1, 0, 0, -1.3, 4, 36.1},     // flipped vertically, scaled
        {0, 1, -1, 0, 30, 2},         // a quarter turn: the rasterizer's
        {1, 0, 0, 1, 200, 4},         // entirely outside
        {0.01, 0, 0, 1, 20.3, 4},     // thinner than a pixel
    };
    const int rules[] = {3, 2, 1, 10, 12, 15};
    const int hints[] = {0, 1, 2};
    const SourceKind sources[] = {NATIVE, AWT_STRAIGHT, AWT_PREMULTIPLIED, ITSELF};
    int n = 0;
    for (SourceKind source : sources)
        for (const auto& gt : graphics)
            for (const auto& it : images)
                for (int clip = 0; clip < 4; ++clip)
                    for (int rule : rules) {
                        // Hints, extra alpha and filling rule vary across the cases
                        // rather than multiplying them.
                        ++n;
                        // The three varied values follow from n alone: n = 5 gives hint 2, extra
                        // alpha 0.5 (5 / 3 is 1, odd) and even-odd. The pattern repeats after 30
                        // cases, so the loop order and list lengths decide what is paired.
                        const Case k{source, gt, it, clip, rule, hints[n % 3], (n / 3) % 2 ? 0.5f : 1.0f, n % 5 == 0};
                        ASSERT_EQ(drawn(k, true), drawn(k, false))
                            << "source " << source << " graphics transform " << (gt.empty() ? 0 : gt[4]) << " image "
                            << (it.empty() ? 0 : it[0]) << "," << (it.empty() ? 0 : it[4]) << " clip " << clip
                            << " rule " << rule << " hint " << k.hint << " extra " << k.extraAlpha << " even-odd "
                            << k.evenOdd;
                    }
}

// The row coverage of a rectangle is the rasterizer's: both sweeps hand the
// same scanlines to a renderer that records them.
struct Recorder {
    struct Span {
        int x, y;
        std::vector<std::uint8_t> covers;
        bool operator==(const Span& o) const { return x == o.x && y == o.y && covers == o.covers; }
    };
    std::vector<Span> spans;
    // agg::render_scanlines calls this before the first scanline; recording needs no setup.
    void prepare() {}
    template <class Scanline>
    void render(const Scanline& sl) {
        auto s = sl.begin();
        for (unsigned i = 0; i < sl.num_spans(); ++i, ++s) {
            const int len = s->len < 0 ? -s->len : s->len;
            // In AGG a negative length marks a solid span whose covers pointer leads to one shared
            // value, so just one byte may be read. The bytes are copied because the scanline is
            // reused for the next row.
            std::vector<std::uint8_t> c(s->covers, s->covers + (s->len < 0 ? 1 : len));
            spans.push_back({s->x, sl.y(), c});
        }
    }
};

TEST(ImageRectangle, SameScanlinesAsTheRasterizer) {
    // Each entry is x, y, width, height. Among them are one reaching in from the top left, one
    // starting right of the 53 columns, and one 0.002 high that straddles the border of rows 3 and
    // 4.
    const double rects[][4] = {{4, 4, 20, 10},      {3.5, 2.25, 10.5, 7.75}, {5.1, 6.9, 0.3, 0.2}, {-10, -3, 30, 12.5},
                               {30.3, 25.6, 40, 40}, {7.75, 3.125, 0.5, 20}, {60, 10, 5, 5},     {12, 3.999, 4, 0.002}};
    const double clips[][4] = {{0, 0, kW, kH}, {5, 3, 30, 22}, {6.3, 2.7, 33.5, 31.25}};
    for (const auto& r : rects)
        for (const auto& clip : clips)
            for (int evenOdd = 0; evenOdd < 2; ++evenOdd)
                for (int flip = 0; flip < 2; ++flip) {
                    ImageCanvas c(kW, kH);
                    c.g()->setClipRect(clip[0], clip[1], clip[2], clip[3]);
                    c.g()->state().fillRule = evenOdd ? wyr::FILL_EVEN_ODD : wyr::FILL_NON_ZERO;
                    // Corners in outline order; flipped, the edges run the other way.
                    const double x0 = flip ? r[0] + r[2] : r[0], x1 = flip ? r[0] : r[0] + r[2];
                    // For the first rectangle xs is 4, 24, 24, 4, and flipped 24, 4, 4, 24; ys
                    // stays 4, 4, 14, 14.
                    const double xs[4] = {x0, x1, x1, x0}, ys[4] = {r[1], r[1], r[1] + r[3], r[1] + r[3]};
                    wyr::RectangleCoverage cover;
                    // The clip must be in place by now, since set() cuts the corners to it. A
                    // rectangle wholly outside the clip is still accepted and simply has to yield
                    // the rasterizer's spans.
                    ASSERT_TRUE(cover.set(*c.g(), xs, ys));
                    Recorder direct, general;
                    cover.sweep(c.g()->aaScanline(), direct);

                    wyr::Rasterizer& ras = c.g()->rasterizer();
                    const wyr::ClipBox& b = c.g()->state().clipBox;
                    // AGG clips edges as they are added, so the box comes before the first corner.
                    ras.clip_box(b.x1, b.y1, b.x2, b.y2);
                    ras.filling_rule(evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
                    ras.move_to_d(xs[0], ys[0]);
                    for (int i = 1; i < 4; ++i) ras.line_to_d(xs[i], ys[i]);
                    ras.close_polygon();
                    // Without cells there are no bounds to compare. Otherwise the cover's bounds
                    // may be wider than the rasterizer's but not narrower, and its maxima are
                    // exclusive: a last column of 23 needs maxX() of at least 24.
                    if (ras.rewind_scanlines()) {
                        EXPECT_LE(cover.minX(), ras.min_x());
                        EXPECT_GE(cover.maxX(), ras.max_x() + 1);
                        EXPECT_LE(cover.minY(), ras.min_y());
                        EXPECT_GE(cover.maxY(), ras.max_y() + 1);
                    }
                    agg::render_scanlines(ras, c.g()->aaScanline(), general);
                    ASSERT_TRUE(direct.spans == general.spans)
                        << r[0] << "," << r[1] << " " << r[2] << "x" << r[3] << " clip " << clip[0] << " even-odd "
                        << evenOdd << " flip " << flip << ": " << direct.spans.size() << " spans against "
                        << general.spans.size();
                }
}

TEST(ImageRectangle, CornersThatAreNotAnAxisAlignedRectangleAreRefused) {
    ImageCanvas c(kW, kH);
    wyr::RectangleCoverage cover;
    // The first edge here runs down from (10, 2) to (10, 10), whereas set() wants corners 0 and 1
    // on one horizontal edge.
    const double turnedX[4] = {10, 10, 2, 2}, turnedY[4] = {2, 10, 10, 2};  // a quarter turn
    EXPECT_FALSE(cover.set(*c.g(), turnedX, turnedY));
    // Top and bottom are level, but the bottom is shifted by 2, so the sides lean.
    const double skewX[4] = {0, 10, 12, 2}, skewY[4] = {0, 0, 5, 5};
    EXPECT_FALSE(cover.set(*c.g(), skewX, skewY));
    // NaN compares unequal even to itself, so the lower edge must not pass as level.
    const double nanX[4] = {0, 10, 10, 0}, nanY[4] = {0, 0, std::nan(""), std::nan("")};
    EXPECT_FALSE(cover.set(*c.g(), nanX, nanY));
    // These values fit no int, so the clip has to bound them before they can serve as pixel
    // positions.
    const double hugeX[4] = {-1e300, 1e300, 1e300, -1e300}, hugeY[4] = {-1e300, -1e300, 1e300, 1e300};
    ASSERT_TRUE(cover.set(*c.g(), hugeX, hugeY));  // clamped to the clip: the whole canvas
    EXPECT_EQ(cover.firstRow(), 0);
    // The last row is inclusive, 40 of 41, while spanEnd below is one past the last column, 53.
    EXPECT_EQ(cover.lastRow(), kH - 1);
    const wyr::RectangleRow row = cover.row(7);
    EXPECT_EQ(row.spanX, 0);
    EXPECT_EQ(row.spanEnd, kW);
    EXPECT_EQ(row.span, 255u);
}

}  // namespace
}  // namespace wyrtest
