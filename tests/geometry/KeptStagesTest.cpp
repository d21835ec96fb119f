// The stages kept with the image give AGG's own stages' vertices exactly,
// also when the kept objects were last used with other settings.
#include <gtest/gtest.h>

#include <vector>

#include <agg_conv_curve.h>
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_path_storage.h>

#include "wyr/geometry/KeptStages.h"

namespace wyrtest {
namespace {

// Runs one curved path through flattening, optional dashing and stroking twice, once with AGG's
// own converters and once with the wyr converters that work on a shared OutlineStages object, and
// requires the same vertex sequence from both. The same configure call sets up either chain, so a
// difference points to the stages and not to the settings. Equality is exact on the command and
// both doubles, with no tolerance.
struct Vertex {
    unsigned cmd;
    double x, y;
    bool operator==(const Vertex& o) const { return cmd == o.cmd && x == o.x && y == o.y; }
};

template <class S>
std::vector<Vertex> verticesOf(S& s) {
    std::vector<Vertex> out;
    s.rewind(0);
    // Both live outside the loop, so a command that writes no coordinates is stored with those of
    // the vertex before it. The stop command ends the loop and is not stored.
    double x = 0, y = 0;
    for (unsigned cmd; !agg::is_stop(cmd = s.vertex(&x, &y));) out.push_back({cmd, x, y});
    return out;
}

// A closed contour with a cubic, a quadratic and straight sides, then an open curved one, so that
// joins, closing and line caps all take part.
agg::path_storage curvedPath() {
    agg::path_storage p;
    p.move_to(10, 10);
    p.curve4(200, 0, -40, 160, 150, 150);
    p.curve3(180, 20, 60, 30);
    p.line_to(20, 90);
    p.close_polygon();
    p.move_to(100, 100);
    p.curve3(130, 60, 160, 110);
    return p;
}

struct Pen {
    double width, miter, scale;
    agg::line_cap_e cap;
    agg::line_join_e join;
    bool dashed;
    // Goes to the curve flattening, while scale goes to the stroker: the second pen flattens at
    // 0.25 but strokes at 2.
    double curveScale;
};

const Pen kPens[] = {
    {3, 4, 1, agg::butt_cap, agg::miter_join, false, 1},
    {12, 1.5, 2, agg::round_cap, agg::round_join, true, 0.25},
    {0.5, 10, 1, agg::square_cap, agg::bevel_join, true, 8},
    {-7, 2, 0.5, agg::round_cap, agg::miter_join, false, 1},
};

// The curves, dashed or not, then stroked: AGG's stages on one side, the
// kept ones on the other.
template <class Curves, class Dashed, class Outline>
void configure(Curves& curves, Dashed* dashed, Outline& outline, const Pen& pen) {
    curves.approximation_scale(pen.curveScale);
    if (dashed) {
        dashed->add_dash(9, 3);
        dashed->add_dash(2, 4);
        dashed->dash_start(1.5);
    }
    outline.width(pen.width);
    outline.line_cap(pen.cap);
    outline.line_join(pen.join);
    outline.miter_limit(pen.miter);
    outline.approximation_scale(pen.scale);
}

std::vector<Vertex> aggStroke(agg::path_storage& path, const Pen& pen) {
    agg::conv_curve<agg::path_storage> curves(path);
    agg::conv_dash<agg::conv_curve<agg::path_storage>> dashed(curves);
    if (pen.dashed) {
        agg::conv_stroke<decltype(dashed)> outline(dashed);
        configure(curves, &dashed, outline, pen);
        return verticesOf(outline);
    }
    agg::conv_stroke<decltype(curves)> outline(curves);
    // A bare nullptr would not let the compiler deduce Dashed, so the null is cast to the pointer
    // type. configure then skips the dash settings.
    configure(curves, static_cast<decltype(dashed)*>(nullptr), outline, pen);
    return verticesOf(outline);
}

std::vector<Vertex> keptStroke(agg::path_storage& path, const Pen& pen, wyr::OutlineStages& kept) {
    wyr::KeptCurves<agg::path_storage> curves(path, kept);
    if (pen.dashed) {
        wyr::KeptDash<decltype(curves)> dashed(curves, kept);
        wyr::KeptStroke<decltype(dashed)> outline(dashed, kept);
        configure(curves, &dashed, outline, pen);
        return verticesOf(outline);
    }
    wyr::KeptStroke<decltype(curves)> outline(curves, kept);
    configure(curves, static_cast<wyr::KeptDash<decltype(curves)>*>(nullptr), outline, pen);
    return verticesOf(outline);
}

TEST(KeptStages, StrokesEqualAggsStagesAfterAnyEarlierUse) {
    agg::path_storage path = curvedPath();
    wyr::OutlineStages kept;
    // Every pen after every other one, so each starts from the settings and
    // vectors the one before left.
    for (const Pen& before : kPens) {
        for (const Pen& pen : kPens) {
            // Run only for what it leaves in kept; its vertices are dropped. Four pens give 16
            // ordered pairs, a pen after itself included.
            keptStroke(path, before, kept);
            const std::vector<Vertex> expected = aggStroke(path, pen);
            // Two empty lists would also compare equal, so the path must first prove to give a
            // real outline.
            ASSERT_GT(expected.size(), 20u);
            EXPECT_TRUE(keptStroke(path, pen, kept) == expected)
                << "width " << pen.width << " after width " << before.width;
        }
    }
}

TEST(KeptStages, FlatteningEqualsConvCurveAndStartsAtScaleOne) {
    agg::path_storage path = curvedPath();
    wyr::OutlineStages kept;
    {
        wyr::KeptCurves<agg::path_storage> coarse(path, kept);
        // A very coarse scale is left behind in kept. ours sets no scale of its own, so it matches
        // conv_curve, whose default is 1, only if making a new KeptCurves resets it.
        coarse.approximation_scale(0.01);
        verticesOf(coarse);
    }
    agg::conv_curve<agg::path_storage> theirs(path);
    wyr::KeptCurves<agg::path_storage> ours(path, kept);
    EXPECT_TRUE(verticesOf(ours) == verticesOf(theirs));
    // Read twice: rewinding starts the curves over.
    EXPECT_TRUE(verticesOf(ours) == verticesOf(theirs));
}

}  // namespace
}  // namespace wyrtest

