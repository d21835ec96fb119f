// Contours around the whole clip are summed into a few box contours: the
// rasterizer's coverage stays exactly what the contours themselves give.
#include <gtest/gtest.h>

#include <agg_path_storage.h>

#include "geometry/GeoFixture.h"
#include "wyr/geometry/BoundedSource.h"
#include "wyr/geometry/BoxContours.h"

using namespace wyr;
using namespace wyrtest;

namespace {

constexpr int kW = 40, kH = 30;

void rect(agg::path_storage& p, double x1, double y1, double x2, double y2, bool reversed) {
    p.move_to(x1, y1);
    if (reversed) {
        p.line_to(x1, y2), p.line_to(x2, y2), p.line_to(x2, y1);
    } else {
        p.line_to(x2, y1), p.line_to(x2, y2), p.line_to(x1, y2);
    }
    p.close_polygon();
}

struct Rendered {
    RasterCoverage coverage;
    long vertices = 0;
};

// Rasterizes the clamp of path, with or without summing the box contours.
Rendered render(agg::path_storage& path, bool nonZero, bool summed) {
    const GuardBox guard{-1, -1, kW + 1, kH + 1};
    BoundedSource<agg::path_storage> bounded(path, guard, GUARD_FILL);
    BoxContours<BoundedSource<agg::path_storage>> boxes(bounded, guard, nonZero);
    Rasterizer ras;
    ras.clip_box(0, 0, kW, kH);
    ras.filling_rule(nonZero ? agg::fill_non_zero : agg::fill_even_odd);
    Rendered r;
    auto count = [&](auto& src) {
        src.rewind(0);
        double x, y;
        for (unsigned cmd; !agg::is_stop(cmd = src.vertex(&x, &y));) r.vertices += agg::is_vertex(cmd);
    };
    if (summed) {
        count(boxes);
        ras.add_path(boxes, 0);
    } else {
        count(bounded);
        ras.add_path(bounded, 0);
    }
    r.coverage = sweep(ras, kW, kH);
    return r;
}

struct BoxCase {
    const char* name;
    int around;        // contours around the box
    bool alternate;    // every other one turning the other way
    int windsTwice;    // contours that go round the box twice
    bool inner;        // a reversed contour inside, and a triangle across the edge
    long fewest;       // most vertices the summed path may have
};

}  // namespace

TEST(BoxContours, SummedContoursCoverTheClipAsTheContoursDo) {
    const BoxCase cases[] = {
        {"a thousand around", 1000, false, 0, false, 8},
        {"a thousand around, with shapes inside", 1000, false, 0, true, 60},
        {"alternating: they cancel", 1000, true, 0, true, 60},
        {"an odd number alternating", 1001, true, 0, true, 60},
        {"twice round, against a reversed inner one", 0, false, 3, true, 60},
    };
    for (const BoxCase& k : cases) {
        for (const bool nonZero : {true, false}) {
            agg::path_storage p;
            for (int i = 0; i < k.around; ++i)
                rect(p, -1e5 - i, -2e5, 3e5 + i, 1e5 + i, k.alternate && (i & 1));
            for (int i = 0; i < k.windsTwice; ++i) {
                // Round the box twice in one contour, far outside it.
                p.move_to(-500, -500);
                for (int turn = 0; turn < 2; ++turn) {
                    p.line_to(600, -500 - turn), p.line_to(600 + turn, 600), p.line_to(-500, 600 + turn);
                    p.line_to(-500 - turn, -500 - turn - 1);
                }
                p.close_polygon();
            }
            if (k.inner) {
                rect(p, 5.5, 4.25, 20.75, 18.5, true);
                p.move_to(30.3, 10.1);
                p.line_to(55, 20.7);
                p.line_to(25.6, 27.9);
                p.close_polygon();
            }
            const Rendered plain = render(p, nonZero, false);
            const Rendered summed = render(p, nonZero, true);
            EXPECT_EQ(plain.coverage.c, summed.coverage.c) << k.name << " nonZero " << nonZero;
            EXPECT_LE(summed.vertices, k.fewest) << k.name << " nonZero " << nonZero;
        }
    }
}

// A contour summed away leaves the pen where it stood: a line that follows
// it without a move_to starts a contour there, so the rasterizer never gets
// a line_to before a move_to.
TEST(BoxContours, ALineAfterASummedContourStartsAtItsPen) {
    const GuardBox guard{-1, -1, kW + 1, kH + 1};
    for (bool closed : {true, false}) {
        agg::path_storage path;
        path.move_to(kW + 1, 10);  // on the right side
        path.line_to(kW + 1, 20);
        if (closed)
            path.close_polygon();
        else
            path.end_poly(agg::path_flags_none);
        path.line_to(10, 12);
        BoxContours<agg::path_storage> boxes(path, guard, true);
        boxes.rewind(0);
        double x = 0, y = 0;
        unsigned cmd;
        do cmd = boxes.vertex(&x, &y);
        while (!agg::is_stop(cmd) && !agg::is_vertex(cmd));
        ASSERT_TRUE(agg::is_move_to(cmd)) << closed;
        // Closed, the pen is back at the contour's start; else at its end.
        EXPECT_EQ(x, kW + 1) << closed;
        EXPECT_EQ(y, closed ? 10 : 20) << closed;
        cmd = boxes.vertex(&x, &y);
        EXPECT_EQ(cmd, unsigned(agg::path_cmd_line_to));
        EXPECT_EQ(x, 10);
        EXPECT_EQ(y, 12);
    }
}
