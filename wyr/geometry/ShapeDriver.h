#pragma once

#include <algorithm>
#include <cmath>

#include <agg_trans_affine.h>

#include "wyr/state/Graphics.h"
#include "wyr/geometry/BoundedSource.h"
#include "wyr/geometry/CurveBudget.h"
#include "wyr/geometry/KeptStages.h"
#include "wyr/geometry/PlainPath.h"
#include "wyr/geometry/RasterizeAndPaint.h"
#include "wyr/geometry/StrokePipeline.h"
#include "wyr/geometry/StrokeReach.h"
#include "wyr/geometry/TransformedSource.h"
#include "wyr/geometry/VertexSource.h"

namespace wyr {

namespace driver {

inline void givePixels(Graphics& g) noexcept {
    NativeImage* image = g.image();
    if (!image) return;
    DataBuffer* buffer = nullptr;
    image->dataBuffer(buffer);
    Counted<DataBuffer> held(buffer);
    if (buffer) buffer->renderingBuffer();
}

// The box a path must lie strictly inside for its guard stages (and the
// rasterizer's clipping) to be left out: the clip box, less the pen's reach
// for a stroke.
inline GuardBox plainBox(const ClipBox& c, double reach) noexcept {
    return GuardBox{c.x1 + reach, c.y1 + reach, c.x2 - reach, c.y2 - reach};
}

template <class P>
void fill(Graphics& g, P& path, unsigned flags) {
    const PathScan scan = scanPath(path, plainBox(g.state().clipBox, 0));
    if (!scan.finite) return;
    if (scan.plain && plainPathsAllowed()) {
        DirectOutlineScope direct(g.outlineStages().directOutline);
        if (flags & SHAPE_CURVES) {
            KeptCurves<P> curves(path, g.outlineStages());
            rasterizeAndPaint(g, curves);
        } else {
            rasterizeAndPaint(g, path);
        }
        return;
    }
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
    // Clamping far geometry changes lengths along the path, which dashes
    // and line patterns follow. Line patterns get the path as far as AGG's
    // fixed point reaches; dashes (which are made only near the clip, see
    // WindowedDashes) get it whole but for absurd coordinates; a solid pen is
    // clamped to the box that can show (the clamped parts stay beyond the
    // pen's reach).
    const bool dashed = s.stroke && DashPattern(*s.stroke).usable();
    const double margin = s.paint->kind() == PAINT_LINE_PATTERN ? kMargin : dashed ? kUserLimit : 1;
    if ((s.hints & HINT_DEVICE_PEN) || s.transformType() != TX_GENERAL) {
        static constexpr double offsets[4][2] = {{0, 0}, {0.5, 0}, {0, 0.5}, {0.5, 0.5}};
        const double* o = offsets[s.hint(HINT_STROKE_CONTROL) & 3];
        TransformedSource<S> path(source, &s.transform, o[0], o[1]);
        const bool pattern = s.paint->kind() == PAINT_LINE_PATTERN;
        // The outline reaches at most the pen's reach beyond the path.
        const PathScan scan = scanPath(path, plainBox(s.clipBox, pattern ? kMargin : reach));
        if (!scan.finite) return;
        // Line patterns clip their straight segments themselves, keeping the
        // phase that clamping far-away vertices would change.
        if (pattern && !(flags & SHAPE_CURVES)) return strokeInDeviceSpace(g, path);
        if (scan.plain && !pattern && plainPathsAllowed()) {
            DirectOutlineScope direct(g.outlineStages().directOutline);
            if (flags & SHAPE_CURVES) {
                KeptCurves<TransformedSource<S>> curves(path, g.outlineStages());
                curves.approximation_scale(flatteningScale(path, grown(s.clipBox, margin + reach), 1.0));
                strokeInDeviceSpace(g, curves);
            } else {
                strokeInDeviceSpace(g, path);
            }
            return;
        }
        using Bounded = BoundedSource<TransformedSource<S>>;
        Bounded bounded(path, grown(s.clipBox, margin + reach), GUARD_CURVES);
        if (flags & SHAPE_CURVES) {
            KeptCurves<Bounded> curves(bounded, g.outlineStages());
            curves.approximation_scale(flatteningScale(path, grown(s.clipBox, margin + reach), 1.0));
            strokeInDeviceSpace(g, curves);
        } else {
            strokeInDeviceSpace(g, bounded);
        }
        return;
    }
    // A general transform scales the pen: stroke in user space.
    GuardBox box;
    if (!userBox(s.transform, grown(s.clipBox, margin), reach, box)) return;
    if (!pathIsFinite(source)) return;
    // A scale beyond this would make the flattening tolerance vanish; the
    // curves that can reach the box share a budget of segments.
    double scale = std::min(s.transform.scale(), 1e100);
    if (flags & SHAPE_CURVES) scale = flatteningScale(source, box, scale);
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
