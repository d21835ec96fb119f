#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <agg_basics.h>

namespace wyr {

// Rectangle that a BoundedSource keeps its output in.
struct GuardBox {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// BoundedSource modes.
constexpr unsigned GUARD_FILL = 1;    // contours are filled, so each one closes implicitly
constexpr unsigned GUARD_CURVES = 2;  // curve3/curve4 are curves, to be flattened after this stage

// True when every vertex the source yields is finite. Reads the source once.
template <class S>
bool pathIsFinite(S& source) {
    source.rewind(0);
    double x = 0, y = 0;
    for (unsigned cmd; !agg::is_stop(cmd = source.vertex(&x, &y));) {
        if (agg::is_vertex(cmd) && !(std::isfinite(x) && std::isfinite(y))) return false;
    }
    return true;
}

// The guard between a shape and AGG. AGG breaks on NaN and infinities, its
// curve flattening of a cubic with control points near 1e300 practically never
// ends, and the stroker squares coordinate differences. This adapter passes
// geometry inside its box unchanged and replaces the rest by its pointwise
// clamp to the box: every output vertex lies in the box (or, for curves that
// are handed on as curves, a quarter of its size beyond it).
//
// Why this is exact where it matters: clamping each point of a closed outline
// to the box is a homotopy that never enters the open box, so every point
// inside the box keeps its winding number; a filled shape covers the box
// exactly as before. A curve whose control points all lie outside the box is
// replaced by its control polygon, which is equally exact (the curve and the
// polygon together form a loop inside their convex hull). Curves that cross
// the box edge are halved until each part is small enough to hand on or lies
// outside. For strokes the box is the visible area grown by more than the
// stroke's reach, so the clamped parts are invisible.
//
// A non-finite vertex ends the output and sets poisoned(); callers drop the
// whole shape then.
template <class S>
class BoundedSource {
public:
    // curveScale: device pixels per unit of the source, for bounding the work
    // of the curve flattening that follows.
    BoundedSource(S& source, const GuardBox& box, unsigned mode, double curveScale = 1.0) noexcept
        : source_(&source), box_(box), mode_(mode) {
        const double slack = 0.25 * std::max(box.x2 - box.x1, box.y2 - box.y1);
        outer_ = GuardBox{box.x1 - slack, box.y1 - slack, box.x2 + slack, box.y2 + slack};
        if (!(curveScale > 1e-300)) curveScale = 1e-300;
        curveScale_ = curveScale;
        maxCurveExtent_ = kCurveExtent / curveScale;
    }

    void rewind(unsigned pathId) {
        source_->rewind(pathId);
        head_ = tail_ = 0;
        started_ = open_ = ended_ = poisoned_ = hasPending_ = false;
        stack_.clear();
        splits_ = 0;
        curveCost_ = 0;
    }

    unsigned vertex(double* x, double* y) {
        while (head_ == tail_) {
            if (ended_) return agg::path_cmd_stop;
            head_ = tail_ = 0;
            pump();
        }
        const Out& o = queue_[head_++];
        *x = o.x;
        *y = o.y;
        return o.cmd;
    }

    bool poisoned() const noexcept { return poisoned_; }

private:
    // Work limits per pass: halvings of one curve tree, halvings of the
    // whole path, and segments the flattening may make (estimated).
    static constexpr int kMaxDepth = 1100;  // enough to bring 1e308 down to a pixel
    static constexpr long kSplitBudget = 1L << 20;
    static constexpr double kCurveCostBudget = double(1L << 26);
    static constexpr double kCurveExtent = double(1L << 25);  // largest curve handed on, in device pixels
    static constexpr int kQueue = 32;

    struct Out {
        double x, y;
        unsigned cmd;
    };
    struct Bend {
        bool nearA;  // measured from a (else from b)
        double s;    // fraction of the segment from that end
        double x, y;
    };
    struct Cubic {
        double x[4], y[4];
        int depth;
    };

