// Shapes that take the dense cell store must give every byte the cell list
// gives: random shapes of 0.1-200 px at fractional positions, partly
// outside the clip too, under transforms, rectangle and path clips, both
// filling rules, with and without anti-aliasing, filled and stroked, in
// solid colour, a gradient and a texture, under src-over with and without
// extra alpha and under other rules. Several shapes go to one canvas in
// turn, so a sweep that stops early (a clip path) is followed by another.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/GeoFixture.h"
#include "paint/image/ImageFixture.h"
#include "wyr/core/DenseCells.h"

using namespace wyrtest;

namespace {

constexpr int kW = 256, kH = 224;

struct Case {
    int shape;  // 0 line, 1 oval, 2 path fill, 3 path stroke, 4 round rect, 5 arc, 6 drawOval, 7 polygon
    double x, y, w, h;
    std::vector<double> transform;
    bool aa, nonZero;
    float pen;
    int cap, join;
    bool dashed;
    JPath path;
};

struct Setting {
    int clip;  // 0 none, 1 rectangle, 2 path
    double cx1, cy1, cx2, cy2;
    int paint;  // 0 solid, 1 linear gradient, 2 texture
    int rule;
    float extraAlpha;
};

Setting randomSetting(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    Setting s;
    s.clip = int(rng() % 3);
    s.cx1 = 40 * u(rng), s.cy1 = 30 * u(rng), s.cx2 = s.cx1 + 80 + 130 * u(rng), s.cy2 = s.cy1 + 60 + 120 * u(rng);
    s.paint = int(rng() % 3);
    const int rules[] = {3, 3, 3, 2, 4, 10};  // src-over most, then src, dst-over, xor
    s.rule = rules[rng() % 6];
    s.extraAlpha = rng() % 3 == 0 ? float(u(rng)) : 1.0f;
    return s;
}

Case randomCase(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    auto size = [&] { return 0.1 + 199.9 * u(rng) * u(rng) * u(rng); };
    Case c;
    c.shape = int(rng() % 8);
    c.w = size(), c.h = size();
    c.x = -10 + 200 * u(rng), c.y = -10 + 180 * u(rng);
    switch (rng() % 6) {
        case 0: c.transform = {1, 0, 0, 1, 0, 0}; break;
        case 1: c.transform = {1, 0, 0, 1, u(rng) * 6 - 3, u(rng) * 6 - 3}; break;
        case 2: c.transform = {0, 1, -1, 0, 200 * u(rng), 0}; break;  // rigid
        case 3: c.transform = {0.5 + u(rng), 0, 0, 0.5 + u(rng), 0, 0}; break;
        case 4: c.transform = {1, 0.3 * u(rng), -0.4 * u(rng), 1, 2, 1}; break;
        default: c.transform = {0.8, 0.6, -0.6, 0.8, 60, -40}; break;
    }
    c.aa = rng() % 4 != 0;
    c.nonZero = rng() % 2;
    c.pen = float(0.2 + 6 * u(rng) * u(rng));
    c.cap = int(rng() % 3), c.join = int(rng() % 3);
    c.dashed = rng() % 6 == 0;
    const int n = 2 + int(rng() % 12);
    c.path.move(c.x, c.y);
    for (int i = 0; i < n; ++i) {
        const double px = c.x + c.w * u(rng), py = c.y + c.h * u(rng);
        switch (rng() % 4) {
            case 0: c.path.quad(c.x + c.w * u(rng), c.y + c.h * u(rng), px, py); break;
            case 1:
                c.path.cubic(c.x + c.w * u(rng), c.y + c.h * u(rng), c.x + c.w * u(rng), c.y + c.h * u(rng), px, py);
                break;
            case 2:
                if (rng() % 3 == 0) {
                    c.path.close().move(px, py);
                    break;
                }
                [[fallthrough]];
            default: c.path.line(px, py); break;
        }
    }
    if (rng() % 2) c.path.close();
    return c;
}

struct Scene {
    Setting setting;
    std::vector<Case> shapes;
};

// Returns how many of the shapes took the dense store.
int draw(ImageCanvas& cv, jint texture, Scene& sc) {
    Setting& s = sc.setting;
    if (s.clip == 1) {
        std::vector<jdouble> r = {s.cx1, s.cy1, s.cx2, s.cy2};
        WYR(setClip)(cv.env(), nullptr, cv.graphics, 4, nullptr, cv.jni.doubles(r), JNI_TRUE);
    } else if (s.clip == 2) {
        JPath clip;
        const double mx = (s.cx1 + s.cx2) / 2, my = (s.cy1 + s.cy2) / 2;
        clip.move(s.cx1, my).quad(s.cx1, s.cy1, mx, s.cy1).quad(s.cx2, s.cy1, s.cx2, my).quad(s.cx2, s.cy2, mx, s.cy2)
            .quad(s.cx1, s.cy2, s.cx1, my).close();
        setClipPath(cv, clip, true);
    }
    if (s.paint == 0) {
        cv.paint(jint(0xC0306090));
    } else if (s.paint == 1) {
        std::vector<jdouble> geo = {s.cx1, s.cy1, s.cx2, s.cy2};
        std::vector<jint> stops = {0, 120, 255}, colors = {jint(0xFF0000FF), jint(0x80FF0000), jint(0xFF00FF00)};
        WYR(setGradient)(cv.env(), nullptr, cv.graphics, 2, 0, cv.jni.doubles(geo), cv.jni.ints(stops),
                         cv.jni.ints(colors), nullptr);
    } else {
        std::vector<jdouble> anchor = {1, 0, 0, 1, 3.5, 1.25};
        WYR(setTexture)(cv.env(), nullptr, cv.graphics, texture, cv.jni.doubles(anchor), 0x101);
    }
    cv.composite(s.rule, s.extraAlpha);
    std::vector<jfloat> dash = {4.5f, 2.0f};
    int dense = 0;
    for (Case& c : sc.shapes) {
        antiAlias(cv, c.aa);
        setTransform(cv, c.transform);
        WYR(setStroke)(cv.env(), nullptr, cv.graphics, c.pen, c.cap, c.join, 10.0f,
                       c.dashed ? cv.jni.floats(dash) : nullptr, 0.25f);
        wyr::Graphics& g = *cv.g();
        switch (c.shape) {
            case 0: g.drawLine(c.x, c.y, c.x + c.w, c.y + c.h); break;
            case 1: g.fillOval(c.x, c.y, c.w, c.h); break;
            case 2: drawPath(cv, c.path, c.nonZero, wyr::SHAPE_FILL); break;
            case 3: drawPath(cv, c.path, c.nonZero, wyr::SHAPE_STROKE); break;
            case 4: g.fillRoundRect(c.x, c.y, c.w, c.h, c.w / 3, c.h / 2); break;
            case 5: g.drawArc(c.x, c.y, c.w, c.h, 30, 200); break;
            case 6: g.drawOval(c.x, c.y, c.w, c.h); break;
            default: {
                std::vector<jint> xs = {int(c.x), int(c.x + c.w), int(c.x + c.w / 3)};
                std::vector<jint> ys = {int(c.y), int(c.y + c.h / 2), int(c.y + c.h)};
                WYR(fillPolygon)(cv.env(), nullptr, cv.graphics, 3, cv.jni.ints(xs), cv.jni.ints(ys));
                break;
            }
        }
        dense += g.rasterizer().dense();
    }
    return dense;
}

// The scene drawn with the dense store (counting the shapes that took it)
// and without it.
struct Pair {
    bool same;
    int changed, dense;
};

Pair drawBothWays(Scene& sc, jint textureA, jint textureB, ImageCanvas& a, ImageCanvas& b) {
    Pair r{true, 0, 0};
    r.dense = draw(a, textureA, sc);
    wyr::denseCellsAllowed() = false;
    draw(b, textureB, sc);
    wyr::denseCellsAllowed() = true;
    for (int y = 0; y < kH && r.same; ++y)
        r.same = std::memcmp(a.data()->renderingBuffer().row_ptr(y), b.data()->renderingBuffer().row_ptr(y), 4 * kW) == 0;
    r.changed = changedPixels(a, kW, kH, 0x80604020u);
    return r;
}

}  // namespace

