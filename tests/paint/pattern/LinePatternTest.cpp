// Line patterns: the band an image makes along lines (its rows across, its
// columns along, the phase running on), the clip and composite rules it
// obeys, the fill it gives, and hostile patterns, paths and numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/GeoFixture.h"
#include "paint/image/ImageFixture.h"
#include "wyr/core/LookupTables.h"
#include "wyr/geometry/PatternLines.h"

namespace wyrtest {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A canvas with the line pattern calls added. Lines and paths go through the stroke entry, since
// the band is made along strokes; fillRect from the base class shows the same paint as a fill.
struct PatternCanvas : ImageCanvas {
    PatternCanvas(int w, int h, jint clear = 0) : ImageCanvas(w, h, clear) {}
    void linePattern(jint img, double v1 = 0, double v2 = 0, double v3 = 0) {
        WYR(setLinePattern)(env(), nullptr, graphics, img, v1, v2, v3);
    }
    void path(JPath p) { drawPath(*this, std::move(p), true, wyr::SHAPE_STROKE); }
    void line(double x1, double y1, double x2, double y2) { path(JPath().move(x1, y1).line(x2, y2)); }
    // An empty dash list goes over as a null array, which stands for a solid line.
    void stroke(float width, std::vector<jfloat> dash = {}) {
        WYR(setStroke)(env(), nullptr, graphics, width, 0, 0, 10.0f, dash.empty() ? nullptr : jni.floats(keepF(dash)),
                       0.0f);
    }
    // Sets the rectangle as a four-sided path through the clip path entry, so it takes the same
    // way in as the slanted clip of the path clip test.
    void clipRect(double x1, double y1, double x2, double y2) {
        setClipPath(*this, JPath().move(x1, y1).line(x2, y1).line(x2, y2).line(x1, y2).close());
    }
    std::vector<jfloat>& keepF(std::vector<jfloat> v) {
        keptF.push_back(std::move(v));
        return keptF.back();
    }
    // Owns the dash arrays handed to the fake JNI. A deque, because keepF returns a reference to
    // the new element and later push_backs leave such references valid, where a vector could move
    // its elements.
    std::deque<std::vector<jfloat>> keptF;
};

// A 16 x 6 pattern with a distinct opaque colour per pixel.
struct Pattern16x6 : ImageCanvas {
    Pattern16x6() : ImageCanvas(16, 6) { fill(patternPixel); }
};

TEST(LinePattern, SixteenBySixMakesABandOfSixRowsRepeatedFromTheFirstVertex) {
    Pattern16x6 src;
    for (double width : {1.0, 9.0}) {
        PatternCanvas c(80, 24);
        c.linePattern(src.image);
        c.hintInterpolation(0);
        c.stroke(float(width));  // the pen plays no part
        c.line(8, 10, 72, 10);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 80; ++x) {
                // Six rows centred on y = 10 reach from 10 - 3 = 7 up to 13, so pixel rows 7 to
                // 12. Columns count from the first vertex: x = 25 is 17 pixels along and shows
                // pattern column 1.
                const bool inBand = y >= 7 && y <= 12 && x >= 8 && x < 72;
                ASSERT_EQ(c.pixel(x, y), inBand ? patternPixel((x - 8) % 16, y - 7) : 0u)
                    << width << " " << x << "," << y;
            }
    }
}

TEST(LinePattern, VerticalLineCarriesTheRowsAcross) {
    Pattern16x6 src;
    PatternCanvas c(24, 80);
    c.linePattern(src.image);
    c.hintInterpolation(0);
    c.line(10, 8, 10, 72);
    // Every pixel of the band comes from the pattern, repeated every 16 rows.
    int inBand = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 24; ++x) {
            const std::uint32_t v = c.pixel(x, y);
            if (x < 7 || x > 12 || y < 8 || y >= 72) {
                ASSERT_EQ(v, 0u) << x << "," << y;
            } else {
                ++inBand;
                // The first 16 rows of the band serve as the reference for the later ones: row 30
                // must equal row 8 + 22 % 16 = 14. Which pattern pixel lands where is left open
                // here.
                ASSERT_EQ(v, c.pixel(x, 8 + (y - 8) % 16)) << x << "," << y;
            }
        }
    EXPECT_EQ(inBand, 6 * 64);
}