    static bool isFinite(double x, double y) noexcept { return std::isfinite(x) && std::isfinite(y); }
    bool inside(double x, double y) const noexcept {
        return x >= box_.x1 && x <= box_.x2 && y >= box_.y1 && y <= box_.y2;
    }
    // NaN goes to the low side: no comparison lets it through.
    double clampX(double x) const noexcept { return x >= box_.x1 ? (x <= box_.x2 ? x : box_.x2) : box_.x1; }
    double clampY(double y) const noexcept { return y >= box_.y1 ? (y <= box_.y2 ? y : box_.y2) : box_.y1; }

    void push(double x, double y, unsigned cmd) noexcept {
        queue_[tail_++] = Out{x, y, cmd};
        lastX_ = x;
        lastY_ = y;
    }
    // A line_to, dropped when it would not move.
    void lineTo(double x, double y) noexcept {
        if (x == lastX_ && y == lastY_) return;
        push(x, y, agg::path_cmd_line_to);
    }

    // Emits the clamp of the segment a-b, from the output's current point,
    // which is a or its clamp.
    void clampSegment(double ax, double ay, double bx, double by) noexcept {
        if (inside(ax, ay) && inside(bx, by)) {
            lineTo(bx, by);
            return;
        }
        lineTo(clampX(ax), clampY(ay));
        // The clamp bends where the segment crosses one of the four box lines.
        // Each crossing is measured from the nearer end (a parameter near 1
        // would round to 1 and lose the bend) and halved values keep every
        // difference finite.
        Bend bends[4];
        int n = 0;
        auto cross = [&](double a, double b, double edge, bool vertical) {
            if (!((a < edge && b > edge) || (a > edge && b < edge))) return;
            Bend& k = bends[n++];
            const double ta = (edge * 0.5 - a * 0.5) / (b * 0.5 - a * 0.5);
            k.nearA = ta <= 0.5;
            k.s = k.nearA ? ta : (edge * 0.5 - b * 0.5) / (a * 0.5 - b * 0.5);
            const double nx = k.nearA ? ax : bx, ny = k.nearA ? ay : by;
            const double fx = k.nearA ? bx : ax, fy = k.nearA ? by : ay;
            k.x = vertical ? edge : nx + 2 * k.s * (fx * 0.5 - nx * 0.5);
            k.y = vertical ? ny + 2 * k.s * (fy * 0.5 - ny * 0.5) : edge;
        };
        cross(ax, bx, box_.x1, true);
        cross(ax, bx, box_.x2, true);
        cross(ay, by, box_.y1, false);
        cross(ay, by, box_.y2, false);
        auto before = [](const Bend& p, const Bend& q) {
            if (p.nearA != q.nearA) return p.nearA;
            return p.nearA ? p.s < q.s : p.s > q.s;
        };
        for (int i = 1; i < n; ++i)  // at most four: insertion sort
            for (int j = i; j > 0 && before(bends[j], bends[j - 1]); --j) std::swap(bends[j], bends[j - 1]);
        for (int i = 0; i < n; ++i) lineTo(clampX(bends[i].x), clampY(bends[i].y));
        lineTo(clampX(bx), clampY(by));
    }

    void closeContour() noexcept {
        if (open_ && (!inside(curX_, curY_) || !inside(startX_, startY_)))
            clampSegment(curX_, curY_, startX_, startY_);
        curX_ = startX_;
        curY_ = startY_;
        open_ = false;
    }

    // The next raw command, the looked-ahead one first.
    unsigned next(double* x, double* y) {
        if (hasPending_) {
            hasPending_ = false;
            *x = pendingX_;
            *y = pendingY_;
            return pendingCmd_;
        }
        return source_->vertex(x, y);
    }

    void poison() noexcept {
        poisoned_ = true;
        ended_ = true;
        head_ = tail_ = 0;
    }

