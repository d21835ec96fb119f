// Gradient fills and strokes end to end: pixels are the table's colours,
// blended with coverage (whatever the anti-aliasing hint) by every rule,
// through clip paths, and the shapes keep their symmetries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "paint/gradient/GradientFixture.h"
#include "wyr/paint/gradient/GradientRendering.h"
#include "wyr/paint/gradient/GradientShapes.h"
#include "wyr/paint/gradient/GradientSpanGenerator.h"

namespace wyrtest {
namespace {

using namespace wyr;

TEST(GradientFill, OpaqueLinearFillStoresTheTableEntryOfEveryColumn) {
    GradientCanvas c(300, 3);
    GradientArgs a;
    a.colors = {jint(0xFF0000FF), jint(0xFFFF8000)};
    c.gradient(a);
    const auto t = c.table();
    c.fill();
    for (int x = 0; x < 300; ++x) ASSERT_EQ(c.pixel(x, 1), opaque(t[x < 256 ? x : 255])) << x;
    EXPECT_TRUE(c.jni.balanced());
}

TEST(GradientFill, AlwaysCoverageEvenWithAntiAliasingOff) {
    for (bool aa : {true, false}) {
        GradientCanvas c(20, 3);
        WYR(setHint)(c.env(), nullptr, c.graphics, HINT_ANTIALIAS, aa ? 1 : 0);
        GradientArgs a;
        a.stops = {0};
        a.colors = {jint(0xFFFFFFFF)};
        c.gradient(a);
        c.rect(0, 0, 10.5, 3);
        EXPECT_EQ(Bgra(c.pixel(9, 1)).a, 255u) << aa;
        EXPECT_NEAR(double(Bgra(c.pixel(10, 1)).a), 128.0, 1.0) << aa;
        EXPECT_EQ(Bgra(c.pixel(11, 1)).a, 0u) << aa;
    }
}

TEST(GradientFill, TranslucentStopsArePremultipliedOnceDrawn) {
    GradientCanvas c(4, 4);
    GradientArgs a;
    a.stops = {0};
    a.colors = {jint(0x80FF4000)};
    c.gradient(a);
    c.fill();
    // Over a transparent target: α = 128, R = M(128, 255) = 128, G = M(128, 64) = 32.
    EXPECT_EQ(c.pixel(1, 1), 0x80802000u);
}

// Every compositing rule: a gradient pixel is exactly what a solid fill in
// the colour of its table entry gives under the same rule.
TEST(GradientFill, EveryRuleBlendsLikeASolidFillOfTheEntry) {
    for (jint rule = 1; rule <= 26; ++rule) {
        GradientCanvas grad(256, 1, jint(0xC0604020));
        GradientArgs a;
        a.colors = {jint(0x20FF0000), jint(0xE000FFC0)};
        grad.gradient(a);
        grad.composite(rule, 0.8f);
        const auto t = grad.table();
        grad.fill();

        GradientCanvas solid(256, 1, jint(0xC0604020));
        solid.composite(rule, 1.0f);  // the table already carries the extra alpha
        for (int x = 0; x < 256; x += 15) {
            const StraightColor& e = t[x];
            solid.paint(jint(pixelValue(e.r, e.g, e.b, e.a)));
            solid.rect(x, 0, x + 1, 1);
            ASSERT_EQ(grad.pixel(x, 0), solid.pixel(x, 0)) << "rule " << rule << " @" << x;
        }
    }
}

TEST(GradientFill, StrokesTakeTheGradient) {
    GradientCanvas c(300, 20);
    GradientArgs a;
    a.colors = {jint(0xFF000000), jint(0xFF00FF00)};
    c.gradient(a);
    const auto t = c.table();
    WYR(setStroke)(c.env(), nullptr, c.graphics, 6.0f, 0, 0, 10.0f, nullptr, 0.0f);
    WYR(drawLine)(c.env(), nullptr, c.graphics, 20, 10, 280, 10);
    for (int x : {30, 100, 200, 270}) ASSERT_EQ(c.pixel(x, 10), opaque(t[x < 256 ? x : 255])) << x;
    EXPECT_EQ(c.pixel(100, 2), 0u);
}

TEST(GradientFill, ClipPathEdgesAreHardUnlessTheClipHintIsSet) {
    for (bool soft : {false, true}) {
        GradientCanvas c(60, 60);
        WYR(setHint)(c.env(), nullptr, c.graphics, HINT_CLIP_ANTIALIAS, soft ? 1 : 0);
        std::vector<jbyte> types{0, 1, 1, 4};
        std::vector<jdouble> coords{10, 10, 50, 10, 10, 50};
        WYR(setClip)(c.env(), nullptr, c.graphics, 4, c.jni.bytes(types), c.jni.doubles(coords), JNI_TRUE);
        GradientArgs a;
        a.colors = {jint(0xFFFF0000), jint(0xFF0000FF)};
        c.gradient(a);
        const auto t = c.table();
        c.fill();
        EXPECT_EQ(c.pixel(20, 20), opaque(t[20]));
        EXPECT_EQ(c.pixel(5, 20), 0u);
        EXPECT_EQ(c.pixel(30, 30), 0u);
        // The slanted edge crosses pixels with x + y = 59 in half.
        const unsigned edge = Bgra(c.pixel(25, 34)).a;
        if (soft)
            EXPECT_NEAR(double(edge), 128.0, 2.0);
        else
            EXPECT_EQ(edge, 0u);
        EXPECT_TRUE(c.jni.balanced());
    }
}

TEST(GradientFill, NoGradientSpaceFillsWithTheFirstEntry) {
    GradientCanvas c(20, 20);
    GradientArgs a;
    a.type = GRADIENT_RADIAL;
    a.geometry = {5, 5, 5, 5, 9, 9};
    a.colors = {jint(0xFF123456), jint(0xFF654321)};
    c.gradient(a);
    c.fill();
    for (int y = 0; y < 20; y += 3)
        for (int x = 0; x < 20; x += 3) ASSERT_EQ(c.pixel(x, y), 0xFF123456u);
}

TEST(GradientFill, FocusAtTheCentreRendersAsNoFocus) {
    GradientCanvas with(80, 80), without(80, 80);
    GradientArgs a;
    a.type = GRADIENT_RADIAL;
    a.cycle = CYCLE_REFLECT;
    a.geometry = {40, 40, 60, 40, 40, 40};
    with.gradient(a);
    EXPECT_EQ(with.gradientPaint()->focus(), nullptr);
    a.geometry = {40, 40, 60, 40, 40.0000001, 40};
    without.gradient(a);
    EXPECT_NE(without.gradientPaint()->focus(), nullptr);
    // The radial shape without a focus (the canvas "with" a focus at P1).
    a.geometry = {40, 40, 60, 40};
    a.geometry.resize(6, 0);
    a.type = GRADIENT_RADIAL;
    GradientCanvas plain(80, 80);
    a.geometry[4] = 40, a.geometry[5] = 40;
    plain.gradient(a);
    with.fill();
    plain.fill();
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) ASSERT_EQ(with.pixel(x, y), plain.pixel(x, y));
}

// Index of every pixel of a w x h canvas, through the span generator over a
// table whose entry i carries i.
std::vector<int> indexImage(GradientCanvas& c, int w, int h) {
    StraightColor table[GRADIENT_TABLE_SIZE];
    for (int i = 0; i < GRADIENT_TABLE_SIZE; ++i) table[i] = StraightColor(i, 0, 0, 255);
    const GradientPaint* p = c.gradientPaint();
    agg::trans_affine m;
    EXPECT_TRUE(deviceToGradient(*c.g(), *p, m));
    std::vector<StraightColor> row(w);
    std::vector<int> out;
    auto run = [&](auto&& gen) {
        for (int y = 0; y < h; ++y) {
            gen.generate(row.data(), 0, y, unsigned(w));
            for (const StraightColor& e : row) out.push_back(e.r);
        }
    };
    switch (p->type()) {
        case GRADIENT_RADIAL:
            if (p->focus())
                run(GradientSpanGenerator<gradient::RadialFocus, CYCLE_PAD>(m, gradient::RadialFocus(*p->focus()), table));
            else
                run(GradientSpanGenerator<gradient::Radial, CYCLE_PAD>(m, gradient::Radial{}, table));
            break;
        case GRADIENT_DIAMOND: run(GradientSpanGenerator<gradient::Diamond, CYCLE_PAD>(m, {}, table)); break;
        default: ADD_FAILURE() << "shape not covered here";
    }
    return out;
}

// Mirrored and turned pixels: the value units round down (an arithmetic
// shift), so the two sides of an axis can differ by one value unit and,
// rarely, by one entry at a band's edge.
void expectSymmetric(const std::vector<int>& a, const std::vector<int>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size());
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_LE(std::abs(a[i] - b[i]), 1) << what << " " << i;
        same += a[i] == b[i];
    }
    EXPECT_GT(double(same) / double(a.size()), 0.95) << what;
}