TEST(LinePattern, InterpolatedPatternsHaveSoftEdgesNearestHard) {
    Pattern16x6 src;
    for (int hint : {1, 2, 31}) {
        PatternCanvas c(80, 24);
        c.linePattern(src.image);
        c.hintInterpolation(hint);
        // Off the pixel grid by half a pixel, the outer rows mix with the
        // transparent border.
        c.line(8, 10.5, 72, 10.5);
        // The band now spans 7.5 to 13.5, so rows 7 and 13 are partly covered and need an alpha
        // strictly between 0 and 255, while row 10 lies well inside and stays opaque. Rows 4 and
        // 15 are beyond any softening and must stay empty.
        const std::uint32_t edge = c.pixel(30, 7) >> 24, inner = c.pixel(30, 10) >> 24;
        EXPECT_GT(c.pixel(30, 13) >> 24, 0u) << hint;
        EXPECT_LT(c.pixel(30, 13) >> 24, 255u) << hint;
        EXPECT_GT(edge, 0u) << hint;
        EXPECT_LT(edge, 255u) << hint;
        EXPECT_EQ(inner, 255u) << hint;
        for (int x = 0; x < 80; ++x) {
            ASSERT_EQ(c.pixel(x, 4), 0u) << x;
            ASSERT_EQ(c.pixel(x, 15), 0u) << x;
        }
    }
}

TEST(LinePattern, DashesCutTheBandAndThePhaseRunsOnOverDrawnLength) {
    Pattern16x6 src;
    PatternCanvas c(80, 24);
    c.linePattern(src.image);
    c.hintInterpolation(0);
    c.stroke(1, {16, 8});
    c.line(0, 10, 64, 10);
    for (int x = 0; x < 64; ++x) {
        // Dash and gap make a period of 24: drawn at 0 to 15, empty at 16 to 23. The pixels at
        // both ends of a dash, 0 and 15, are not checked.
        const int inPeriod = x % 24;
        if (inPeriod >= 16) {
            for (int y = 0; y < 24; ++y) ASSERT_EQ(c.pixel(x, y), 0u) << x << "," << y;
        } else if (inPeriod > 0 && inPeriod < 15) {
            // The second dash (from x = 24) starts 16 drawn pixels in: column 0 again.
            ASSERT_EQ(c.pixel(x, 9), patternPixel(inPeriod % 16, 2)) << x;
        }
    }
}

TEST(LinePattern, ExtraAlphaFadesAlphaAndColour) {
    Pattern16x6 src;
    PatternCanvas c(80, 24);
    c.linePattern(src.image);
    c.hintInterpolation(0);
    c.composite(3, 0.5f);
    c.line(8, 10, 72, 10);
    for (int x = 8; x < 72; ++x)
        for (int y = 7; y <= 12; ++y) {
            const std::uint32_t p = patternPixel((x - 8) % 16, y - 7);
            std::uint32_t want = 0;
            // An alpha of 0.5 becomes 128 of 255. All four bytes are scaled, alpha included,
            // because the pixels are premultiplied; the canvas starts out transparent, so
            // source-over leaves just the faded pattern.
            for (int k = 0; k < 32; k += 8) want |= std::uint32_t(wyr::mulTable[128][(p >> k) & 0xFF]) << k;
            ASSERT_EQ(c.pixel(x, y), want) << x << "," << y;
        }
}

