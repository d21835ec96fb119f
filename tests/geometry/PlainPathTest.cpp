// Shapes whose path is plain inside the clip go to the rasterizer without the
// guard stages; every pixel must be what the guarded route gives. Random
// small shapes (0.1-20 px) at fractional positions, partly outside the clip
// too, under transforms, rectangle and path clips, both filling rules, with
// and without anti-aliasing, filled and stroked with varied pens.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/GeoFixture.h"
#include "wyr/geometry/PlainPath.h"

using namespace wyrtest;

namespace {

constexpr int kW = 48, kH = 40;

struct Case {
    int shape;  // 0 line, 1 oval, 2 path fill, 3 path stroke, 4 round rect, 5 arc, 6 drawOval, 7 rect outline
    double x, y, w, h;
    std::vector<double> transform;
    int clip;  // 0 none, 1 rectangle, 2 path
    double cx1, cy1, cx2, cy2;
    bool aa, nonZero;
    float pen;
    int cap, join;
    bool dashed;
    JPath path;
};

Case randomCase(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    auto size = [&] { return 0.1 + 19.9 * u(rng) * u(rng); };
    Case c;
    c.shape = int(rng() % 8);
    c.x = -3 + 44 * u(rng), c.y = -3 + 36 * u(rng);
    c.w = size(), c.h = size();
    switch (rng() % 6) {
        case 0: c.transform = {1, 0, 0, 1, 0, 0}; break;
        case 1: c.transform = {1, 0, 0, 1, u(rng) * 6 - 3, u(rng) * 6 - 3}; break;
        case 2: c.transform = {0, 1, -1, 0, 40 * u(rng), 0}; break;  // rigid
        case 3: c.transform = {0.5 + 2 * u(rng), 0, 0, 0.5 + 2 * u(rng), 0, 0}; break;
        case 4: c.transform = {1, 0.3 * u(rng), -0.4 * u(rng), 1, 2, 1}; break;
        default: c.transform = {0.8, 0.6, -0.6, 0.8, 10, -4}; break;
    }
    c.clip = int(rng() % 3);
    c.cx1 = 20 * u(rng), c.cy1 = 16 * u(rng), c.cx2 = c.cx1 + 4 + 36 * u(rng), c.cy2 = c.cy1 + 4 + 30 * u(rng);
    c.aa = rng() % 4 != 0;
    c.nonZero = rng() % 2;
    c.pen = float(0.2 + 4 * u(rng) * u(rng));
    c.cap = int(rng() % 3), c.join = int(rng() % 3);
    c.dashed = rng() % 5 == 0;
    const int n = 2 + int(rng() % 9);
    c.path.move(c.x, c.y);
    for (int i = 0; i < n; ++i) {
        const double px = c.x + c.w * u(rng), py = c.y + c.h * u(rng);
        switch (rng() % 4) {
            case 0: c.path.quad(c.x + c.w * u(rng), c.y + c.h * u(rng), px, py); break;
            case 1: c.path.cubic(c.x + c.w * u(rng), c.y + c.h * u(rng), c.x + c.w * u(rng), c.y + c.h * u(rng), px, py); break;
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

void draw(Canvas& cv, Case& c) {
    antiAlias(cv, c.aa);
    setTransform(cv, c.transform);
    if (c.clip == 1) {
        std::vector<jdouble> r = {c.cx1, c.cy1, c.cx2, c.cy2};
        WYR(setClip)(cv.env(), nullptr, cv.graphics, 4, nullptr, cv.jni.doubles(r), JNI_TRUE);
    } else if (c.clip == 2) {
        JPath clip;
        const double mx = (c.cx1 + c.cx2) / 2, my = (c.cy1 + c.cy2) / 2;
        clip.move(c.cx1, my).quad(c.cx1, c.cy1, mx, c.cy1).quad(c.cx2, c.cy1, c.cx2, my).quad(c.cx2, c.cy2, mx, c.cy2)
            .quad(c.cx1, c.cy2, c.cx1, my).close();
        setClipPath(cv, clip, true);
    }
    std::vector<jfloat> dash = {1.5f, 1.0f};
    WYR(setStroke)(cv.env(), nullptr, cv.graphics, c.pen, c.cap, c.join, 10.0f, c.dashed ? cv.jni.floats(dash) : nullptr,
                   0.25f);
    wyr::Graphics& g = *cv.g();
    switch (c.shape) {
        case 0: g.drawLine(c.x, c.y, c.x + c.w, c.y + c.h); break;
        case 1: g.fillOval(c.x, c.y, c.w, c.h); break;
        case 2: drawPath(cv, c.path, c.nonZero, wyr::SHAPE_FILL); break;
        case 3: drawPath(cv, c.path, c.nonZero, wyr::SHAPE_STROKE); break;
        case 4: g.fillRoundRect(c.x, c.y, c.w, c.h, c.w / 3, c.h / 2); break;
        case 5: g.drawArc(c.x, c.y, c.w, c.h, 30, 200); break;
        case 6: g.drawOval(c.x, c.y, c.w, c.h); break;
        default: g.drawRect(c.x, c.y, c.w, c.h); break;
    }
}

}  // namespace

TEST(PlainPath, DirectRouteGivesTheGuardedRoutesBytes) {
    std::mt19937 rng(2026);
    int differing = 0, firstCase = -1, drawn = 0;
    for (int i = 0; i < 6000; ++i) {
        Case c = randomCase(rng);
        Canvas direct(kW, kH, jint(0xFF808080)), guarded(kW, kH, jint(0xFF808080));
        WYR(setPaint)(direct.env(), nullptr, direct.graphics, jint(0xC0306090));
        WYR(setPaint)(guarded.env(), nullptr, guarded.graphics, jint(0xC0306090));
        draw(direct, c);
        wyr::plainPathsAllowed() = false;
        draw(guarded, c);
        wyr::plainPathsAllowed() = true;
        bool same = true;
        for (int y = 0; y < kH && same; ++y)
            same = std::memcmp(direct.data()->renderingBuffer().row_ptr(y),
                               guarded.data()->renderingBuffer().row_ptr(y), 4 * kW) == 0;
        if (!same && firstCase < 0) firstCase = i;
        drawn += changedPixels(direct, kW, kH, 0xFF808080u) > 0;
        differing += !same;
    }
    EXPECT_EQ(differing, 0) << "first differing case " << firstCase;
    EXPECT_GT(drawn, 2000);  // the rest lie outside the clip or are too thin
}

// The scan that decides: plain only strictly inside its box, with a move_to
// first, complete curves and no line that stays on its point.
TEST(PlainPath, ScanFindsWhatTheGuardsWouldChange) {
    const wyr::GuardBox box{0, 0, 10, 10};
    struct Row {
        JPath path;
        bool finite, plain;
    };
    std::vector<Row> rows;
    rows.push_back({JPath().move(1, 1).line(5, 5).quad(6, 6, 7, 2).close(), true, true});
    rows.push_back({JPath().move(0, 1).line(5, 5), true, false});       // on the box side
    rows.push_back({JPath().move(1, 1).line(10.5, 5), true, false});    // outside
    rows.push_back({JPath().move(1, 1).line(1, 1).line(3, 3), true, false});  // a line on its point
    rows.push_back({JPath().line(1, 1).line(3, 3), true, false});       // no move_to first
    rows.push_back({JPath().move(1, 1).line(1e300, 3), true, false});
    rows.push_back({JPath().move(1, 1).line(std::nan(""), 3), false, false});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        wyr::PathSource s = rows[i].path.source();
        const wyr::PathScan scan = wyr::scanPath(s, box);
        EXPECT_EQ(scan.finite, rows[i].finite) << i;
        EXPECT_EQ(scan.plain, rows[i].plain) << i;
    }
}
