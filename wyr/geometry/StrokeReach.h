#pragma once

#include <algorithm>
#include <cmath>

#include <agg_trans_affine.h>

#include "wyr/geometry/BoundedSource.h"
#include "wyr/state/GraphicsState.h"

namespace wyr {

namespace driver {

// Geometry this far beyond the clip box (device pixels) reaches AGG
// unchanged; only absurd coordinates are clamped. It is also about where
// AGG's own 24.8 fixed point would end.
constexpr double kMargin = 4194304.0;
// Bound for user-space guard boxes: coordinate differences stay far from
// overflow when squared.
constexpr double kUserLimit = 4503599627370496.0;  // 2^52

inline GuardBox grown(const ClipBox& c, double m) noexcept { return GuardBox{c.x1 - m, c.y1 - m, c.x2 + m, c.y2 + m}; }

// How far a stroke's outline can reach from its path, in the pen's units:
// half the width times the miter limit, or the corner of a square cap.
inline double strokeReach(const Stroke* stroke) noexcept {
    if (!stroke) return 2;
    const double reach = std::fabs(double(stroke->width)) * 0.5 * std::max(std::fabs(double(stroke->miterLimit)), 1.5) + 2;
    return std::isfinite(reach) && reach < kUserLimit ? reach : kUserLimit;
}

inline double limited(double v) noexcept {
    if (!(v > -kUserLimit)) return -kUserLimit;  // NaN too
    return v < kUserLimit ? v : kUserLimit;
}

// The user-space box whose image covers the device box: false when the
// matrix is singular or not finite (it then maps every outline onto a line or
// nowhere, and nothing is drawn).
inline bool userBox(const agg::trans_affine& m, const GuardBox& device, double reach, GuardBox& out) noexcept {
    const double v[6] = {m.sx, m.shy, m.shx, m.sy, m.tx, m.ty};
    for (double e : v)
        if (!std::isfinite(e)) return false;
    const double d = m.sx * m.sy - m.shx * m.shy;
    if (d == 0 || !std::isfinite(d)) return false;
    const double xs[4] = {device.x1, device.x2, device.x2, device.x1};
    const double ys[4] = {device.y1, device.y1, device.y2, device.y2};
    double x1 = kUserLimit, y1 = kUserLimit, x2 = -kUserLimit, y2 = -kUserLimit;
    for (int i = 0; i < 4; ++i) {
        const double px = xs[i] - m.tx, py = ys[i] - m.ty;
        double ux = (m.sy * px - m.shx * py) / d;
        double uy = (m.sx * py - m.shy * px) / d;
        if (!std::isfinite(ux) || !std::isfinite(uy)) {
            out = GuardBox{-kUserLimit, -kUserLimit, kUserLimit, kUserLimit};
            return true;
        }
        x1 = std::min(x1, ux), x2 = std::max(x2, ux), y1 = std::min(y1, uy), y2 = std::max(y2, uy);
    }
    out = GuardBox{limited(x1 - reach), limited(y1 - reach), limited(x2 + reach), limited(y2 + reach)};
    return true;
}

}  // namespace driver

// The box, in the space a stroke is built in, outside which its path can not
// change a visible pixel: the clip grown by the pen's reach, or for a pen in
// user units the user-space box that covers the clip, grown by the reach.
// False when there is no such box (no clip, or a singular transform).
inline bool strokeWindow(const GraphicsState& s, const agg::trans_affine* userToDevice, GuardBox& out) noexcept {
    if (s.clipBox.empty()) return false;
    const double reach = driver::strokeReach(s.stroke);
    if (!userToDevice) {
        out = driver::grown(s.clipBox, reach);
        return true;
    }
    // One pixel more for the stroke-control offset applied after mapping.
    return driver::userBox(*userToDevice, driver::grown(s.clipBox, 1), reach, out);
}

}  // namespace wyr
