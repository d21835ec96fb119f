#pragma once

#include <cmath>
#include <vector>

#include <agg_basics.h>

#include "wyr/geometry/BoundedSource.h"
#include "wyr/state/DashPattern.h"
#include "wyr/geometry/KeptStages.h"
#include "wyr/state/StrokePen.h"

namespace wyr {

// Cuts a flattened path (lines only) into the pieces that lie within a box,
// one piece at a time, and tells for each how far the dash generator would
// have walked before its first point. Dashing the pieces, each from its own
// start, gives the dashes of the whole path within the box; the dashes
// outside it, which a path far beyond the clip may have millions of, are
// never made. Commands are read as DashPattern::pathLength reads them.
template <class P>
class WindowedPieces {
public:
    WindowedPieces(P& path, const GuardBox& box) noexcept : path_(&path), box_(box) {}

    void rewind() {
        path_->rewind(0);
        started_ = ended_ = inPiece_ = hasSegment_ = closed_ = false;
        along_ = walked_ = 0;
    }

    // Fills points (x, y pairs) with the next piece: false when there is
    // none. along: the length walked from the piece's sub-path start;
    // walked: from the start of the path (what a negative phase counts).
    bool next(std::vector<double>& points, double& along, double& walked) {
        points.clear();
        for (;;) {
            if (!hasSegment_ && !readSegment()) {
                // The sub-path (or the path) ended, and the piece with it.
                if (inPiece_ && finish(points, along, walked)) return true;
                if (ended_) return false;
                continue;
            }
            // A segment from (ax, ay) to (bx, by) of length len.
            double t0 = 0, t1 = 1;
            const bool visible = clip(t0, t1);
            if (inPiece_ && (!visible || t0 > 0)) {
                // The piece left the box: this segment is looked at again.
                if (finish(points, along, walked)) return true;
                continue;
            }
            hasSegment_ = false;
            if (visible) {
                if (!inPiece_) {
                    inPiece_ = true;
                    pieceAlong_ = along_ + t0 * len_;
                    pieceWalked_ = walked_ + t0 * len_;
                    add(points, at(t0, ax_, bx_), at(t0, ay_, by_));
                }
                add(points, at(t1, ax_, bx_), at(t1, ay_, by_));
            }
            along_ += len_;
            walked_ += len_;
            if (inPiece_ && t1 < 1 && finish(points, along, walked)) return true;
        }
    }

private:
    // Ends the piece: true when it has a length to dash.
    bool finish(std::vector<double>& points, double& along, double& walked) {
        inPiece_ = false;
        along = pieceAlong_, walked = pieceWalked_;
        if (points.size() >= 4) return true;
        points.clear();
        return false;
    }

    static double at(double t, double a, double b) noexcept { return t == 0 ? a : t == 1 ? b : a + t * (b - a); }
    static void add(std::vector<double>& points, double x, double y) {
        const std::size_t n = points.size();
        if (n >= 2 && points[n - 2] == x && points[n - 1] == y) return;
        points.push_back(x);
        points.push_back(y);
    }

    // Reads commands until a segment is ready (true) or a sub-path ends
    // (false: the piece, if any, ends with it).
    bool readSegment() {
        if (closed_) {
            // The closing segment was handed on: now the sub-path ends, and
            // the path goes on from its start.
            closed_ = false;
            along_ = 0;
            return false;
        }
        for (;;) {
            double x = 0, y = 0;
            const unsigned cmd = path_->vertex(&x, &y);
            if (agg::is_stop(cmd)) {
                ended_ = true;
                return false;
            }
            if (agg::is_vertex(cmd)) {
                if (agg::is_move_to(cmd) || !started_) {
                    const bool ends = started_;
                    startX_ = lastX_ = x, startY_ = lastY_ = y;
                    started_ = true;
                    along_ = 0;
                    if (ends) return false;
                    continue;
                }
                return segment(x, y);
            }
            if (agg::is_end_poly(cmd) && started_) {
                if (agg::get_close_flag(cmd) && (lastX_ != startX_ || lastY_ != startY_)) {
                    closed_ = true;
                    return segment(startX_, startY_);
                }
                lastX_ = startX_, lastY_ = startY_;
                along_ = 0;
                return false;
            }
        }
    }

    bool segment(double x, double y) noexcept {
        ax_ = lastX_, ay_ = lastY_, bx_ = x, by_ = y;
        len_ = std::hypot(bx_ - ax_, by_ - ay_);
        lastX_ = x, lastY_ = y;
        hasSegment_ = true;
        return true;
    }