TEST(LinePattern, LinesJustOutsideTheClipPaintTheirInsidePartOnly) {
    Pattern16x6 src;
    PatternCanvas c(80, 24);
    c.linePattern(src.image);
    c.hintInterpolation(0);
    // The line's centre at y = 12 is below the clip, so dropping lines by their centre would lose
    // row 9. The phase still counts from the line's start at x = 0, not from the clip edge: the
    // first visible pixel, x = 20, shows column 4.
    c.clipRect(20, 0, 60, 10);
    c.line(0, 12, 80, 12);  // band rows 9..14: only row 9 is inside
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool inside = y == 9 && x >= 20 && x < 60;
            ASSERT_EQ(c.pixel(x, y), inside ? patternPixel(x % 16, 0) : 0u) << x << "," << y;
        }
}

TEST(LinePattern, NothingOutsideARectangleClipUnderAnyRule) {
    Pattern16x6 src;
    for (int rule : {1, 2, 3}) {
        for (int hint : {0, 1}) {
            PatternCanvas c(40, 40, jint(0xFF204060));
            c.linePattern(src.image);
            c.hintInterpolation(hint);
            c.composite(rule);
            c.clipRect(10, 10, 30, 30);
            // The closed zigzag leaves the clip on all four sides. Rules 1 (clear) and 2 (src)
            // matter most here, as they change the target even where the source is transparent, so
            // a span running past the clip would show as a hole.
            c.path(JPath().move(0, 5).line(40, 35).line(5, 38).line(35, 2).close());
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    if (x < 10 || x >= 30 || y < 10 || y >= 30) {
                        ASSERT_EQ(c.pixel(x, y), 0xFF204060u) << rule << " " << hint << " " << x << "," << y;
                    }
        }
    }
}

TEST(LinePattern, NothingOutsideAPathClipUnderAnyRule) {
    Pattern16x6 src;
    const JPath clip = JPath().move(20, 2).line(38, 36).line(3, 30).close();
    for (int rule : {1, 2, 3}) {
        for (int hint : {0, 1}) {
            PatternCanvas c(40, 40, jint(0xFF204060));
            c.linePattern(src.image);
            c.hintInterpolation(hint);
            c.composite(rule);
            setClipPath(c, clip);
            c.path(JPath().move(0, 5).line(40, 35).line(5, 38).line(35, 2).close());
            // Pixels the clip's coverage mask lets nothing through.
            wyr::NativeImage* image = c.g()->image();
            ASSERT_TRUE(image->hasMask());
            // True where the clip mask has any coverage at all, so partly covered edge pixels may
            // change. The mask has its own origin and size; canvas pixels beyond it count as
            // uncovered, and the bounds test must come before the row is read.
            auto covered = [&](int x, int y) {
                const int mx = x - image->maskX(), my = y - image->maskY();
                const auto& rows = image->maskRows();
                if (mx < 0 || my < 0 || mx >= int(rows.width()) || my >= int(rows.height())) return false;
                return rows.row_ptr(my)[mx] != 0;
            };
            int changed = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    if (!covered(x, y)) {
                        ASSERT_EQ(c.pixel(x, y), 0xFF204060u) << rule << " " << hint << " " << x << "," << y;
                    } else {
                        changed += c.pixel(x, y) != 0xFF204060u;
                    }
                }
            // Guards against passing because nothing was drawn: the clip check alone would hold on
            // an untouched canvas.
            EXPECT_GT(changed, 50) << rule << " " << hint;
        }
    }
}