namespace wyrtest {
namespace {

// Read once as a plain line from (1, 1), then as two closes before any
// vertex and one line_to: a source that, like the Java path reader, writes
// no coordinates for a close.
struct LeadingCloses {
    bool leading = false;
    unsigned i = 0;
    void rewind(unsigned) { i = 0; }
    unsigned vertex(double* x, double* y) {
        const unsigned close = unsigned(agg::path_cmd_end_poly) | unsigned(agg::path_flags_close);
        switch (i++) {
            case 0:
                if (leading) return close;
                *x = 1, *y = 1;
                return agg::path_cmd_move_to;
            case 1:
                if (leading) return close;
                *x = 2, *y = 2;
                return agg::path_cmd_line_to;
            case 2: *x = 30, *y = 30; return agg::path_cmd_line_to;
            default: return agg::path_cmd_stop;
        }
    }
};

// The vertices a kept stage gives over the closes after it read the plain
// line: AGG's adaptor takes the first command's coordinates, unwritten for a
// close, as the first sub-path's start, so it would draw from (1, 1) on.
template <class Stage, class Setup>
std::size_t verticesAfterLeadingCloses(Setup&& setup) {
    LeadingCloses source;
    wyr::OutlineStages kept;
    Stage stage(source, kept);
    setup(stage);
    double x, y;
    stage.rewind(0);
    while (!agg::is_stop(stage.vertex(&x, &y))) {
    }
    source.leading = true;
    stage.rewind(0);
    std::size_t n = 0;
    while (!agg::is_stop(stage.vertex(&x, &y))) ++n;
    return n;
}

}  // namespace
}  // namespace wyrtest

TEST(KeptStages, ClosesBeforeTheFirstVertexStartNoSubPath) {
    using namespace wyrtest;
    EXPECT_EQ(verticesAfterLeadingCloses<wyr::KeptDash<LeadingCloses>>([](auto& d) { d.add_dash(0.5, 0.5); }), 0u);
    EXPECT_EQ(verticesAfterLeadingCloses<wyr::KeptStroke<LeadingCloses>>([](auto& s) { s.width(2.0); }), 0u);
}
