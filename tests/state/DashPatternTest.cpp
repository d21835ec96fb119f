// Dashes along a stroke, and the patterns AGG's dash generator could not
// finish.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/StrokeCoverage.h"
#include "wyr/state/DashPattern.h"

using namespace wyr;
using namespace wyrtest;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Runs along a 2-pixel butt-capped line from (0, 10) to (200, 10), read on
// row 10 up to x = limit.
std::vector<int> dashRuns(std::vector<float> dashes, float phase = 0, int limit = 60) {
    PenState pen(2, CAP_BUTT, JOIN_MITER, 10, std::move(dashes), phase);
    auto line = polyline({{0, 10}, {200, 10}});
    return pen.device(line, 220, 20).runs(10, 0, limit);
}

// The runs a pattern gives over pixel centres, for patterns whose
// boundaries fall on whole pixels.
std::vector<int> expectedRuns(std::vector<int> pattern, int phase = 0, int limit = 60) {
    if (pattern.size() % 2) pattern.insert(pattern.end(), pattern.begin(), pattern.end());
    int total = 0;
    for (int v : pattern) total += v;
    std::vector<int> r;
    for (int x = 0; x < limit; ++x) {
        int p = (x + phase) % total;
        std::size_t i = 0;
        while (p >= pattern[i]) p -= pattern[i++];
        const bool on = i % 2 == 0;
        if (!r.empty() && (r.back() > 0) == on)
            r.back() += on ? 1 : -1;
        else
            r.push_back(on ? 1 : -1);
    }
    return r;
}

Coverage solidLine(float width = 2) {
    PenState pen(width, CAP_BUTT);
    auto line = polyline({{0, 10}, {200, 10}});
    return pen.device(line, 220, 20);
}

}  // namespace

TEST(DashPattern, RunsFollowThePattern) {
    EXPECT_EQ(dashRuns({4}), expectedRuns({4}));
    EXPECT_EQ(dashRuns({4})[0], 4);
    EXPECT_EQ(dashRuns({4})[1], -4);
    const std::vector<int> r = dashRuns({5, 3, 2});
    EXPECT_EQ(std::vector<int>(r.begin(), r.begin() + 7), (std::vector<int>{5, -3, 2, -5, 3, -2, 5}));
    EXPECT_EQ(r, expectedRuns({5, 3, 2}));
    EXPECT_EQ(dashRuns({6, 2}), expectedRuns({6, 2}));
    EXPECT_EQ(dashRuns({1, 2, 3, 4}), expectedRuns({1, 2, 3, 4}));
}

TEST(DashPattern, PhaseShiftsThePattern) {
    EXPECT_EQ(dashRuns({4}, 3), expectedRuns({4}, 3));
    EXPECT_EQ(dashRuns({4}, 3)[0], 1);
    EXPECT_EQ(dashRuns({4}, 6), expectedRuns({4}, 6));
    EXPECT_EQ(dashRuns({4}, 6)[0], -2);
    EXPECT_EQ(dashRuns({5, 3, 2}, 5), expectedRuns({5, 3, 2}, 5));
    EXPECT_EQ(dashRuns({5, 3, 2}, 5)[0], -3);
    // A whole number of pattern lengths changes nothing.
    EXPECT_EQ(dashRuns({4}, 8 * 1000 + 3), dashRuns({4}, 3));
}

TEST(DashPattern, OnlyTheFirstSixteenPairsAreUsed) {
    std::vector<float> forty(32, 2.0f);
    forty.insert(forty.end(), 8, 10.0f);  // pairs 17 to 20 would draw 10-runs
    EXPECT_EQ(dashRuns(forty, 0, 200), expectedRuns({2, 2}, 0, 200));
    // An odd count of 33 keeps the first 32 values of its doubled pattern.
    std::vector<float> odd(32, 3.0f);
    odd.push_back(9.0f);
    EXPECT_EQ(dashRuns(odd, 0, 200), expectedRuns({3, 3}, 0, 200));
}

TEST(DashPattern, UnwalkablePatternsDrawTheSolidLine) {
    const Coverage solid = solidLine();
    struct Case {
        std::vector<float> dashes;
        float phase;
    } cases[] = {
        {{0, 0}, 0},          {{0}, 0},           {{0, 0, 0, 0}, 3},  {{-1, 3}, 0},     {{3, -1}, 0},
        {{-2}, 0},            {{4, -4}, 0},       {{kNaN, 2}, 0},     {{2, kNaN}, 0},   {{kInf, 2}, 0},
        {{2, -kInf}, 0},      {{1e-9f, 1e-9f}, 0}, {{1e-5f}, 0},
    };
    for (const Case& k : cases) {
        PenState pen(2, CAP_BUTT, JOIN_MITER, 10, k.dashes, k.phase);
        auto line = polyline({{0, 10}, {200, 10}});
        EXPECT_EQ(pen.device(line, 220, 20).cells, solid.cells) << k.dashes[0];
    }
}