TEST(LinePattern, SrcAndClearLeaveEverythingOutsideTheBandAlone) {
    // A pattern with transparent pixels: inside the band src writes them,
    // outside it (the ends, the half pixel AGG visits beyond the band)
    // nothing changes.
    ImageCanvas src(16, 6);
    // Every third pixel along a row is transparent, starting with (0, 0). Under src it must
    // replace the target with 0, whereas source-over would leave the target showing.
    src.fill([](int x, int y) { return (x + y) % 3 == 0 ? 0u : patternPixel(x, y); });
    for (int rule : {1, 2}) {
        for (int hint : {0, 1}) {
            PatternCanvas c(80, 24, jint(0xFF204060));
            c.linePattern(src.image);
            c.hintInterpolation(hint);
            c.composite(rule);
            c.line(8, 10, 72, 10);
            // Nearest: rows 7-12; interpolated: half a row more each side.
            const int lo = hint ? 6 : 7, hi = hint ? 13 : 12;
            // The ends follow the same rule: 8 to 71 for nearest, one pixel more on each side when
            // interpolated. Pixels in that extra border may change but need not.
            const int xlo = hint ? 7 : 8, xhi = hint ? 72 : 71;
            int changed = 0;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 80; ++x) {
                    if (y < lo || y > hi || x < xlo || x > xhi) {
                        ASSERT_EQ(c.pixel(x, y), 0xFF204060u) << rule << " " << hint << " " << x << "," << y;
                    } else {
                        changed += c.pixel(x, y) != 0xFF204060u;
                    }
                }
            // At least half of the 6 x 64 = 384 band pixels have to change, so an empty band
            // cannot pass.
            EXPECT_GT(changed, 6 * 64 / 2) << rule << " " << hint;
            if (rule == 2 && hint == 0) {
                EXPECT_EQ(c.pixel(8, 7), 0u);  // a transparent pattern pixel, written by src
                EXPECT_EQ(c.pixel(9, 7), patternPixel(1, 0));
            }
        }
    }
}

TEST(LinePattern, FarAwayStartGivesTheSamePhaseAsTheRemainder) {
    Pattern16x6 src;
    PatternCanvas near(80, 24);
    near.linePattern(src.image);
    near.hintInterpolation(0);
    near.line(0, 10, 100, 10);
    // 1e6 and 1e9 are whole multiples of 16: the phase at x = 0 is 0 again.
    for (double start : {-1e6, -1e9, -1e9 - 16 * 3}) {
        PatternCanvas far(80, 24);
        far.linePattern(src.image);
        far.hintInterpolation(0);
        // The phase has to come from the whole length, including the part cut off left of the
        // canvas. With start at -1e9 - 48 the distance to x = 0 is still a multiple of 16, so the
        // picture equals that of the near line. Losing precision over such a distance would shift
        // the columns.
        far.line(start, 10, 100, 10);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 80; ++x) ASSERT_EQ(far.pixel(x, y), near.pixel(x, y)) << start << " " << x << "," << y;
    }
    // The phase runs on from one sub-path to the next.
    PatternCanvas two(80, 24);
    two.linePattern(src.image);
    two.hintInterpolation(0);
    two.path(JPath().move(0, 4).line(20, 4).move(0, 16).line(40, 16));
    // The first sub-path is 20 long, so the second starts at column 20 % 16 = 4, and five pixels
    // on at column 9. Its band around y = 16 begins at row 13, which makes row 14 pattern row 1.
    EXPECT_EQ(two.pixel(0, 14), patternPixel(4, 1));
    EXPECT_EQ(two.pixel(5, 14), patternPixel(9, 1));
}

