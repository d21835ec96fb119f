// The dense cell store sums a small outline's cells in place; the sweep must
// hand every scanline exactly what the cell list's sweep hands it: the same
// rows, spans and coverage bytes, and the same box.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include <agg_gamma_functions.h>
#include <agg_path_storage.h>

#include "wyr/core/RasterTypes.h"

namespace {

// Everything a sweep hands a scanline, in order, with the box around it.
template <class Scanline>
std::vector<long> streamOf(wyr::Rasterizer& ras) {
    std::vector<long> out;
    if (!ras.rewind_scanlines()) return out;
    out.insert(out.end(), {ras.min_x(), ras.min_y(), ras.max_x(), ras.max_y()});
    Scanline sl;
    sl.reset(ras.min_x(), ras.max_x());
    while (ras.sweep_scanline(sl)) {
        const Scanline& csl = sl;
        out.push_back(-1000000 - csl.y());
        unsigned n = csl.num_spans();
        auto span = csl.begin();
        for (; n; --n, ++span) {
            out.push_back(span->x);
            out.push_back(span->len);
            if constexpr (!std::is_same_v<Scanline, wyr::BinScanline>) {
                const int len = span->len < 0 ? 1 : span->len;
                for (int i = 0; i < len; ++i) out.push_back(span->covers[i]);
            }
        }
    }
    return out;
}

struct Outline {
    agg::path_storage path;
    bool evenOdd;
    bool threshold;  // the clip path's gamma instead of the identity
};

// Random contours inside a box of the given size at a fractional position:
// lines of every slope, vertical and horizontal ones, closed and open
// contours, several of them, overlapping.
Outline randomOutline(std::mt19937& rng, double size) {
    std::uniform_real_distribution<double> u(0, 1);
    Outline o;
    const double x0 = 3 + 40 * u(rng), y0 = 3 + 40 * u(rng);
    auto px = [&] { return x0 + size * u(rng); };
    auto py = [&] { return y0 + size * u(rng); };
    const int contours = 1 + int(rng() % 3);
    for (int k = 0; k < contours; ++k) {
        double x = px(), y = py();
        o.path.move_to(x, y);
        const int n = 1 + int(rng() % 12);
        for (int i = 0; i < n; ++i) {
            switch (rng() % 5) {
                case 0: y = py(); break;  // vertical
                case 1: x = px(); break;  // horizontal
                case 2: x += u(rng) * 0.3, y += u(rng) * 0.3; break;  // within a cell or two
                default: x = px(), y = py(); break;
            }
            o.path.line_to(x, y);
        }
        if (rng() % 2) o.path.close_polygon();
    }
    o.evenOdd = rng() % 2;
    o.threshold = rng() % 4 == 0;
    return o;
}

void prepare(wyr::Rasterizer& ras, const Outline& o) {
    ras.clip_box(0, 0, 4000, 4000);
    ras.filling_rule(o.evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
    if (o.threshold) {
        ras.gamma(agg::gamma_threshold(1.0));
    } else {
        ras.gamma(agg::gamma_none());
    }
    ras.reset_clipping();
}

template <class Scanline>
std::vector<long> denseStream(wyr::Rasterizer& ras, Outline& o, bool& dense) {
    prepare(ras, o);
    EXPECT_TRUE(ras.recordDense(o.path));
    ras.finishDense();
    dense = ras.dense();
    return streamOf<Scanline>(ras);
}

template <class Scanline>
std::vector<long> listStream(wyr::Rasterizer& ras, Outline& o) {
    prepare(ras, o);
    ras.add_path(o.path, 0);
    return streamOf<Scanline>(ras);
}

// Sizes from a tenth of a pixel to past the store's limit (those outlines
// go to the cell list through the recorded points: the same stream too).
template <class Scanline>
void compareStreams(unsigned seed) {
    std::mt19937 rng(seed);
    wyr::Rasterizer dense, list;
    int differing = 0, firstCase = -1, summedInPlace = 0, listed = 0;
    for (int i = 0; i < 3000; ++i) {
        std::uniform_real_distribution<double> u(0, 1);
        const double size = i % 20 == 19 ? 300 + 2000 * u(rng) : 0.1 + 300 * u(rng) * u(rng) * u(rng);
        Outline o = randomOutline(rng, size);
        bool wasDense = false;
        const std::vector<long> a = denseStream<Scanline>(dense, o, wasDense);
        const std::vector<long> b = listStream<Scanline>(list, o);
        (wasDense ? summedInPlace : listed)++;
        if (a != b) {
            if (firstCase < 0) firstCase = i;
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << "first differing case " << firstCase;
    EXPECT_GT(summedInPlace, 2000);
    EXPECT_GT(listed, 60);
}

}  // namespace

TEST(DenseCells, SweepHandsTheAntiAliasedScanlineTheCellListsSpans) { compareStreams<wyr::AaScanline>(11); }
TEST(DenseCells, SweepHandsThePackedScanlineTheCellListsSpans) { compareStreams<wyr::PackedScanline>(12); }
TEST(DenseCells, SweepHandsTheBinaryScanlineTheCellListsSpans) { compareStreams<wyr::BinScanline>(13); }

// A sweep stopped part way (a clip path that ends above the shape) leaves
// cells in the grid; the next outline must not see them, whatever its box.
TEST(DenseCells, CellsASweepLeftUnreadDoNotReachTheNextOutline) {
    std::mt19937 rng(7);
    wyr::Rasterizer dense, list;
    int differing = 0, firstCase = -1;
    for (int i = 0; i < 300; ++i) {
        Outline first = randomOutline(rng, 5 + 60.0 * (i % 7) / 6);
        bool wasDense = false;
        prepare(dense, first);
        ASSERT_TRUE(dense.recordDense(first.path));
        dense.finishDense();
        if (dense.rewind_scanlines()) {
            wyr::AaScanline sl;
            sl.reset(dense.min_x(), dense.max_x());
            for (int rows = int(rng() % 3); rows > 0 && dense.sweep_scanline(sl); --rows) {
            }
        }
        Outline next = randomOutline(rng, 5 + 60.0 * (i % 5) / 4);
        if (denseStream<wyr::AaScanline>(dense, next, wasDense) != listStream<wyr::AaScanline>(list, next)) {
            if (firstCase < 0) firstCase = i;
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << "first differing case " << firstCase;
}

// Resetting the rasterizer, setting its clip box or adding a path through
// it leaves the dense store: the cell list answers again.
TEST(DenseCells, ResettingTheRasterizerLeavesTheStore) {
    agg::path_storage p;
    p.move_to(10.25, 10.5);
    p.line_to(20.75, 12);
    p.line_to(14, 19.5);
    p.close_polygon();
    wyr::Rasterizer ras;
    Outline o{p, false, false};
    bool wasDense = false;
    const std::vector<long> first = denseStream<wyr::AaScanline>(ras, o, wasDense);
    ASSERT_TRUE(wasDense);
    ASSERT_FALSE(first.empty());
    prepare(ras, o);
    EXPECT_FALSE(ras.dense());
    EXPECT_FALSE(ras.rewind_scanlines());  // nothing added since
    ras.add_path(o.path, 0);
    EXPECT_EQ(streamOf<wyr::AaScanline>(ras), first);
}
