#pragma once

#include <cstddef>

#include <agg_basics.h>

#include "wyr/state/Graphics.h"

namespace wyr {

// Draws the Graphics's line-pattern paint along polylines given in device
// pixels. Every segment is clipped here, in double, to the clip box grown by
// the band's half height, and each visible piece starts at its own phase (the
// distance drawn so far, modulo the pattern's width, counted across
// sub-paths and dashes). AGG's outline renderer then draws the pieces, with
// its per-line step done in 64-bit sums where AGG's would leave int (long
// lines near 2^30 in 24.8, bisectrices far from a short line), runs beyond
// 2^20 pixels drawn about their own centre, and only the part of each
// cross-section that can show worked out. Where AGG's own arithmetic stays
// in range, the pixels are AGG's.
//
// Limits, all drawing nothing or less rather than something wrong:
// - a pattern image of zero width or height draws nothing;
// - the band is at most kMaxBandRows rows thick (AGG's renderer stops at 64
//   perpendicular steps either side); only those rows around the centre of a
//   taller image are copied;
// - a pattern whose width times half band exceeds kMaxPatternSpan draws
//   nothing (AGG keeps the phase of every line in an int of 1/256 pixel);
// - one visible run of joined segments is cut every kMaxRunLength pixels;
// - a join whose bisectrix would leave int (a segment of millions of pixels
//   turned back) is drawn as two lines that meet without a join.
class PatternLineDrawer {
public:
    static constexpr int kMaxBandRows = 133;
    static constexpr long long kMaxPatternSpan = 1LL << 22;
    static constexpr double kMaxRunLength = 1 << 20;
    // AGG merges vertices this close: shorter runs draw nothing.
    static constexpr double kMinRunLength = 1.5;

    // Builds everything one drawing call needs; ok() is false when nothing
    // can be drawn. The pattern buffer, AGG's outline rasterizer and the run
    // of points are kept with the state (its patternLineStages), so a call after
    // the first reuses their memory. May throw std::bad_alloc (AGG's
    // containers); the next call then starts the kept stages afresh.
    explicit PatternLineDrawer(Graphics& g);
    ~PatternLineDrawer();
    PatternLineDrawer(const PatternLineDrawer&) = delete;
    PatternLineDrawer& operator=(const PatternLineDrawer&) = delete;

    bool ok() const noexcept { return backend_ != nullptr; }

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void close();
    // Draws what is still pending.
    void finish();

    // Rows of the band: the image height, at most kMaxBandRows.
    int bandRows() const noexcept { return bandRows_; }

    struct Backend;
    struct Stages;
    struct Resources;

private:
    void segment(double x0, double y0, double x1, double y1);
    void flush(bool closed);

    // Kept with the state; holds this call's resources too.
    Stages* stages_ = nullptr;
    Backend* backend_ = nullptr;

    int bandRows_ = 0;
    double period_ = 0;
    // The grown clip box segments are cut to.
    double bx1_ = 0, by1_ = 0, bx2_ = 0, by2_ = 0;
    double phase_ = 0;
    double startX_ = 0, startY_ = 0, curX_ = 0, curY_ = 0;
    bool hasCurrent_ = false;
    // The pending run began at the sub-path's first vertex and nothing of the
    // sub-path has been cut away since: it may be closed with a join.
    bool whole_ = false;
    double runLength_ = 0;
    double runPhase_ = 0;
};

// Draws the line-pattern paint along a device-space path that is already
// dashed, flattened and moved by the stroke-control offset. The stroke's
// width, caps, joins and miter limit do not apply.
template <class Source>
void drawPatternLines(Graphics& g, Source& path) {
    PatternLineDrawer drawer(g);
    if (!drawer.ok()) return;
    double x = 0, y = 0;
    unsigned cmd;
    path.rewind(0);
    while (!agg::is_stop(cmd = path.vertex(&x, &y))) {
        if (agg::is_move_to(cmd)) {
            drawer.moveTo(x, y);
        } else if (agg::is_vertex(cmd)) {
            drawer.lineTo(x, y);
        } else if (agg::is_end_poly(cmd) && agg::is_closed(cmd)) {
            drawer.close();
        }
    }
    drawer.finish();
}

}  // namespace wyr