TEST(DenseCellDrawing, ShapesGiveTheCellListsBytes) {
    std::mt19937 rng(2027);
    ImageCanvas texA(24, 10), texB(24, 10);
    texA.fill([](int x, int y) { return patternPixel(x, y); });
    texB.fill([](int x, int y) { return patternPixel(x, y); });
    int differing = 0, firstScene = -1, drawn = 0, dense = 0;
    for (int i = 0; i < 3000; ++i) {
        Scene sc;
        sc.setting = randomSetting(rng);
        for (int k = 0; k < 3; ++k) sc.shapes.push_back(randomCase(rng));
        ImageCanvas a(kW, kH, jint(0x80604020)), b(kW, kH, jint(0x80604020));
        const Pair r = drawBothWays(sc, texA.image, texB.image, a, b);
        if (!r.same && firstScene < 0) firstScene = i;
        differing += !r.same;
        drawn += r.changed > 0;
        dense += r.dense;
    }
    EXPECT_EQ(differing, 0) << "first differing scene " << firstScene;
    std::printf("%d of 3000 scenes drawn, %d shapes dense\n", drawn, dense);
    EXPECT_GT(drawn, 2400);
    EXPECT_GT(dense, 2500);  // of 9000 shapes; the rest cross the clip's edge
}

// The store is taken at all: a small fill leaves the rasterizer in it, and
// with the switch off the same fill does not.
TEST(DenseCellDrawing, SmallShapesInsideTheClipTakeTheStore) {
    ImageCanvas cv(64, 64);
    antiAlias(cv, true);
    cv.g()->fillOval(10.3, 12.6, 6, 6);
    EXPECT_TRUE(cv.g()->rasterizer().dense());
    wyr::denseCellsAllowed() = false;
    cv.g()->fillOval(10.3, 12.6, 6, 6);
    wyr::denseCellsAllowed() = true;
    EXPECT_FALSE(cv.g()->rasterizer().dense());
}