TEST(LinePattern, FillTilesTheImageFromTheOrigin) {
    Pattern16x6 src;
    PatternCanvas c(40, 20);
    c.linePattern(src.image);
    // A fill has no line to count from, so both axes tile from (0, 0): pixel (17, 7) shows pattern
    // pixel (1, 1).
    c.fillRect(0, 0, 40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(c.pixel(x, y), patternPixel(x % 16, y % 6)) << x << "," << y;
}

TEST(LinePattern, BadHandlesKeepThePaint) {
    Pattern16x6 src;
    PatternCanvas c(20, 20);
    c.paint(jint(0xFFFF0000));
    c.linePattern(0);
    // The choice steers clear of the canvas's own graphics handle.
    c.linePattern(c.graphics == 1 ? 2 : 1);  // some handle that is not an image (or nothing)
    c.linePattern(src.buffer);                 // a buffer is not an image
    c.linePattern(0x7FFFFFFF);
    WYR(setLinePattern)(c.env(), nullptr, 0, src.image, 0, 0, 0);
    jint stale;
    {
        ImageCanvas gone(4, 4);
        // The handle outlives its image: the canvas is destroyed at the closing brace, before the
        // number is used.
        stale = gone.image;
    }
    c.linePattern(stale);
    c.fillRect(0, 0, 20, 20);
    // The colour says something only while the paint is still solid. If a bad handle did replace
    // it, the last check reports that.
    if (c.g()->state().paint->kind() == wyr::PAINT_SOLID) {
        EXPECT_EQ(c.pixel(5, 5), 0xFFFF0000u);
    }
    EXPECT_EQ(c.g()->state().paint->kind(), wyr::PAINT_SOLID);
}

TEST(LinePattern, TheThreeNumbersChangeNothing) {
    Pattern16x6 src;
    PatternCanvas a(80, 24);
    a.linePattern(src.image);
    a.path(JPath().move(4, 4).line(70, 20).line(10, 18));
    for (double v : {kNaN, kInf, -kInf, 1e300, -3.0}) {
        PatternCanvas b(80, 24);
        // The third number is negated so that each pass mixes signs: for kInf the call gets +inf,
        // +inf and -inf. The expected canvas was drawn with three zeros.
        b.linePattern(src.image, v, v, -v);
        b.path(JPath().move(4, 4).line(70, 20).line(10, 18));
        EXPECT_EQ(a.pixels(), b.pixels()) << v;
    }
}

TEST(LinePattern, TallPatternsStopAtTheBandLimit) {
    ImageCanvas src(16, 200);
    src.fill([](int, int) { return 0xFF336699u; });
    PatternCanvas c(64, 256);
    c.linePattern(src.image);
    c.line(0, 128, 64, 128);
    for (int y = 0; y < 256; ++y) {
        const bool any = c.pixel(32, y) != 0;
        // Uncut, 200 rows around y = 128 would cover 28 to 227. Rows more than one pixel beyond
        // half the limit must be empty, and the 120 rows from 68 to 187 must be painted; the rows
        // between these two ranges are not checked.
        if (y < 128 - wyr::PatternLineDrawer::kMaxBandRows / 2 - 1 ||
            y > 128 + wyr::PatternLineDrawer::kMaxBandRows / 2) {
            ASSERT_FALSE(any) << y;
        }
        if (y >= 128 - 60 && y < 128 + 60) {
            ASSERT_TRUE(any) << y;
        }
    }
}

TEST(LinePattern, HostilePatternImagesAreBoundedOrDrawNothing) {
    const struct {
        int w, h;
        bool draws;
    } cases[] = {{0, 0, false}, {16, 0, false}, {0, 6, false}, {1, 1, true}, {4096, 4096, true},
                 {100000, 2, true}, {16, 200, true}};
    for (const auto& k : cases) {
        ImageCanvas src(k.w, k.h, jint(0xFF00FF00));
        PatternCanvas c(64, 64);
        c.linePattern(src.image);
        // A refused image leaves the earlier paint in place. That is accepted for any size in the
        // table, provided the canvas really has no image handle; the draws column counts only once
        // the pattern was taken.
        if (c.g()->state().paint->kind() != wyr::PAINT_LINE_PATTERN) {
            // No image of that size could be made: nothing to draw with.
            EXPECT_EQ(src.image, 0) << k.w << "x" << k.h;
            continue;
        }
        c.path(JPath().move(2, 30).line(60, 32).line(30, 60).close());
        c.hintInterpolation(1);
        c.line(0, 10, 64, 10);
        // Compares two truths, so a pattern that should draw nothing fails if it leaves a mark,
        // just as a drawing one fails if it leaves none.
        EXPECT_EQ(changedPixels(c, 64, 64) > 0, k.draws) << k.w << "x" << k.h;
    }
}

TEST(LinePattern, HostilePathsAreBounded) {
    Pattern16x6 src;
    PatternCanvas c(64, 64);
    c.linePattern(src.image);
    // NaN and infinite vertices draw nothing.
    c.path(JPath().move(kNaN, 10).line(50, 10));
    // One finite vertex remains here, which is not enough for a line.
    c.path(JPath().move(10, 10).line(kInf, 10).line(50, kNaN));
    c.path(JPath().move(kNaN, kNaN).line(kNaN, kNaN).close());
    EXPECT_EQ(changedPixels(c, 64, 64), 0);
    // Vertices closer than AGG merges draw nothing.
    c.path(JPath().move(10, 10).line(11.2, 10));
    EXPECT_EQ(changedPixels(c, 64, 64), 0);
    // Far away and enormously long: only the clipped part costs anything.
    c.path(JPath().move(1e9, 1e9).line(1e9 + 5000, 1e9 - 3000));
    // This line and the next cross the canvas, the first one at about y = x + 0.5, so the pixel
    // count must rise above 0. The path before them stays wholly outside.
    c.path(JPath().move(-1e9, -1e9).line(1e9, 1e9 + 1));
    c.path(JPath().move(-1e300, 32).line(1e300, 32));
    EXPECT_GT(changedPixels(c, 64, 64), 0);
    // Pieces of 1/256 pixel, and vertices on the edge of the grown clip box.
    const double e = 3 + 4;
    JPath tiny = JPath().move(-e, -e);
    // The steps run in x from -7 to about 0.8, with y flickering by 1/256, so the chain of tiny
    // pieces passes from outside the canvas to inside. The long sides that follow then go around
    // it at the same distance.
    for (int i = 1; i < 2000; ++i) tiny.line(-e + i / 256.0, -e + (i % 2) / 256.0);
    tiny.line(64 + e, -e).line(64 + e, 64 + e).line(-e, 64 + e).close();
    c.path(tiny);
    c.clipRect(10, 10, 50, 50);
    c.path(tiny);
    // With the clip now starting at 10, the same margin puts these vertices at x = 3. From the
    // tiny path on, no pixels are compared: the drawing just has to come to an end.
    c.path(JPath().move(10 - e, 20).line(10 - e + 1 / 256.0, 20).line(10 - e + 2 / 256.0, 20.004));
}

TEST(LinePattern, MillionsOfSegmentsAndDashesFinish) {
    Pattern16x6 src;
    PatternCanvas c(64, 64);
    c.linePattern(src.image);
    // A NaN alpha must not stop the drawing, as the last check still wants changed pixels.
    c.composite(3, float(kNaN));
    JPath zig;
    zig.move(0, 0);
    // Mostly beyond the clip (cut away before AGG sees it), a thousand inside.
    for (int i = 0; i < 1000000; ++i) {
        // Inside, the zigzag swings between y = 4 and 60; elsewhere between 100 and 110, below the
        // 64-pixel canvas.
        const bool inside = i >= 500000 && i < 501000;
        zig.line((i % 64) + 0.5, (i % 2) ? (inside ? 60 : 100) : (inside ? 4 : 110));
    }
    c.path(zig);
    // Over a length of 1e6 this pattern makes two million dashes, and the one of 1e-3 below it 500
    // million. Just the first 64 pixels are visible, so the test is practical only if the cost
    // follows the clipped part.
    c.stroke(1, {0.25f, 0.25f});
    c.line(0, 32, 1e6, 32);
    c.stroke(1, {1e-3f, 1e-3f});
    c.line(0, 40, 1e6, 40);
    EXPECT_GT(changedPixels(c, 64, 64), 0);
}

}  // namespace
}  // namespace wyrtest
