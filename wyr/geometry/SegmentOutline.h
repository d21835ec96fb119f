#pragma once

#include <cfloat>
#include <cmath>
#include <type_traits>

#include <agg_basics.h>
#include <agg_math.h>
#include <agg_math_stroke.h>

#include "wyr/geometry/KeptStages.h"
#include "wyr/state/StrokePen.h"

namespace wyr {

// Off only in tests, which compare the segment's outline with the stroke
// generator's.
inline bool& segmentOutlinesAllowed() noexcept {
    static bool allowed = true;
    return allowed;
}

// Whether a path flattens curves as it is read: its first vertices can cost
// a whole curve's flattening, so it is not read ahead to look for a segment
// (a curve is never one).
template <class P>
struct FlattensCurves : std::false_type {};
template <class S>
struct FlattensCurves<KeptCurves<S>> : std::true_type {};

// The stroke outline of a path that is one straight segment (move_to,
// line_to, stop) under a butt or square cap: the four corners AGG's stroke
// generator gives it, computed with the same expressions in the same order,
// so every coordinate has the same bits, followed by the same close. A short
// line is otherwise most of its cost in the generator's set-up (vertex
// sequence, cap states, adaptor). Where doubles may be evaluated in wider
// registers (x87) the bits could differ, so there it never applies.
class SegmentOutline {
public:
    // Reads the path once: applies() says whether it is one segment this
    // outline can stand for.
    template <class P>
    SegmentOutline(P& path, const StrokePen& pen) {
#if FLT_EVAL_METHOD == 0
        if (!segmentOutlinesAllowed()) return;
        if (pen.cap() == agg::round_cap) return;
        path.rewind(0);
        double ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0;
        if (path.vertex(&ax, &ay) != agg::path_cmd_move_to) return;
        if (path.vertex(&bx, &by) != agg::path_cmd_line_to) return;
        if (!agg::is_stop(path.vertex(&cx, &cy))) return;
        applies_ = true;
        // The generator's vertex sequence: a segment no longer than this
        // keeps one point, and one point strokes nothing.
        const double len = agg::calc_distance(ax, ay, bx, by);
        if (!(len > agg::vertex_dist_epsilon)) return;
        // math_stroke::width and calc_cap, for both ends.
        const double w = pen.width() * 0.5;
        const int sign = w < 0 ? -1 : 1;
        cap(ax, ay, bx, by, len, w, sign, pen.cap() == agg::square_cap, 0);
        cap(bx, by, ax, ay, len, w, sign, pen.cap() == agg::square_cap, 4);
        count_ = 4;
#else
        (void)path;
        (void)pen;
#endif
    }

    bool applies() const noexcept { return applies_; }

    // The four corners (x0, y0, … x3, y3) in the order they are read, when
    // the outline has them (a segment of some length).
    bool corners(double* out) const noexcept {
        if (count_ != 4) return false;
        for (int i = 0; i < 8; ++i) out[i] = corners_[i];
        return true;
    }

    void rewind(unsigned) noexcept { at_ = 0; }
    unsigned vertex(double* x, double* y) noexcept {
        if (count_ == 0) return agg::path_cmd_stop;
        if (at_ < count_) {
            *x = corners_[2 * at_];
            *y = corners_[2 * at_ + 1];
            return at_++ == 0 ? agg::path_cmd_move_to : agg::path_cmd_line_to;
        }
        if (at_ == count_) {
            // The generator leaves the point alone here; a reader that
            // passes the same variables along (as the rasterizer does) has
            // the last corner in them.
            *x = corners_[2 * count_ - 2];
            *y = corners_[2 * count_ - 1];
            ++at_;
            return unsigned(agg::path_cmd_end_poly) | unsigned(agg::path_flags_close) | unsigned(agg::path_flags_cw);
        }
        return agg::path_cmd_stop;
    }

private:
    void cap(double x0, double y0, double x1, double y1, double len, double w, int sign, bool square,
             unsigned at) noexcept {
        double dx1 = (y1 - y0) / len;
        double dy1 = (x1 - x0) / len;
        double dx2 = 0;
        double dy2 = 0;
        dx1 *= w;
        dy1 *= w;
        if (square) {
            dx2 = dy1 * sign;
            dy2 = dx1 * sign;
        }
        corners_[at] = x0 - dx1 - dx2;
        corners_[at + 1] = y0 + dy1 - dy2;
        corners_[at + 2] = x0 + dx1 - dx2;
        corners_[at + 3] = y0 - dy1 - dy2;
    }

    double corners_[8] = {};
    unsigned count_ = 0;
    unsigned at_ = 0;
    bool applies_ = false;
};

}  // namespace wyr
