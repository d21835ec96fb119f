// A lone straight segment under a butt or square cap is outlined without the
// stroke generator; its outline must be the generator's, vertex for vertex
// and bit for bit, and every line drawn through it must give the pixels of
// the generator's route.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/GeoFixture.h"
#include "wyr/geometry/KeptStages.h"
#include "wyr/geometry/LineSource.h"
#include "wyr/geometry/SegmentOutline.h"
#include "wyr/state/Hints.h"
#include "wyr/state/Stroke.h"
#include "wyr/state/StrokePen.h"

using namespace wyrtest;

namespace {

struct Vertex {
    unsigned cmd;
    double x, y;
};

template <class S>
std::vector<Vertex> readAll(S& s) {
    std::vector<Vertex> out;
    s.rewind(0);
    for (int i = 0; i < 64; ++i) {
        Vertex v{0, 0, 0};
        v.cmd = s.vertex(&v.x, &v.y);
        // Only vertices carry coordinates.
        if (!agg::is_vertex(v.cmd)) v.x = v.y = 0;
        out.push_back(v);
        if (agg::is_stop(v.cmd)) break;
    }
    return out;
}

bool sameBits(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].cmd != b[i].cmd) return false;
        if (std::memcmp(&a[i].x, &b[i].x, sizeof(double)) || std::memcmp(&a[i].y, &b[i].y, sizeof(double)))
            return false;
    }
    return true;
}

double randomCoordinate(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    switch (rng() % 6) {
        case 0: return std::floor(100 * u(rng));
        case 1: return 100 * u(rng) - 50;
        case 2: return (u(rng) - 0.5) * 1e12;
        case 3: return std::ldexp(u(rng) - 0.5, -40);  // lengths about the generator's epsilon
        default: return 20 * u(rng);
    }
}

float randomWidth(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(0, 1);
    switch (rng() % 5) {
        case 0: return 1.0f;
        case 1: return -(0.1f + 5 * u(rng));
        case 2: return 1e13f * u(rng);  // narrowed by the pen
        default: return 0.05f + 6 * u(rng) * u(rng);
    }
}

}  // namespace

// The four corners and the close, as AGG's stroke generator makes them, for
// random segments (lengths from about 1e-12 to 1e12, some shorter than the
// generator's epsilon, some of none), widths of both signs and both caps.
TEST(SegmentOutline, CornersAreTheStrokeGeneratorsBitForBit) {
    std::mt19937 rng(3);
    wyr::OutlineStages stages;
    int compared = 0, empty = 0;
    for (int i = 0; i < 100000; ++i) {
        const double ax = randomCoordinate(rng), ay = randomCoordinate(rng);
        double bx = randomCoordinate(rng), by = randomCoordinate(rng);
        if (rng() % 10 == 0) bx = ax, by = ay;
        if (rng() % 10 == 0) bx = ax + std::ldexp(1.0, -int(40 + rng() % 20)), by = ay;
        const int cap = rng() % 2 ? wyr::CAP_BUTT : wyr::CAP_SQUARE;
        const wyr::Stroke stroke(randomWidth(rng), cap, wyr::JOIN_MITER, 10.0f, nullptr, 0, 0.0f);
        const wyr::StrokePen pen(stroke, 1.0, 1.0);
        ASSERT_TRUE(pen.drawable());
        wyr::LineSource line(ax, ay, bx, by);
        wyr::SegmentOutline segment(line, pen);
        ASSERT_TRUE(segment.applies());
        wyr::KeptStroke<wyr::LineSource> generated(line, stages);
        pen.applyTo(generated);
        const std::vector<Vertex> want = readAll(generated), got = readAll(segment);
        ASSERT_TRUE(sameBits(got, want)) << "segment " << ax << "," << ay << " - " << bx << "," << by << " width "
                                         << stroke.width << " cap " << cap;
        ++compared;
        empty += want.size() == 1;
    }
    EXPECT_EQ(compared, 100000);
    EXPECT_GT(empty, 1000);  // the segments the generator drops are among them
}

// Only a path that is exactly one segment, under a cap that is not round, is
// outlined here.
TEST(SegmentOutline, AppliesOnlyToOneSegmentWithoutRoundCaps) {
    const wyr::Stroke square(1.0f, wyr::CAP_SQUARE, wyr::JOIN_MITER, 10.0f, nullptr, 0, 0.0f);
    const wyr::Stroke round(1.0f, wyr::CAP_ROUND, wyr::JOIN_MITER, 10.0f, nullptr, 0, 0.0f);
    const wyr::StrokePen squarePen(square, 1, 1), roundPen(round, 1, 1);
    struct Row {
        JPath path;
        bool applies;
    };
    std::vector<Row> rows;
    rows.push_back({JPath().move(1, 1).line(5, 5), true});
    rows.push_back({JPath().move(1, 1).line(5, 5).line(6, 2), false});
    rows.push_back({JPath().move(1, 1).line(5, 5).close(), false});
    rows.push_back({JPath().move(1, 1).line(5, 5).move(6, 6), false});
    rows.push_back({JPath().move(1, 1), false});
    rows.push_back({JPath().line(1, 1).line(5, 5), false});
    rows.push_back({JPath().move(1, 1).quad(2, 2, 5, 5), false});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        wyr::PathSource s = rows[i].path.source();
        EXPECT_EQ(wyr::SegmentOutline(s, squarePen).applies(), rows[i].applies) << i;
        wyr::PathSource again = rows[i].path.source();
        EXPECT_FALSE(wyr::SegmentOutline(again, roundPen).applies()) << i;
    }
}

