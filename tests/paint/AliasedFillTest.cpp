// With anti-aliasing off a solid fill paints every pixel the shape touches
// fully and no pixel partly; with it on, edges carry coverage.
#include <gtest/gtest.h>

#include <set>

#include <agg_ellipse.h>

#include "paint/PaintFixture.h"

namespace wyrtest {
namespace {

std::set<unsigned> alphasOfCircle(bool antiAlias) {
    PaintCanvas c(100, 100, 0, antiAlias);
    c.paint(0xFFFFFFFF);
    agg::ellipse circle(50.3, 49.7, 40, 40, 200);
    paintPath(*c.g(), circle);
    std::set<unsigned> alphas;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) alphas.insert(Bgra(c.pixel(x, y)).a);
    return alphas;
}

TEST(AliasedFill, CircleEdgesAreEitherUntouchedOrFullyPainted) {
    EXPECT_EQ(alphasOfCircle(false), (std::set<unsigned>{0, 255}));
}

TEST(AliasedFill, AntiAliasedCircleEdgesCarryPartialCoverage) {
    const std::set<unsigned> alphas = alphasOfCircle(true);
    EXPECT_GT(alphas.size(), 20u);
    EXPECT_TRUE(alphas.count(0) && alphas.count(255));
}

TEST(AliasedFill, PixelsTheShapeOnlyTouchesArePaintedFully) {
    PaintCanvas c(30, 30, 0, false);
    c.paint(0xFF00FF00);
    c.rect(10.1, 10.1, 20.9, 20.9);
    EXPECT_EQ(c.pixel(10, 10), 0xFF00FF00u);
    EXPECT_EQ(c.pixel(20, 20), 0xFF00FF00u);
    EXPECT_EQ(c.pixel(15, 20), 0xFF00FF00u);
    EXPECT_EQ(c.pixel(9, 15), 0u);
    EXPECT_EQ(c.pixel(21, 15), 0u);
}

TEST(AliasedFill, AliasedSpansBlendTheColourAtFullCoverage) {
    // A half-transparent colour: every painted pixel gets exactly src-over at
    // coverage 255, the edge ones included.
    PaintCanvas c(30, 30, 0, false);
    c.paint(0x80FF0000);
    c.rect(10.5, 10.5, 20.5, 20.5);
    EXPECT_EQ(c.pixel(10, 10), 0x80800000u);
    EXPECT_EQ(c.pixel(15, 15), 0x80800000u);
    EXPECT_EQ(c.pixel(20, 15), 0x80800000u);
}

TEST(AliasedFill, AliasedRulesOtherThanSrcOverGoThroughTheTable) {
    PaintCanvas c(30, 30, 0xFF336699, false);
    c.paint(0xFF00FF00);
    c.composite(1);  // clear
    c.rect(10.5, 10.5, 20.5, 20.5);
    EXPECT_EQ(c.pixel(10, 10), 0u);  // an edge pixel, cleared in full
    EXPECT_EQ(c.pixel(9, 10), 0xFF336699u);
}

}  // namespace
}  // namespace wyrtest