    // Liang-Barsky: the part [t0, t1] of the segment within the box.
    bool clip(double& t0, double& t1) const noexcept {
        const double dx = bx_ - ax_, dy = by_ - ay_;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {ax_ - box_.x1, box_.x2 - ax_, ay_ - box_.y1, box_.y2 - ay_};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0) {
                if (q[i] < 0) return false;
                continue;
            }
            const double r = q[i] / p[i];
            if (p[i] < 0) {
                if (r > t1) return false;
                if (r > t0) t0 = r;
            } else {
                if (r < t0) return false;
                if (r < t1) t1 = r;
            }
        }
        return t0 <= t1 && std::isfinite(t0) && std::isfinite(t1);
    }

    P* path_;
    GuardBox box_;
    bool started_ = false, ended_ = false, inPiece_ = false, hasSegment_ = false, closed_ = false;
    double startX_ = 0, startY_ = 0, lastX_ = 0, lastY_ = 0;
    double ax_ = 0, ay_ = 0, bx_ = 0, by_ = 0, len_ = 0;
    double along_ = 0, walked_ = 0, pieceAlong_ = 0, pieceWalked_ = 0;
};

// One piece of a windowed path, as a vertex source.
class PieceSource {
public:
    explicit PieceSource(const std::vector<double>& points) noexcept : points_(&points) {}
    void rewind(unsigned) noexcept { index_ = 0; }
    unsigned vertex(double* x, double* y) noexcept {
        if (index_ + 1 >= points_->size()) return agg::path_cmd_stop;
        *x = (*points_)[index_];
        *y = (*points_)[index_ + 1];
        const unsigned cmd = index_ == 0 ? agg::path_cmd_move_to : agg::path_cmd_line_to;
        index_ += 2;
        return cmd;
    }

private:
    const std::vector<double>* points_;
    std::size_t index_ = 0;
};

// The dashes of a flattened path that lie within a box: each piece of the
// path within the box is dashed from the phase its start has on the whole
// path, so the dashes that show are those of the whole path. The piece's
// points and the dash generator are the image's kept ones.
template <class P>
class WindowedDashes {
public:
    WindowedDashes(P& path, const GuardBox& box, const DashPattern& pattern, OutlineStages& kept)
        : points_(kept.dashPiece), pieces_(path, box), piece_(points_), dash_(piece_, kept), pattern_(&pattern) {
        for (unsigned i = 0; i < pattern.pairs(); ++i) {
            double dash = 0, gap = 0;
            pattern.pair(i, dash, gap);
            dash_.add_dash(dash, gap);
        }
    }

    void rewind(unsigned) {
        pieces_.rewind();
        active_ = false;
    }

    unsigned vertex(double* x, double* y) {
        for (;;) {
            if (active_) {
                const unsigned cmd = dash_.vertex(x, y);
                if (!agg::is_stop(cmd)) return cmd;
                active_ = false;
            }
            double along = 0, walked = 0;
            if (!pieces_.next(points_, along, walked)) return agg::path_cmd_stop;
            // A negative phase is carried on from sub-path to sub-path.
            const double phase = pattern_->phase();
            const double start = phase >= 0 ? phase + along : -phase + walked;
            dash_.dash_start(std::fmod(start, pattern_->length()));
            dash_.rewind(0);
            active_ = true;
        }
    }

    // The length of the path within the box, read once.
    double visibleLength() {
        pieces_.rewind();
        double length = 0, along = 0, walked = 0;
        while (pieces_.next(points_, along, walked))
            for (std::size_t i = 2; i + 1 < points_.size(); i += 2)
                length += std::hypot(points_[i] - points_[i - 2], points_[i + 1] - points_[i - 1]);
        return length;
    }

    // The pieces within the box, read once: sub-paths and vertices, for the
    // caps and joins their dashes can have.
    double visibleArcs() {
        pieces_.rewind();
        double arcs = 0, along = 0, walked = 0;
        while (pieces_.next(points_, along, walked)) arcs += 2 + double(points_.size() / 2);
        return arcs;
    }

private:
    std::vector<double>& points_;
    WindowedPieces<P> pieces_;
    PieceSource piece_;
    KeptDash<PieceSource> dash_;
    const DashPattern* pattern_;
    bool active_ = false;
};

// Hands next the dashes of path within window and the pen, its arcs limited
// for the caps and joins of those dashes: false (nothing handed on) when
// they are too many for the pen's width, and the line is drawn solid, as
// without a window.
template <class P, class Next>
bool dashesWithin(const DashPattern& pattern, StrokePen pen, bool countArcs, P& path, const GuardBox& window,
                  OutlineStages& kept, Next& next) {
    WindowedDashes<P> dashed(path, window, pattern, kept);
    const double dashes = dashed.visibleLength() / pattern.length() * pattern.pairs();
    if (!(dashes <= DashPattern::maxDashes(pen.widthInPixels()))) return false;
    // Each dash adds two caps and a join to the path's own joins.
    if (countArcs) pen.limitArcs(dashed.visibleArcs() + 3 * (dashes + 1));
    next(dashed, pen);
    return true;
}

}  // namespace wyr
