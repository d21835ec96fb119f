// The span generator steps pixel centres across a span as AGG's linear
// interpolator does, several positions at a time: every coordinate and every
// index must be the interpolator's, for every shape and cycle.
#include <gtest/gtest.h>

#include <agg_dda_line.h>
#include <agg_span_interpolator_linear.h>

#include <cstdint>
#include <random>
#include <vector>

#include "wyr/core/CpuFeatures.h"
#include "wyr/paint/gradient/GradientFocusSpans.h"
#include "wyr/paint/gradient/GradientLinearSpans.h"
#include "wyr/paint/gradient/GradientShapes.h"
#include "wyr/paint/gradient/GradientSpanGenerator.h"
#include "wyr/paint/gradient/LineSteps.h"

namespace wyrtest {
namespace {

using namespace wyr;

// Lines of every slope class: flat, one step per position, fractional both
// ways, steep, counts around the lane width, and ends at the edges of the
// fixed-point range (differences close to 2^31).
TEST(LineSteps, EqualAggsLineInterpolatorPositionByPosition) {
    // Both ends stay within 2^30 - 1, so the widest difference is 2^31 - 2, which still fits the
    // signed int in which AGG subtracts them.
    constexpr int kEdge = (1 << 30) - 1;
    const unsigned counts[] = {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 100, 255, 256, 257, 1000, 40000};
    std::vector<std::int32_t> got;
    for (unsigned n : counts) {
        // A signed 64-bit copy of the count: negating the unsigned n would wrap, and sums such as
        // y1 + d can leave 32 bits before the range check below.
        const std::int64_t cn = n;
        // The differences are chosen by their quotient and remainder over the count. For n = 100,
        // 7 * cn + 3 = 703 moves 7 per position with 3 left to spread, cn - 1 falls just short of
        // one per position, and the negative twins test rounding below zero.
        const std::int64_t deltas[] = {0, 1, -1, cn - 1, cn, cn + 1, -cn, -cn - 1, 7 * cn + 3, -7 * cn - 3,
                                       255 * cn / 256, -(cn * 3) / 8, 1000003, -999983, 2 * std::int64_t(kEdge),
                                       -2 * std::int64_t(kEdge)};
        for (std::int64_t d : deltas) {
            for (std::int64_t y1 : {std::int64_t(0), std::int64_t(-12345), -std::int64_t(kEdge), std::int64_t(kEdge)}) {
                const std::int64_t y2 = y1 + d;
                // Drops ends outside the range before they are narrowed to int. The two widest
                // differences survive from the opposite edge only: -kEdge + 2 * kEdge is kEdge,
                // while from 0 the same difference is skipped.
                if (y2 < -kEdge || y2 > kEdge) continue;
                // Filled whole, one then the rest, and in odd blocks.
                for (unsigned block : {n, 1u, 7u, 256u}) {
                    // One LineSteps serves all the blocks of a line, so each fill must resume at
                    // the position where the previous one stopped, with its remainder intact.
                    LineSteps steps(int(y1), int(y2), n);
                    got.assign(n, 0);
                    for (unsigned done = 0; done < n;) {
                        // The last block is cut to what remains: 257 positions in blocks of 256
                        // are filled as 256 and then 1.
                        const unsigned k = std::min(block, n - done);
                        steps.fill(got.data() + done, k);
                        done += k;
                    }
                    agg::dda2_line_interpolator aggs{int(y1), int(y2), int(n)};
                    for (unsigned i = 0; i < n; ++i, ++aggs)
                        ASSERT_EQ(got[i], aggs.y())
                            << "y1 " << y1 << " y2 " << y2 << " count " << n << " block " << block << " at " << i;
                }
            }
        }
    }
}

struct IndexTable {
    StraightColor entries[GRADIENT_TABLE_SIZE];
    IndexTable() {
        // The index sits in the colour itself, so reading the red channel back tells which entry a
        // pixel took.
        for (int i = 0; i < GRADIENT_TABLE_SIZE; ++i) entries[i] = StraightColor(i, i, 0, 255);
    }
};

// What the generator gave when it stepped AGG's interpolator itself.
template <class Shape, int Cycle>
void expectInterpolatorIndices(const Shape& shape, const agg::trans_affine& toGradient, const char* what) {
    static const IndexTable table;
    // AGG's interpolator keeps a pointer to the matrix it is given, so this copy has to live as
    // long as the interpolator does.
    agg::trans_affine m = toGradient;
    agg::span_interpolator_linear<> in(m);
    GradientSpanGenerator<Shape, Cycle> gen(toGradient, shape, table.entries);
    std::vector<StraightColor> span;
    for (unsigned len : {1u, 3u, 4u, 9u, 255u, 256u, 257u, 700u}) {
        for (int y = -30; y < 90; y += 13) {
            // The first column moves with the row, from -47 at row -30 to 70 at row 87, so spans
            // start on both sides of zero.
            const int x = -17 + y;
            // Every pixel is reset first; otherwise one that the generator failed to write could
            // pass with the colour of the previous row.
            span.assign(len, StraightColor());
            gen.generate(span.data(), x, y, len);
            // The interpolator is given the pixel centre explicitly, while generate takes whole
            // pixel coordinates and has to arrive at the same centre itself.
            in.begin(x + 0.5, y + 0.5, len);
            for (unsigned i = 0; i < len; ++i, ++in) {
                int gx, gy;
                in.coordinates(&gx, &gy);
                // Coordinates carry 8 fractional bits and shape values 4, hence the shift. On the
                // linear shape 10.5 units are 2688, then 168, which is entry 10. The shift rounds
                // down, so coordinates just below zero give -1 and not 0.
                const unsigned want = gradient::tableIndex<Cycle>(shape.value(gx >> 4, gy >> 4));
                ASSERT_EQ(span[i].r, want) << what << " cycle " << Cycle << " len " << len << " row " << y << " at " << i;
            }
        }
    }
}

template <class Shape>
void expectEveryCycle(const Shape& shape, const agg::trans_affine& m, const char* what) {
    // The cycle is a template argument, so each one is its own instantiation and cannot be picked
    // in a run-time loop.
    expectInterpolatorIndices<Shape, CYCLE_PAD>(shape, m, what);
    expectInterpolatorIndices<Shape, CYCLE_REPEAT>(shape, m, what);
    expectInterpolatorIndices<Shape, CYCLE_REFLECT>(shape, m, what);
}

agg::trans_affine placement(double length, double angle, double x, double y) {
    // Built from gradient to device space and then inverted. A length of 64 scales by 0.25, so
    // after the inversion one pixel is 4 gradient units. The translation comes last so that the
    // gradient's origin lands exactly on (x, y). A length of 0 would leave no inverse.
    agg::trans_affine m = agg::trans_affine_scaling(length / 256);
    m.multiply(agg::trans_affine_rotation(angle));
    m.multiply(agg::trans_affine_translation(x, y));
    m.invert();
    return m;
}

TEST(GradientSteps, EveryShapeAndCycleTakesTheInterpolatorsIndices) {
    struct Case {
        const char* what;
        agg::trans_affine m;
    };
    agg::trans_affine skewed = placement(90, 0.3, 40, 20);
    // Applied after the inversion, so the skew acts on gradient coordinates and the two axes are
    // no longer perpendicular.
    skewed.multiply(agg::trans_affine_skewing(0.4, -0.2));
    // With a length of 0.7 one pixel covers about 366 units, more than a whole 256-entry period.
    // The far case reaches roughly 900,000 units, about 2.3 * 10^8 in fixed point, still inside
    // the 2^30 range.
    const Case cases[] = {
        {"slanted, fine", placement(64, agg::pi / 6, 100, 80)},
        {"horizontal, wide", placement(300, 0, 10, 0)},
        {"backwards", placement(120, agg::pi, 50, 40)},
        {"vertical", placement(200, agg::pi / 2, 30, 30)},
        {"many periods per pixel", placement(0.7, 0.1, 5, 5)},
        {"far from P1", placement(256, 0.05, -900000, 300000)},
        {"skewed", skewed},
    };
    for (const Case& k : cases) {
        expectEveryCycle(gradient::Linear{}, k.m, k.what);
        expectEveryCycle(gradient::Radial{}, k.m, k.what);
        expectEveryCycle(gradient::RadialFocus(GradientFocus{256, -90, 120}), k.m, k.what);
        expectEveryCycle(gradient::RadialFocus(GradientFocus{256, 250, 10}), k.m, k.what);
        expectEveryCycle(gradient::Diamond{}, k.m, k.what);
        expectEveryCycle(gradient::Xy{}, k.m, k.what);
        expectEveryCycle(gradient::SqrtXy{}, k.m, k.what);
        // Conic is run with pad alone because a conic paint reports pad whatever cycle it was set
        // with.
        expectInterpolatorIndices<gradient::Conic, CYCLE_PAD>(gradient::Conic{}, k.m, k.what);
    }
}

// The linear shape's vector indices against the scalar mapping on every
// coordinate class: both sides of zero, period edges, the range's ends.
TEST(GradientSteps, LinearIndicesEqualTheScalarMapping) {
    std::vector<std::int32_t> xs;
    // Over four 256-unit periods on each side of zero, which is two full reflect periods. The
    // fractions 15 and 16 lie on either side of one step of the >> 4.
    for (std::int64_t c = -1100; c <= 1100; ++c)
        for (int f : {0, 1, 15, 16, 128, 255}) xs.push_back(std::int32_t(c * 256 + f));
    for (std::int32_t e : {(1 << 30) - 1, -(1 << 30) + 1, (1 << 29) + 77, -(1 << 29) - 77}) xs.push_back(e);
    // The tag's type carries the cycle, which makes it a compile-time constant for the template
    // calls inside the lambda.
    auto check = [&](auto cycleTag) {
        constexpr int kCycle = decltype(cycleTag)::value;
        // The indices overwrite the coordinates in place, so the kernel gets a copy and xs stays
        // for the expected values. Its 13,210 elements are two more than a multiple of eight, so a
        // partial vector at the end is covered too.
        std::vector<std::int32_t> v = xs;
        gradient::linearTableIndices<kCycle>(v.data(), unsigned(v.size()));
        for (std::size_t i = 0; i < xs.size(); ++i)
            ASSERT_EQ(unsigned(v[i]), gradient::tableIndex<kCycle>(std::int64_t(xs[i] >> 4)))
                << "cycle " << kCycle << " x " << xs[i];
    };
    check(std::integral_constant<int, CYCLE_PAD>{});
    check(std::integral_constant<int, CYCLE_REPEAT>{});
    check(std::integral_constant<int, CYCLE_REFLECT>{});
}

// Each vector kernel of the linear shape, called twice on one line (the
// second call continues where the first left it) and finished pixel by
// pixel, gives the indices of AGG's line through the scalar mapping.
TEST(GradientSteps, LinearKernelsContinueTheLineExactly) {
    using Kernel = unsigned (*)(StraightColor*, LineSteps&, unsigned, int, const StraightColor*) noexcept;
    std::vector<std::pair<const char*, Kernel>> kernels{{"sse2", gradient::linearColorsSse2},
                                                        {"dispatched", gradient::linearColors}};
    // The AVX2 kernel may be called directly only where the processor has those instructions;
    // elsewhere it would stop the test with an illegal instruction.
    if (cpuHasAvx2()) kernels.push_back({"avx2", gradient::linearColorsAvx2});
    static const IndexTable table;
    struct Line {
        int x1, x2;
        unsigned count;
    };
    // Ends are in 1/256 gradient units. The lines include a flat one, one that rises a single step
    // over 64 positions, one falling across the full range in 8 positions, and one of only 3
    // positions that jumps 255 units each time.
    const Line lines[] = {{0, 256 * 700, 1000},   {-300000, 400000, 1000}, {5000, -5000, 37},
                          {123, 124, 64},         {-1 << 29, 1 << 29, 999}, {(1 << 30) - 1, -(1 << 30) + 1, 8},
                          {-777, -777, 20},       {0, 3 * 256 * 255, 3},    {40000, 39000, 1001}};
    for (const Line& line : lines) {
        for (int cycle : {CYCLE_PAD, CYCLE_REPEAT, CYCLE_REFLECT}) {
            for (const auto& [name, kernel] : kernels) {
                std::vector<StraightColor> span(line.count);
                LineSteps steps(line.x1, line.x2, line.count);
                // A third of the count is rarely a whole number of vectors (1000 gives 333), so
                // the first call has to stop inside its limit.
                const unsigned first = line.count / 3;
                unsigned done = kernel(span.data(), steps, first, cycle, table.entries);
                ASSERT_LE(done, first);
                // Continues at done, not at first: pixels the first call left over are offered
                // again, and steps must still stand at the first of them.
                done += kernel(span.data() + done, steps, line.count - done, cycle, table.entries);
                ASSERT_LE(done, line.count);
                // Whatever the kernel did not colour is stepped here as raw coordinates, which
                // shows where it left the line.
                std::vector<std::int32_t> rest(line.count - done);
                steps.fill(rest.data(), unsigned(rest.size()));
                agg::dda2_line_interpolator aggs{line.x1, line.x2, int(line.count)};
                for (unsigned i = 0; i < line.count; ++i, ++aggs) {
                    const std::int64_t v = aggs.y() >> 4;
                    const unsigned want = cycle == CYCLE_REPEAT    ? gradient::tableIndex<CYCLE_REPEAT>(v)
                                          : cycle == CYCLE_REFLECT ? gradient::tableIndex<CYCLE_REFLECT>(v)
                                                                   : gradient::tableIndex<CYCLE_PAD>(v);
                    // Coloured pixels are compared by index, the rest by exact coordinate, so a
                    // kernel that advances the line too far or not far enough fails even when its
                    // own colours are right.
                    if (i < done)
                        ASSERT_EQ(span[i].r, want)
                            << name << " cycle " << cycle << " line " << line.x1 << ".." << line.x2 << " at " << i;
                    else
                        ASSERT_EQ(rest[i - done], aggs.y()) << name << " line left at " << done << ", at " << i;
                }
            }
        }
    }
}

// The vector form of the focus shape exists on x86-64 only; 32-bit code keeps
// the scalar one.
#if defined(__x86_64__)
constexpr bool kFocusKernelBuilt = true;
#else
constexpr bool kFocusKernelBuilt = false;
#endif

// The focus shape's vector form against its scalar form, for foci from the
// centre to the edge AGG's guard moves, coordinates near and far (values
// beyond 2^30 and the clamp take the scalar form inside the kernel).
TEST(GradientSteps, FocusKernelEqualsTheScalarShape) {
    // A run-time check, so the rest of the body is compiled on 32-bit targets too and the kernel
    // must be declared there.
    if (!kFocusKernelBuilt) GTEST_SKIP() << "the focus kernel is built for x86-64 only";
    if (!cpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
    static const IndexTable table;
    // The fixed seed repeats the same coordinates on every run, so a failure can be reproduced.
    std::mt19937 rng(3);
    // For radius 256 the foci lie at distances from 0 through 253.03 to 255.97 for (181, 181),
    // just short of the circle; the last one is far outside it.
    const GradientFocus foci[] = {{256, 0, 0},    {256, 100, 0},  {256, -30, 120}, {256, 0, 250},
                                  {256, 253, -4}, {256, 181, 181}, {7, 3, 2},      {256, 1e300, 5}};
    for (const GradientFocus& f : foci) {
        const gradient::RadialFocus shape(f);
        // In gradient units the ranges are 16, 4096 and about 4.2 million on either side of the
        // origin.
        for (std::int32_t range : {1 << 12, 1 << 20, (1 << 30) - 1}) {
            std::uniform_int_distribution<std::int32_t> coord(-range, range);
            std::vector<std::int32_t> gx(1003), gy(1003);
            for (std::size_t i = 0; i < gx.size(); ++i) gx[i] = coord(rng), gy[i] = coord(rng);
            for (int cycle : {CYCLE_PAD, CYCLE_REPEAT, CYCLE_REFLECT}) {
                std::vector<StraightColor> span(gx.size());
                // Unlike the linear kernels this one takes coordinates already stepped, x and y in
                // separate arrays, and keeps no line state.
                const unsigned done = gradient::radialFocusColorsAvx2(span.data(), gx.data(), gy.data(),
                                                                      unsigned(gx.size()), shape, cycle, table.entries);
                // The kernel takes whole vectors only: of 1003 pixels it must report 1000 and
                // leave the last three to its caller.
                ASSERT_EQ(done, 1000u);
                for (unsigned i = 0; i < done; ++i) {
                    const std::int64_t v = shape.value(gx[i] >> 4, gy[i] >> 4);
                    const unsigned want = cycle == CYCLE_REPEAT    ? gradient::tableIndex<CYCLE_REPEAT>(v)
                                          : cycle == CYCLE_REFLECT ? gradient::tableIndex<CYCLE_REFLECT>(v)
                                                                   : gradient::tableIndex<CYCLE_PAD>(v);
                    ASSERT_EQ(span[i].r, want) << "focus " << f.x << "," << f.y << " cycle " << cycle << " at ("
                                               << gx[i] << ", " << gy[i] << ")";
                }
            }
        }
    }
}

}  // namespace
}  // namespace wyrtest
