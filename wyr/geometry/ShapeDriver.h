#pragma once

#include <algorithm>
#include <cmath>

#include <agg_trans_affine.h>

#include "wyr/core/Graphics.h"
#include "wyr/geometry/BoundedSource.h"
#include "wyr/geometry/KeptStages.h"
#include "wyr/geometry/RasterizeAndPaint.h"
#include "wyr/geometry/StrokePipeline.h"
#include "wyr/geometry/TransformedSource.h"
#include "wyr/geometry/VertexSource.h"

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

inline void givePixels(Graphics& g) noexcept {
    NativeImage* image = g.image();
    if (!image) return;
    DataBuffer* buffer = nullptr;
    image->dataBuffer(buffer);
    Counted<DataBuffer> held(buffer);
    if (buffer) buffer->renderingBuffer();
}

template <class P>
void fill(Graphics& g, P& path, unsigned flags) {
    if (!pathIsFinite(path)) return;
    BoundedSource<P> bounded(path, grown(g.state().clipBox, kMargin), GUARD_FILL | GUARD_CURVES);
    if (flags & SHAPE_CURVES) {
        KeptCurves<BoundedSource<P>> curves(bounded, g.outlineStages());
        rasterizeAndPaint(g, curves);
    } else {
        rasterizeAndPaint(g, bounded);
    }
}

template <class S>
void stroke(Graphics& g, S& source, unsigned flags) {
    GraphicsState& s = g.state();
    const double reach = strokeReach(s.stroke);
    if ((s.hints & HINT_DEVICE_PEN) || s.transformType() != TX_GENERAL) {
        static constexpr double offsets[4][2] = {{0, 0}, {0.5, 0}, {0, 0.5}, {0.5, 0.5}};
        const double* o = offsets[s.hint(HINT_STROKE_CONTROL) & 3];
        TransformedSource<S> path(source, &s.transform, o[0], o[1]);
        if (!pathIsFinite(path)) return;
        // Line patterns clip their straight segments themselves, keeping the
        // phase that clamping far-away vertices would change.
        if (s.paint->kind() == PAINT_LINE_PATTERN && !(flags & SHAPE_CURVES)) return strokeInDeviceSpace(g, path);
        using Bounded = BoundedSource<TransformedSource<S>>;
        Bounded bounded(path, grown(s.clipBox, kMargin + reach), GUARD_CURVES);
        if (flags & SHAPE_CURVES) {
            KeptCurves<Bounded> curves(bounded, g.outlineStages());
            strokeInDeviceSpace(g, curves);
        } else {
            strokeInDeviceSpace(g, bounded);
        }
        return;
    }
    // A general transform scales the pen: stroke in user space.
    GuardBox box;
    if (!userBox(s.transform, grown(s.clipBox, kMargin), reach, box)) return;
    if (!pathIsFinite(source)) return;
    // A scale beyond this would make the flattening tolerance vanish.
    const double scale = std::min(s.transform.scale(), 1e100);
    BoundedSource<S> bounded(source, box, GUARD_CURVES, scale);
    if (flags & SHAPE_CURVES) {
        KeptCurves<BoundedSource<S>> curves(bounded, g.outlineStages());
        curves.approximation_scale(scale);
        strokeInUserSpace(g, curves, s.transform);
    } else {
        strokeInUserSpace(g, bounded, s.transform);
    }
}

}  // namespace driver

// Every shape goes through here: filled in device space, or stroked in device
// or user space. S is VertexSource, agg::bezier_arc or agg::rounded_rect.
template <class S>
void render(Graphics& g, S& source, unsigned flags) {
    // Held for the whole draw: another thread may let the image go meanwhile.
    const Counted<NativeImage> image = g.holdImage();
    if (!image) return;
    GraphicsState& s = g.state();
    if (s.clipBox.empty()) return;
    // The buffer gets its pixels here, whatever is then drawn: a shape that
    // ends up covering nothing (zero pen, non-finite transform) still leaves
    // the clear colour for the next blit, as one that misses the image does.
    driver::givePixels(g);
    if (flags & SHAPE_FILL) {
        if (s.transformType() == TX_IDENTITY) {
            driver::fill(g, source, flags);
        } else {
            TransformedSource<S> path(source, &s.transform, 0, 0);
            driver::fill(g, path, flags);
        }
        return;
    }
    if (flags & SHAPE_STROKE) driver::stroke(g, source, flags);
}

}  // namespace wyr