TEST(GradientFill, RadialIsTheSameAtMirroredPixels) {
    GradientCanvas c(100, 100);
    GradientArgs a;
    a.type = GRADIENT_RADIAL;
    a.geometry = {50, 50, 90, 50, 50, 50};
    c.gradient(a);
    const std::vector<int> img = indexImage(c, 100, 100);
    std::vector<int> mx(img.size()), my(img.size());
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            mx[y * 100 + x] = img[y * 100 + (99 - x)];
            my[y * 100 + x] = img[(99 - y) * 100 + x];
        }
    expectSymmetric(img, mx, "left-right");
    expectSymmetric(img, my, "top-bottom");
}

// Pixel (i, j) turned by 90° about (50, 50) is pixel (99 − j, i).
std::vector<int> turned(const std::vector<int>& img) {
    std::vector<int> out(img.size());
    for (int j = 0; j < 100; ++j)
        for (int i = 0; i < 100; ++i) out[i * 100 + (99 - j)] = img[j * 100 + i];
    return out;
}

TEST(GradientFill, DiamondIsTheSameTurnedByNinetyDegrees) {
    GradientCanvas c(100, 100);
    GradientArgs a;
    a.type = GRADIENT_DIAMOND;
    a.geometry = {50, 50, 80, 50, 0, 0};
    c.gradient(a);
    const std::vector<int> img = indexImage(c, 100, 100);
    expectSymmetric(turned(img), img, "diamond");
}

