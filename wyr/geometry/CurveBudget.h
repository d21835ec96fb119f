#pragma once

#include <algorithm>
#include <cmath>

#include <agg_basics.h>

#include "wyr/geometry/BoundedSource.h"

namespace wyr {

// The most line segments that flattening one call's curves may make, about.
// Strokes in user units are flattened at the transform's scale: under a
// shear of 1e15 one arc would otherwise make hundreds of millions.
constexpr double kCurveSegmentBudget = double(1 << 20);

// The scale to flatten the curves of source at: scale, or less when the
// curves that reach box would make more than budget segments at it (then
// all of them are flattened equally coarser). A curve flattened to a
// tolerance t needs about sqrt(2 d / t) segments, d being how far its
// control points stand off its chord. Reads the source once; its points
// are finite.
template <class S>
double flatteningScale(S& source, const GuardBox& box, double scale, double budget = kCurveSegmentBudget) {
    if (!(scale > 0)) return scale;
    const double boxExtent = std::hypot(box.x2 - box.x1, box.y2 - box.y1);
    double curves = 0, roots = 0;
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
        // The control points' distance from the chord.
        const double ex = px[n - 1] - px[0], ey = py[n - 1] - py[0];
        const double chord = std::hypot(ex, ey);
        double d = 0;
        for (int i = 1; i < n - 1; ++i) {
            const double vx = px[i] - px[0], vy = py[i] - py[0];
            const double off = chord > 0 ? std::fabs(vx * ey - vy * ex) / chord : std::hypot(vx, vy);
            d = std::max(d, off);
        }
        if (!(d <= boxExtent)) d = boxExtent;  // NaN too
        curves += 1;
        roots += std::sqrt(2 * d * scale);
    }
    const double left = std::max(budget - curves, budget * 0.25);
    if (!(roots > left)) return scale;
    const double f = left / roots;
    return scale * f * f;
}

}  // namespace wyr