TEST(DashPattern, TinyDashesOnAVeryLongLineDrawItSolid) {
    // {1e-9, 1e-9} along a million units: 5e14 dashes. The line runs far
    // beyond the canvas; what shows is the solid line.
    PenState dashed(2, CAP_BUTT, JOIN_MITER, 10, {1e-9f, 1e-9f});
    PenState solid(2, CAP_BUTT);
    auto a = polyline({{0, 10}, {1e6, 10}});
    auto b = polyline({{0, 10}, {1e6, 10}});
    const Coverage c = dashed.device(a, 50, 20);
    EXPECT_EQ(c.cells, solid.device(b, 50, 20).cells);
    EXPECT_EQ(c.at(25, 10), 255);
}

TEST(DashPattern, HugeOrUndefinedPhases) {
    // 1e20 is reduced modulo the pattern length: the same dashes as the
    // remainder, found without walking the pattern.
    const float big = 1e20f;
    const float rest = float(std::fmod(double(big), 8.0));
    EXPECT_EQ(dashRuns({4}, big), dashRuns({4}, rest));
    EXPECT_EQ(dashRuns({5, 3, 2}, 3e38f), dashRuns({5, 3, 2}, float(std::fmod(double(3e38f), 20.0))));
    // Phases without a value start the pattern at its beginning.
    for (float p : {kNaN, kInf, -kInf}) EXPECT_EQ(dashRuns({4}, p), dashRuns({4}, 0)) << p;
}

TEST(DashPattern, NegativePhaseKeepsTheGeneratorsMeaning) {
    // AGG's generator starts a negative phase at its magnitude.
    EXPECT_EQ(dashRuns({4}, -3), dashRuns({4}, 3));
    EXPECT_EQ(dashRuns({4}, -1e20f), dashRuns({4}, 1e20f));
}

TEST(DashPattern, ZeroLengthDashesWithAGapStillDash) {
    // {0, 4}: the pattern advances by its gaps; the zero dashes add nothing.
    const auto r = dashRuns({0, 4}, 0, 60);
    EXPECT_TRUE(r.size() == 1 && r[0] == -60) << r.size();
    const auto mixed = dashRuns({3, 0, 0, 2}, 0, 60);  // 3 on, 0 off, 0 on, 2 off
    EXPECT_EQ(mixed, expectedRuns({3, 2}));
}

TEST(DashPattern, Rules) {
    struct Case {
        std::vector<float> dashes;
        float phase;
        bool usable;
        unsigned pairs;
        double length;
        double phaseUsed;
    } cases[] = {
        {{4}, 1, true, 1, 8, 1},
        {{5, 3, 2}, 25, true, 3, 20, 5},
        {{4}, -9, true, 1, 8, -1},
        {{4}, kNaN, true, 1, 8, 0},
        {{0, 0}, 0, false, 0, 0, 0},
        {{1, -1}, 0, false, 0, 0, 0},
        {{kInf}, 0, false, 0, 0, 0},
        {{}, 5, false, 0, 0, 0},
    };
    for (const Case& k : cases) {
        Stroke s(1, CAP_BUTT, JOIN_MITER, 10, k.dashes.data(), unsigned(k.dashes.size()), k.phase);
        const DashPattern d(s);
        EXPECT_EQ(d.usable(), k.usable);
        EXPECT_EQ(d.pairs(), k.pairs);
        EXPECT_EQ(d.length(), k.length);
        EXPECT_EQ(d.phase(), k.phaseUsed);
    }
}

TEST(DashPattern, MillionDashLimit) {
    // {1, 1} has one dash per 2 units.
    const float unit[] = {1, 1};
    Stroke s(1, CAP_BUTT, JOIN_MITER, 10, unit, 2, 0);
    const DashPattern d(s);
    auto within = polyline({{0, 0}, {1e6, 0}, {1e6, 1e6}});      // 1,000,000 dashes
    auto beyond = polyline({{0, 0}, {1e6, 0}, {1e6, 1e6 + 4}});  // 1,000,002
    auto closed = polyline({{0, 0}, {1e6, 0}, {1e6, 1e6}}, true);  // the closing side counts
    EXPECT_DOUBLE_EQ(d.dashesAlong(within), 1e6);
    EXPECT_LT(d.dashesAlong(beyond), 0);
    EXPECT_LT(d.dashesAlong(closed), 0);
    EXPECT_DOUBLE_EQ(DashPattern::pathLength(closed), 2e6 + std::sqrt(2.0) * 1e6);
    // Separate sub-paths add up.
    auto two = polyline({{0, 0}, {3, 4}});
    two.move_to(10, 0);
    two.line_to(10, 6);
    EXPECT_DOUBLE_EQ(DashPattern::pathLength(two), 5 + 6);
}

TEST(DashPattern, ClosedShapesDashAllTheWayRound) {
    // A 40 x 40 square, 160 units round, dashed {10, 10}: 8 dashes, half the
    // perimeter covered.
    PenState pen(2, CAP_BUTT, JOIN_MITER, 10, {10, 10});
    auto square = polyline({{10, 10}, {50, 10}, {50, 50}, {10, 50}}, true);
    const Coverage c = pen.device(square, 60, 60);
    EXPECT_NEAR(c.area(), 160.0, 4.0);  // 8 dashes of 10 x 2
}