// The eccentric radial value of a device point, from the geometry alone:
// 256·|PF|/|QF| with Q where the ray from the focus F through P meets the
// end circle, in gradient units, the focus pulled inside 0.99 of the radius.
double focusValue(double px, double py, double x1, double y1, double x2, double y2, double fx, double fy) {
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    const double c = dx / len, s = dy / len, k = 256 / len;
    auto toGradient = [&](double x, double y, double& gx, double& gy) {
        x -= x1, y -= y1;
        gx = (x * c + y * s) * k;
        gy = (-x * s + y * c) * k;
    };
    double gx, gy, ffx, ffy;
    toGradient(px, py, gx, gy);
    toGradient(fx, fy, ffx, ffy);
    const double fd = std::hypot(ffx, ffy);
    if (fd > 0.99 * 256) ffx *= 0.99 * 256 / fd, ffy *= 0.99 * 256 / fd;
    const double ux = gx - ffx, uy = gy - ffy, pf = std::hypot(ux, uy);
    if (pf == 0) return 0;
    const double vx = ux / pf, vy = uy / pf;
    const double b = ffx * vx + ffy * vy;
    const double t = -b + std::sqrt(b * b - (ffx * ffx + ffy * ffy) + 256.0 * 256.0);
    return 256 * pf / t;
}

TEST(GradientFill, AFocusGivesTheSamePictureInEveryDirection) {
    struct Case {
        const char* what;
        double x2, y2, fx, fy;
        // A focus pulled to 0.99 of the radius crowds the whole table into
        // the last 1 % beside it: a value unit there is worth two entries.
        double slack;
    } cases[] = {
        {"horizontal", 90, 50, 70, 50, 1},
        {"vertical", 50, 90, 50, 70, 1},
        {"45 degrees", 50 + 40 * std::sqrt(0.5), 50 + 40 * std::sqrt(0.5), 50 + 20 * std::sqrt(0.5), 50 + 20 * std::sqrt(0.5), 1},
        {"upwards, focus beyond the circle", 50, 10, 50, -100, 2},
        {"on the circle", 90, 50, 90, 50, 2},
    };
    std::vector<int> horizontal;
    for (const Case& k : cases) {
        GradientCanvas c(100, 100);
        GradientArgs a;
        a.type = GRADIENT_RADIAL;
        a.geometry = {50, 50, k.x2, k.y2, k.fx, k.fy};
        c.gradient(a);
        ASSERT_NE(c.gradientPaint()->focus(), nullptr) << k.what;
        const std::vector<int> img = indexImage(c, 100, 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const double v = focusValue(x + 0.5, y + 0.5, 50, 50, k.x2, k.y2, k.fx, k.fy);
                const double expect = std::fmin(255, std::floor(v));
                ASSERT_LE(std::fabs(img[y * 100 + x] - expect), k.slack) << k.what << " " << x << "," << y << " v " << v << " got " << img[y * 100 + x];
            }
        if (horizontal.empty()) horizontal = img;
        if (k.what == std::string("vertical")) expectSymmetric(turned(horizontal), img, "vertical focus");
    }
}

}  // namespace
}  // namespace wyrtest