    // Reads one input command (or works on a curve being halved) and queues
    // its output.
    void pump() {
        if (!stack_.empty()) {
            splitStep();
            return;
        }
        double x = 0, y = 0;
        const unsigned cmd = next(&x, &y);
        if (agg::is_stop(cmd)) {
            if (mode_ & GUARD_FILL) closeContour();
            ended_ = true;
            return;
        }
        if (!agg::is_vertex(cmd)) {
            // AGG closes a contour only on end_poly | close; the pen then
            // stands at the contour's start.
            const bool closes = agg::is_close(cmd) && started_;
            if (closes) closeContour();
            push(lastX_, lastY_, cmd);
            if (closes) lastX_ = clampX(startX_), lastY_ = clampY(startY_);
            return;
        }
        if (!isFinite(x, y)) return poison();
        if (agg::is_move_to(cmd) || !started_) {
            if ((mode_ & GUARD_FILL) && started_) closeContour();
            started_ = true;
            open_ = false;
            startX_ = curX_ = x;
            startY_ = curY_ = y;
            push(clampX(x), clampY(y), agg::path_cmd_move_to);
            return;
        }
        const bool curve3 = cmd == agg::path_cmd_curve3, curve4 = cmd == agg::path_cmd_curve4;
        if (!(mode_ & GUARD_CURVES) || !(curve3 || curve4)) {
            lineSegment(x, y);
            return;
        }
        // A curve: its remaining points follow whatever their commands, as
        // conv_curve reads them.
        double px[3] = {x, 0, 0}, py[3] = {y, 0, 0};
        const int need = curve3 ? 2 : 3;
        for (int i = 1; i < need; ++i) {
            const unsigned c = next(&px[i], &py[i]);
            if (!agg::is_vertex(c)) {
                // Cut short: what was read becomes lines, the command comes next.
                for (int k = 0; k < i; ++k) lineSegment(px[k], py[k]);
                hasPending_ = true;
                pendingCmd_ = c;
                pendingX_ = px[i];
                pendingY_ = py[i];
                return;
            }
            if (!isFinite(px[i], py[i])) return poison();
        }
        Cubic c;
        c.depth = 0;
        c.x[0] = curX_, c.y[0] = curY_;
        if (curve3) {
            // Degree elevation: the same curve as a cubic (convex
            // combinations, so nothing overflows).
            c.x[1] = curX_ * (1.0 / 3) + px[0] * (2.0 / 3), c.y[1] = curY_ * (1.0 / 3) + py[0] * (2.0 / 3);
            c.x[2] = px[1] * (1.0 / 3) + px[0] * (2.0 / 3), c.y[2] = py[1] * (1.0 / 3) + py[0] * (2.0 / 3);
            c.x[3] = px[1], c.y[3] = py[1];
        } else {
            for (int i = 0; i < 3; ++i) c.x[i + 1] = px[i], c.y[i + 1] = py[i];
        }
        const double hx[4] = {curX_, px[0], px[1], px[2]}, hy[4] = {curY_, py[0], py[1], py[2]};
        const Verdict v = judge(hx, hy, need + 1);
        const double x0 = curX_, y0 = curY_;
        open_ = true;
        curX_ = c.x[3];
        curY_ = c.y[3];
        if (v == Verdict::Pass) {
            // Handed on unchanged, with its own command.
            passCurve(px, py, need, cmd, x0, y0);
        } else if (v == Verdict::Polygon) {
            polygon(c);
        } else {
            stack_.push_back(c);
            splitStep();
        }
    }

    void lineSegment(double x, double y) noexcept {
        if (!isFinite(x, y)) return poison();
        clampSegment(curX_, curY_, x, y);
        curX_ = x;
        curY_ = y;
        open_ = true;
    }

    enum class Verdict { Pass, Polygon, Split };

