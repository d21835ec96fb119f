#pragma once

#include <algorithm>
#include <cmath>

#include <agg_basics.h>

#include "wyr/geometry/BoundedSource.h"

namespace wyr {

// What one read of a shape's path tells the driver: whether it is finite,
// and whether it is plain within a box: every guard stage between it and
// the rasterizer would hand it on unchanged, vertex for vertex, so they
// can be left out. Plain means: every point strictly inside the box (not on
// its sides, where the box contours are looked for), a move_to first, only
// move_to, line_to, curve3 and curve4 vertices, every curve complete, no
// line that stays on its point (the guard drops those), and curves few and
// small enough for the flattening budget never to split one.
// Off only in tests, which compare the direct route with the guarded one
// it bypasses.
inline bool& plainPathsAllowed() noexcept {
    static bool allowed = true;
    return allowed;
}

struct PathScan {
    bool finite = true;
    bool plain = true;
};

template <class S>
PathScan scanPath(S& source, const GuardBox& box, double curveScale = 1.0) {
    PathScan r;
    source.rewind(0);
    double x = 0, y = 0;
    double lastX = 0, lastY = 0, startX = 0, startY = 0;
    double x1 = box.x2, y1 = box.y2, x2 = box.x1, y2 = box.y1;
    bool started = false;
    int pending = 0;  // points a curve still needs
    double curves = 0;
    for (unsigned cmd; !agg::is_stop(cmd = source.vertex(&x, &y));) {
        if (!agg::is_vertex(cmd)) {
            if (pending) r.plain = false;
            if (agg::is_close(cmd) && started) lastX = startX, lastY = startY;
            continue;
        }
        if (!(std::isfinite(x) && std::isfinite(y))) {
            r.finite = r.plain = false;
            return r;
        }
        if (!r.plain) continue;
        // NaN-free here, so the comparisons decide.
        if (!(x > box.x1 && x < box.x2 && y > box.y1 && y < box.y2)) r.plain = false;
        x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
        if (pending) {
            --pending;
        } else if (cmd == agg::path_cmd_move_to) {
            started = true;
            startX = x, startY = y;
        } else if (!started) {
            r.plain = false;
        } else if (cmd == agg::path_cmd_line_to) {
            if (x == lastX && y == lastY) r.plain = false;
        } else if (cmd == agg::path_cmd_curve3) {
            pending = 1, curves += 1;
        } else if (cmd == agg::path_cmd_curve4) {
            pending = 2, curves += 1;
        } else {
            r.plain = false;
        }
        lastX = x, lastY = y;
    }
    if (pending) r.plain = false;
    if (r.plain && curves > 0) {
        // Each curve costs the guard's budget at most this much; the budget
        // (2^26) and the largest curve handed on (2^25 px) are far away for
        // any shape that fits this test.
        const double extent = std::max(x2 - x1, y2 - y1) * curveScale;
        if (!(extent <= double(1 << 24) && curves * (4 + std::sqrt(extent)) < double(1 << 25))) r.plain = false;
    }
    return r;
}

// The stage that replaces the guards for an outline known to lie inside a
// box within the rasterizer's guard box: vertices are handed on as the guards would hand
// them (a first vertex as a move_to, lines that stay on their point
// dropped), while each is checked to lie strictly inside the box and the
// cells the rasterizer will make are bounded from above (a pixel for every
// pixel a line crosses in x and in y, and a few for its ends). When a vertex
// falls outside or the bound passes the budget the stage stops and failed()
// says so: the caller then starts over with the guards.
template <class S>
class DirectOutline {
public:
    DirectOutline(S& source, const GuardBox& box, double budget) noexcept
        : source_(&source), box_(box), budget_(budget) {}

    void rewind(unsigned pathId) {
        source_->rewind(pathId);
        failed_ = started_ = false;
        cells_ = 0;
    }

    unsigned vertex(double* x, double* y) {
        if (failed_) return agg::path_cmd_stop;
        for (;;) {
            unsigned cmd = source_->vertex(x, y);
            if (agg::is_stop(cmd)) {
                if (started_) count(lastX_, lastY_, startX_, startY_);
                return cells_ > budget_ ? fail() : cmd;
            }
            if (!agg::is_vertex(cmd)) {
                if (agg::is_close(cmd) && started_) {
                    count(lastX_, lastY_, startX_, startY_);
                    lastX_ = startX_, lastY_ = startY_;
                    if (cells_ > budget_) return fail();
                }
                return cmd;
            }
            const double vx = *x, vy = *y;
            if (!(vx > box_.x1 && vx < box_.x2 && vy > box_.y1 && vy < box_.y2)) return fail();
            if (cmd == agg::path_cmd_move_to || !started_) {
                if (started_) count(lastX_, lastY_, startX_, startY_);
                started_ = true;
                startX_ = lastX_ = vx, startY_ = lastY_ = vy;
                cells_ += 1;
                if (cells_ > budget_) return fail();
                return agg::path_cmd_move_to;
            }
            if (vx == lastX_ && vy == lastY_) continue;
            count(lastX_, lastY_, vx, vy);
            lastX_ = vx, lastY_ = vy;
            if (cells_ > budget_) return fail();
            return agg::path_cmd_line_to;
        }
    }

    bool failed() const noexcept { return failed_; }

private:
    // Far below the width at which the rasterizer starts drawing a line in
    // halves (which costs more cells than this bound allows for).
    static constexpr double kWide = 8192.0;

    void count(double ax, double ay, double bx, double by) noexcept {
        const double dx = std::fabs(bx - ax), dy = std::fabs(by - ay);
        if (!(dx < kWide)) {
            cells_ = budget_ + 1;
            return;
        }
        cells_ += dx + dy + 6;
    }
    unsigned fail() noexcept {
        failed_ = true;
        return agg::path_cmd_stop;
    }

    S* source_;
    GuardBox box_;
    double budget_;
    double cells_ = 0;
    double startX_ = 0, startY_ = 0, lastX_ = 0, lastY_ = 0;
    bool started_ = false, failed_ = false;
};

// While one lives, the outline the shape driver hands to rasterizeAndPaint
// is expected inside the clip box (its path was plain within the box shrunk
// by the pen's reach), so the direct stage is tried first.
class DirectOutlineScope {
public:
    explicit DirectOutlineScope(bool& flag) noexcept : flag_(&flag), was_(flag) { flag = true; }
    ~DirectOutlineScope() { *flag_ = was_; }
    DirectOutlineScope(const DirectOutlineScope&) = delete;
    DirectOutlineScope& operator=(const DirectOutlineScope&) = delete;

private:
    bool* flag_;
    bool was_;
};

}  // namespace wyr