// Short lines drawn through the segment's outline and through the stroke
// generator give the same pixels: fractional ends, all pens (butt, square
// and round caps, dashed or not), transforms that keep the pen in device
// space and ones that stroke in user space, rectangle and path clips, with
// and without anti-aliasing, as lines and as two-point paths.
TEST(SegmentOutline, LinesGiveTheStrokeGeneratorsPixels) {
    constexpr int kW = 40, kH = 32;
    std::mt19937 rng(26);
    std::uniform_real_distribution<double> u(0, 1);
    int differing = 0, firstCase = -1, drawn = 0;
    for (int i = 0; i < 6000; ++i) {
        const double x1 = -4 + 44 * u(rng), y1 = -4 + 36 * u(rng);
        const double len = 0.1 + 20 * u(rng) * u(rng), angle = 6.283185307179586 * u(rng);
        double x2 = x1 + len * std::cos(angle), y2 = y1 + len * std::sin(angle);
        if (rng() % 8 == 0) x2 = std::round(x1) + 8, y2 = std::round(y1);  // axis-aligned, whole pixels
        std::vector<double> transform = {1, 0, 0, 1, 0, 0};
        switch (rng() % 5) {
            case 1: transform = {1, 0, 0, 1, u(rng) * 4 - 2, u(rng) * 4 - 2}; break;
            case 2: transform = {1.5 + u(rng), 0, 0, 0.5 + u(rng), 0, 0}; break;
            case 3: transform = {0.8, 0.6, -0.6, 0.8, 8, -3}; break;
            default: break;
        }
        const int clip = int(rng() % 3);
        const double cx1 = 16 * u(rng), cy1 = 12 * u(rng), cx2 = cx1 + 4 + 24 * u(rng), cy2 = cy1 + 4 + 20 * u(rng);
        const bool aa = rng() % 2, asPath = rng() % 4 == 0;
        const float pen = rng() % 3 == 0 ? 1.0f : float(0.1 + 4 * u(rng) * u(rng));
        const int cap = int(rng() % 3), control = int(rng() % 4);
        const bool dashed = rng() % 6 == 0;
        auto draw = [&](Canvas& cv) {
            WYR(setPaint)(cv.env(), nullptr, cv.graphics, jint(0xC0306090));
            antiAlias(cv, aa);
            WYR(setHint)(cv.env(), nullptr, cv.graphics, wyr::HINT_STROKE_CONTROL, control);
            setTransform(cv, transform);
            if (clip == 1) {
                std::vector<jdouble> r = {cx1, cy1, cx2, cy2};
                WYR(setClip)(cv.env(), nullptr, cv.graphics, 4, nullptr, cv.jni.doubles(r), JNI_TRUE);
            } else if (clip == 2) {
                JPath p;
                const double mx = (cx1 + cx2) / 2, my = (cy1 + cy2) / 2;
                p.move(cx1, my).quad(cx1, cy1, mx, cy1).quad(cx2, cy1, cx2, my).quad(cx2, cy2, mx, cy2)
                    .quad(cx1, cy2, cx1, my).close();
                setClipPath(cv, p, true);
            }
            std::vector<jfloat> dash = {2.0f, 1.0f};
            WYR(setStroke)(cv.env(), nullptr, cv.graphics, pen, cap, wyr::JOIN_MITER, 10.0f,
                           dashed ? cv.jni.floats(dash) : nullptr, 0.0f);
            if (asPath) {
                JPath p;
                p.move(x1, y1).line(x2, y2);
                drawPath(cv, p, true, wyr::SHAPE_STROKE);
            } else {
                cv.g()->drawLine(x1, y1, x2, y2);
            }
        };
        Canvas direct(kW, kH, jint(0xFF808080)), generated(kW, kH, jint(0xFF808080));
        draw(direct);
        wyr::segmentOutlinesAllowed() = false;
        draw(generated);
        wyr::segmentOutlinesAllowed() = true;
        bool same = true;
        for (int y = 0; y < kH && same; ++y)
            same = std::memcmp(direct.data()->renderingBuffer().row_ptr(y),
                               generated.data()->renderingBuffer().row_ptr(y), 4 * kW) == 0;
        if (!same && firstCase < 0) firstCase = i;
        differing += !same;
        drawn += changedPixels(direct, kW, kH, 0xFF808080u) > 0;
    }
    EXPECT_EQ(differing, 0) << "first differing case " << firstCase;
    EXPECT_GT(drawn, 2000);  // the rest miss the clip
}