    Verdict judge(const double* xs, const double* ys, int n) const noexcept {
        double x1 = xs[0], x2 = xs[0], y1 = ys[0], y2 = ys[0];
        for (int i = 1; i < n; ++i) {
            x1 = std::min(x1, xs[i]), x2 = std::max(x2, xs[i]);
            y1 = std::min(y1, ys[i]), y2 = std::max(y2, ys[i]);
        }
        if (x2 < box_.x1 || x1 > box_.x2 || y2 < box_.y1 || y1 > box_.y2) return Verdict::Polygon;
        const double extent = std::max(x2 * 0.5 - x1 * 0.5, y2 * 0.5 - y1 * 0.5) * 2;
        if (x1 >= outer_.x1 && x2 <= outer_.x2 && y1 >= outer_.y1 && y2 <= outer_.y2 && extent <= maxCurveExtent_ &&
            curveCost_ < kCurveCostBudget)
            return Verdict::Pass;
        return Verdict::Split;
    }

    // Queues a curve's points as they are; the output must stand at its start.
    void passCurve(const double* xs, const double* ys, int n, unsigned cmd, double x0, double y0) noexcept {
        if (x0 != lastX_ || y0 != lastY_) push(x0, y0, agg::path_cmd_line_to);
        double x1 = x0, x2 = x0, y1 = y0, y2 = y0;
        for (int i = 0; i < n; ++i) {
            push(xs[i], ys[i], cmd);
            x1 = std::min(x1, xs[i]), x2 = std::max(x2, xs[i]);
            y1 = std::min(y1, ys[i]), y2 = std::max(y2, ys[i]);
        }
        curveCost_ += 4 + std::sqrt(std::max(x2 - x1, y2 - y1) * curveScale_);
    }

    void polygon(const Cubic& c) noexcept {
        for (int i = 0; i < 3; ++i) clampSegment(c.x[i], c.y[i], c.x[i + 1], c.y[i + 1]);
    }

    // One step of halving the curves on the stack, in curve order.
    void splitStep() {
        while (!stack_.empty() && head_ == tail_) {
            const Cubic c = stack_.back();
            stack_.pop_back();
            const Verdict v = judge(c.x, c.y, 4);
            if (v == Verdict::Pass) {
                passCurve(c.x + 1, c.y + 1, 3, agg::path_cmd_curve4, c.x[0], c.y[0]);
            } else if (v == Verdict::Polygon || c.depth >= kMaxDepth || splits_ >= kSplitBudget) {
                polygon(c);
            } else {
                ++splits_;
                // de Casteljau at t = 1/2; the first half on top.
                Cubic l, r;
                l.depth = r.depth = c.depth + 1;
                half(c.x, l.x, r.x);
                half(c.y, l.y, r.y);
                stack_.push_back(r);
                stack_.push_back(l);
            }
        }
    }

    static void half(const double* p, double* l, double* r) noexcept {
        const double p01 = p[0] * 0.5 + p[1] * 0.5, p12 = p[1] * 0.5 + p[2] * 0.5, p23 = p[2] * 0.5 + p[3] * 0.5;
        const double a = p01 * 0.5 + p12 * 0.5, b = p12 * 0.5 + p23 * 0.5, m = a * 0.5 + b * 0.5;
        l[0] = p[0], l[1] = p01, l[2] = a, l[3] = m;
        r[0] = m, r[1] = b, r[2] = p23, r[3] = p[3];
    }

    S* source_;
    GuardBox box_;
    GuardBox outer_;
    unsigned mode_;
    double curveScale_ = 1;
    double maxCurveExtent_ = kCurveExtent;

    Out queue_[kQueue];
    int head_ = 0, tail_ = 0;
    double lastX_ = 0, lastY_ = 0;
    double startX_ = 0, startY_ = 0, curX_ = 0, curY_ = 0;
    bool started_ = false, open_ = false, ended_ = false, poisoned_ = false;

    bool hasPending_ = false;
    unsigned pendingCmd_ = 0;
    double pendingX_ = 0, pendingY_ = 0;

    std::vector<Cubic> stack_;
    long splits_ = 0;
    double curveCost_ = 0;
};

}  // namespace wyr
