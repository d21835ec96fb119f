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

// Off only in tests, which compare fills of known paths with the route that
// reads them first.
inline bool& knownPathsAllowed() noexcept {
    static bool allowed = true;
    return allowed;
}

// What a caller may know of a path without reading it: every point lies
// within box (device pixels), it starts with a move_to, its curves are whole,
// it has no line that stays on its point, and it has this many curves.
struct KnownPath {
    GuardBox box;
    double curves = 0;
};

// The scan a known path would give, when that can be told from what is known
// (the box well inside the clip box, by a pixel, so that no rounding of its
// points can reach the sides); false: the path is to be read.
inline bool knownScan(const KnownPath& known, const ClipBox& c, PathScan& scan) noexcept {
    const GuardBox& b = known.box;
    if (!(b.x1 > c.x1 + 1 && b.x2 < c.x2 - 1 && b.y1 > c.y1 + 1 && b.y2 < c.y2 - 1)) return false;
    // scanPath's bound on the curves, over the same extent.
    const double extent = std::max(b.x2 - b.x1, b.y2 - b.y1);
    if (known.curves > 0 &&
        !(extent <= double(1 << 24) && known.curves * (4 + std::sqrt(extent)) < double(1 << 25)))
        return false;
    scan = PathScan{};
    return true;
}

template <class P>
void fill(Graphics& g, P& path, unsigned flags, const KnownPath* known = nullptr) {
    PathScan scan;
    if (!(known && knownScan(*known, g.state().clipBox, scan))) scan = scanPath(path, plainBox(g.state().clipBox, 0));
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
    if (!(flags & SHAPE_CURVES) && s.paint->kind() != PAINT_LINE_PATTERN && plainPathsAllowed()) {
        // A path the user-space guard would hand on unchanged, whose outline
        // lies inside the clip (the pen's reach mapped by the matrix's
        // largest stretch along either axis), goes to the direct stage as a
        // device-space one does.
        const PathScan user = scanPath(source, box);
        if (!user.finite) return;
        if (user.plain) {
            const agg::trans_affine& m = s.transform;
            const double stretch = std::max(std::fabs(m.sx) + std::fabs(m.shx), std::fabs(m.shy) + std::fabs(m.sy));
            double dx, dy;
            strokeControlOffset(s, dx, dy);
            TransformedSource<S> mapped(source, &m, dx, dy);
            if (scanPath(mapped, plainBox(s.clipBox, reach * stretch)).plain) {
                DirectOutlineScope direct(g.outlineStages().directOutline);
                strokeInUserSpace(g, source, m);
                return;
            }
        }
        BoundedSource<S> bounded(source, box, GUARD_CURVES, std::min(s.transform.scale(), 1e100));
        strokeInUserSpace(g, bounded, s.transform);
        return;
    }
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

// A fill whose path the caller knows (see KnownPath; box in user space):
// under the identity or a translation its device box follows, and a box well
// inside the clip makes the path plain without reading it first. Otherwise,
// and under any other transform, it is render.
template <class S>
void renderKnownFill(Graphics& g, S& source, unsigned flags, driver::KnownPath known) {
    const Counted<NativeImage> image = g.holdImage();
    if (!image) return;
    GraphicsState& s = g.state();
    if (s.clipBox.empty()) return;
    const unsigned type = s.transformType();
    if (!driver::knownPathsAllowed() || !(flags & SHAPE_FILL) || (type != TX_IDENTITY && type != TX_TRANSLATE))
        return render(g, source, flags);
    driver::givePixels(g);
    if (type == TX_IDENTITY) return driver::fill(g, source, flags, &known);
    TransformedSource<S> path(source, &s.transform, 0, 0);
    if (path.type() != TX_TRANSLATE) return driver::fill(g, path, flags);
    const double tx = path.matrix()[4], ty = path.matrix()[5];
    known.box = GuardBox{known.box.x1 + tx, known.box.y1 + ty, known.box.x2 + tx, known.box.y2 + ty};
    driver::fill(g, path, flags, &known);
}

}  // namespace wyr
