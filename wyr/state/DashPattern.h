#pragma once

#include <cmath>

#include <agg_basics.h>

#include "wyr/state/Stroke.h"

namespace wyr {

// The dash pattern handed to AGG's dash generator, checked so that dashing
// always finishes. The generator walks the pattern without looking at it: a
// pattern that does not advance ({0, 0}, negative or non-finite lengths), a
// phase far beyond the pattern (1e20 is walked one dash at a time) or dashes
// so short that a long path splits into billions of pieces would keep a
// drawing call busy forever. Such patterns draw the solid line instead.
class DashPattern {
public:
    // AGG's dash generator holds at most this many (dash, gap) pairs.
    static constexpr unsigned kMaxPairs = 16;
    // More dashes than this along one path draw the solid line.
    static constexpr double kMaxDashes = 1e6;
    // Dashes times the pen's width in pixels (plus one) beyond which a stroke
    // draws the solid line.
    static constexpr double kMaxDashPixels = 4e6;

    // The most dashes a stroke whose pen is penPixels wide may make. Each
    // dash is outlined on its own, so a pen much wider than its dashes covers
    // the same cells over and over: 400,000 dashes of 1e-4 px under a 60-px
    // pen made as many overlapping 60-px squares (1.7 s for a 13 x 73 oval).
    // At a pen of a few pixels the count alone limits.
    static double maxDashes(double penPixels) noexcept {
        const double byWidth = kMaxDashPixels / (1 + std::fabs(penPixels));
        return byWidth < kMaxDashes ? byWidth : kMaxDashes;  // NaN: the count alone
    }

    explicit DashPattern(const Stroke& stroke) noexcept {
        const unsigned n = stroke.dashCount() < kMaxPairs ? stroke.dashCount() : kMaxPairs;
        double total = 0;
        for (unsigned i = 0; i < n; ++i) {
            double dash = 0, gap = 0;
            stroke.dashPair(i, dash, gap);
            if (!(dash >= 0) || !(gap >= 0) || !std::isfinite(dash) || !std::isfinite(gap)) return;
            dash_[i][0] = dash;
            dash_[i][1] = gap;
            total += dash + gap;
        }
        if (n == 0 || !(total > 0) || !std::isfinite(total)) return;
        pairs_ = n;
        total_ = total;
        // The same dashes as the given phase, found without walking the
        // pattern round and round. fmod keeps the sign, and with it the
        // generator's own meaning of a negative phase.
        const double phase = stroke.dashPhase();
        phase_ = std::isfinite(phase) ? std::fmod(phase, total) : 0.0;
    }

    // False when the line is drawn solid: no dashes, or a pattern that can
    // not be walked.
    bool usable() const noexcept { return pairs_ > 0; }
    unsigned pairs() const noexcept { return pairs_; }
    double length() const noexcept { return total_; }
    double phase() const noexcept { return phase_; }
    void pair(unsigned i, double& dash, double& gap) const noexcept {
        dash = dash_[i][0];
        gap = dash_[i][1];
    }

    // How many dashes dashing path makes (at most maxDashes(penPixels)), or
    // a negative value when it would make more, or the pattern can not be
    // walked: the line is then drawn solid. Reads the path once.
    template <class P>
    double dashesAlong(P& path, double penPixels = 0) const {
        if (!usable()) return -1;
        const double dashes = pathLength(path) / total_ * pairs_;
        return dashes <= maxDashes(penPixels) ? dashes : -1;  // NaN and infinity too
    }

    template <class Dash>
    void applyTo(Dash& dash) const {
        for (unsigned i = 0; i < pairs_; ++i) dash.add_dash(dash_[i][0], dash_[i][1]);
        dash.dash_start(phase_);
    }

    // The length the dash generator walks. Commands are read as AGG's
    // generator adaptor reads them: a move_to starts a sub-path, any other
    // vertex extends it, a closing end_poly adds the way back to its start,
    // and after any end_poly the path goes on from that start.
    template <class P>
    static double pathLength(P& path) {
        path.rewind(0);
        double length = 0;
        double startX = 0, startY = 0, lastX = 0, lastY = 0;
        bool started = false;
        for (;;) {
            double x = 0, y = 0;
            const unsigned cmd = path.vertex(&x, &y);
            if (agg::is_stop(cmd)) break;
            if (agg::is_vertex(cmd)) {
                if (agg::is_move_to(cmd) || !started) {
                    startX = lastX = x;
                    startY = lastY = y;
                    started = true;
                } else {
                    length += std::hypot(x - lastX, y - lastY);
                    lastX = x;
                    lastY = y;
                }
            } else if (agg::is_end_poly(cmd) && started) {
                if (agg::get_close_flag(cmd)) length += std::hypot(startX - lastX, startY - lastY);
                lastX = startX;
                lastY = startY;
            }
        }
        return length;
    }

private:
    double dash_[kMaxPairs][2] = {};
    unsigned pairs_ = 0;
    double total_ = 0;
    double phase_ = 0;
};

}  // namespace wyr
