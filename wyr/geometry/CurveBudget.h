#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include <agg_basics.h>

#include "wyr/geometry/BoundedSource.h"

namespace wyr {

// The most line segments that flattening one call's curves may make, about.
// Strokes in user units are flattened at the transform's scale: under a
// shear of 1e15 one arc would otherwise make hundreds of millions.
constexpr double kCurveSegmentBudget = double(1 << 20);

// The scale to flatten the curves of source at: scale, or less when the
// curves that reach box would make more than budget segments at it (then
// all of them are flattened equally coarser). Flattened to a tolerance t, a
// curve of length L turning by an angle A needs at most about
// sqrt(A L / (8 t)) segments (the bound where all its bending is even); a
// Bezier curve is no longer and turns no more than its control polygon.
// Never finer than the coordinates' own rounding allows. Reads the source
// once; its points are finite.
template <class S>
double flatteningScale(S& source, const GuardBox& box, double scale, double budget = kCurveSegmentBudget) {
    if (!(scale > 0)) return scale;
    const double boxExtent = std::hypot(box.x2 - box.x1, box.y2 - box.y1);
    double curves = 0, roots = 0, largest = 0;
    double cx = 0, cy = 0;
    source.rewind(0);
    for (;;) {
        double x = 0, y = 0;
        unsigned cmd = source.vertex(&x, &y);
        if (agg::is_stop(cmd)) break;
        if (cmd != agg::path_cmd_curve3 && cmd != agg::path_cmd_curve4) {
            if (agg::is_vertex(cmd)) cx = x, cy = y;
            continue;
        }
        // The curve's points as conv_curve reads them: whatever their commands.
        double px[4] = {cx, x, 0, 0}, py[4] = {cy, y, 0, 0};
        const int n = cmd == agg::path_cmd_curve3 ? 3 : 4;
        int got = 2;
        for (; got < n; ++got) {
            cmd = source.vertex(&px[got], &py[got]);
            if (!agg::is_vertex(cmd)) break;
        }
        if (got < n) {
            if (agg::is_stop(cmd)) break;
            continue;
        }
        cx = px[n - 1], cy = py[n - 1];
        double x1 = px[0], x2 = px[0], y1 = py[0], y2 = py[0];
        for (int i = 1; i < n; ++i) {
            x1 = std::min(x1, px[i]), x2 = std::max(x2, px[i]);
            y1 = std::min(y1, py[i]), y2 = std::max(y2, py[i]);
        }
        if (x2 < box.x1 || x1 > box.x2 || y2 < box.y1 || y1 > box.y2) continue;
        for (int i = 0; i < n; ++i) largest = std::max(largest, std::max(std::fabs(px[i]), std::fabs(py[i])));
        // The control polygon's length and turning.
        double length = 0, turning = 0;
        double px0 = 0, py0 = 0;
        bool leg = false;
        for (int i = 1; i < n; ++i) {
            const double vx = px[i] - px[i - 1], vy = py[i] - py[i - 1];
            const double l = std::hypot(vx, vy);
            if (!(l > 0)) continue;
            if (leg) turning += std::fabs(std::atan2(px0 * vy - py0 * vx, px0 * vx + py0 * vy));
            px0 = vx, py0 = vy, leg = true;
            length += l;
        }
        if (!(length <= boxExtent)) length = boxExtent;  // NaN too
        if (!(turning >= 0)) turning = 3.141592653589793;
        curves += 1;
        // t = 0.5 / scale: sqrt(A L scale / 4).
        roots += std::sqrt(turning * length * scale * 0.25);
    }
    // A tolerance below the rounding of the coordinates can not be met: the
    // subdivision would go on to its depth limit everywhere.
    const double finest = largest > 0 ? 1.0 / (64 * std::numeric_limits<double>::epsilon() * largest) : scale;
    if (finest < scale) scale = finest;
    const double left = std::max(budget - curves, budget * 0.25);
    if (!(roots > left)) return scale;
    const double f = left / roots;
    return scale * f * f;
}

}  // namespace wyr
