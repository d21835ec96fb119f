#pragma once

#include <type_traits>

#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_trans_affine.h>

#include "wyr/state/Graphics.h"
#include "wyr/state/DashPattern.h"
#include "wyr/geometry/DashWindow.h"
#include "wyr/state/Hints.h"
#include "wyr/geometry/KeptStages.h"
#include "wyr/state/Paint.h"
#include "wyr/geometry/PatternStroke.h"
#include "wyr/geometry/RasterizeAndPaint.h"
#include "wyr/geometry/QuadCells.h"
#include "wyr/geometry/SegmentOutline.h"
#include "wyr/geometry/SmallQuadFill.h"
#include "wyr/state/StrokePen.h"
#include "wyr/geometry/StrokeReach.h"
#include "wyr/geometry/TransformedSource.h"

namespace wyr {

// The device-space offset of the stroke-control hint: bit 0 moves strokes by
// half a pixel in x, bit 1 in y.
inline void strokeControlOffset(const GraphicsState& s, double& dx, double& dy) noexcept {
    const unsigned v = s.hint(HINT_STROKE_CONTROL);
    dx = (v & 1) ? 0.5 : 0.0;
    dy = (v & 2) ? 0.5 : 0.0;
}

// Hands next the path dashed by the stroke's pattern, or the path itself when
// the stroke is solid or its pattern is not one that can be walked, together
// with the pen, its arcs limited for the caps and joins that outline has.
// With a window, only the dashes within it are made.
template <class P, class Next>
void withDashes(const Stroke& stroke, StrokePen pen, P& path, OutlineStages& kept, Next&& next,
                const GuardBox* window = nullptr) {
    // Arcs only matter once they need more than the fewest vertices.
    const bool countArcs = pen.hasArcs() && pen.arcVertices() > StrokePen::kMinArcVertices;
    if (stroke.dashCount() > 0) {
        const DashPattern pattern(stroke);
        if (window && pattern.usable() && dashesWithin(pattern, pen, countArcs, path, *window, kept, next)) return;
        const double dashes = pattern.dashesAlong(path, pen.widthInPixels());
        if (dashes >= 0) {
            // Each dash adds two caps and a join to the path's own joins.
            if (countArcs) pen.limitArcs(StrokePen::arcsOf(path) + 3 * (dashes + 1));
            KeptDash<P> dashed(path, kept);
            pattern.applyTo(dashed);
            next(dashed, pen);
            return;
        }
    }
    if (countArcs) pen.limitArcs(StrokePen::arcsOf(path));
    next(path, pen);
}

// Builds the stroke outline of a device-space path and hands it to sink.
// kept: the image's stages (null: stages of this call's own).
template <class P, class Sink>
void strokeOutlineInDeviceSpace(const GraphicsState& s, P& path, Sink&& sink, OutlineStages* kept = nullptr) {
    // Line patterns are drawn along the (dashed) path by their own renderer
    // (strokeInDeviceSpace): as an outline they stroke nothing.
    if (s.paint->kind() == PAINT_LINE_PATTERN) return;
    const StrokePen pen(*s.stroke, 1.0, 1.0);
    if (!pen.drawable()) return;
    OutlineStages own;
    GuardBox window;
    const bool windowed = strokeWindow(s, nullptr, window);
    withDashes(
        *s.stroke, pen, path, kept ? *kept : own,
        [&](auto& p, const StrokePen& limited) {
            // A lone segment (a line) skips the stroke generator.
            if constexpr (std::is_same_v<std::remove_reference_t<decltype(p)>, P> && !FlattensCurves<P>::value) {
                SegmentOutline segment(p, limited);
                if (segment.applies()) return sink(segment);
            }
            KeptStroke<std::remove_reference_t<decltype(p)>> outline(p, kept ? *kept : own);
            limited.applyTo(outline);
            sink(outline);
        },
        windowed ? &window : nullptr);
}

// The four corners of a closed quadrilateral outline (move_to, three
// line_to, close), as the rasterizer would read them; false for any other.
template <class P>
bool quadCorners(P& outline, double* corners) {
    outline.rewind(0);
    for (int i = 0; i < 4; ++i) {
        const unsigned cmd = outline.vertex(&corners[2 * i], &corners[2 * i + 1]);
        if (cmd != (i == 0 ? unsigned(agg::path_cmd_move_to) : unsigned(agg::path_cmd_line_to))) return false;
    }
    double x = corners[6], y = corners[7];
    const unsigned close = outline.vertex(&x, &y);
    if (!agg::is_end_poly(close) || !agg::is_close(close)) return false;
    return agg::is_stop(outline.vertex(&x, &y));
}

// Hands a stroke outline to the rasterizer; a lone segment's (a small
// quadrilateral) is filled straight into the pixels where it can be.
template <class P>
void paintStrokeOutline(Graphics& g, P& outline) {
    if constexpr (std::is_same_v<P, SegmentOutline> || std::is_same_v<P, TransformedSource<SegmentOutline>>) {
        double corners[8];
        if (smallQuadsAllowed() && quadCorners(outline, corners) && fillSmallQuad(g, corners)) return;
    }
    rasterizeAndPaint(g, outline);
}

// Strokes a path given in device pixels (stroke-control offset included,
// curves flattened).
template <class P>
void strokeInDeviceSpace(Graphics& g, P& path) {
    if (g.state().paint->kind() == PAINT_LINE_PATTERN) return patternLinesInDeviceSpace(g, path);
    strokeOutlineInDeviceSpace(g.state(), path, [&g](auto& outline) { paintStrokeOutline(g, outline); },
                               &g.outlineStages());
}

// Builds the stroke outline of a user-space path, maps it through matrix and
// the stroke-control offset, and hands it to sink.
template <class P, class Sink>
void strokeOutlineInUserSpace(const GraphicsState& s, P& path, const agg::trans_affine& matrix, Sink&& sink,
                              OutlineStages* kept = nullptr) {
    if (s.paint->kind() == PAINT_LINE_PATTERN) return;  // see strokeOutlineInDeviceSpace
    double dx, dy;
    strokeControlOffset(s, dx, dy);
    // Round caps and joins are subdivided for their size in device pixels.
    const StrokePen pen(*s.stroke, StrokePen::leastStretchOf(matrix), matrix.scale());
    if (!pen.drawable()) return;
    OutlineStages own;
    GuardBox window;
    const bool windowed = strokeWindow(s, &matrix, window);
    withDashes(
        *s.stroke, pen, path, kept ? *kept : own,
        [&](auto& p, const StrokePen& limited) {
            using Dashed = std::remove_reference_t<decltype(p)>;
            if constexpr (std::is_same_v<Dashed, P> && !FlattensCurves<P>::value) {
                SegmentOutline segment(p, limited);
                if (segment.applies()) {
                    TransformedSource<SegmentOutline> mapped(segment, &matrix, dx, dy);
                    return sink(mapped);
                }
            }
            KeptStroke<Dashed> outline(p, kept ? *kept : own);
            limited.applyTo(outline);
            TransformedSource<KeptStroke<Dashed>> mapped(outline, &matrix, dx, dy);
            sink(mapped);
        },
        windowed ? &window : nullptr);
}

// Strokes a path given in user units, then maps the outline through matrix.
template <class P>
void strokeInUserSpace(Graphics& g, P& path, const agg::trans_affine& matrix) {
    if (g.state().paint->kind() == PAINT_LINE_PATTERN) return patternLinesInUserSpace(g, path, matrix);
    strokeOutlineInUserSpace(g.state(), path, matrix, [&g](auto& outline) { paintStrokeOutline(g, outline); },
                             &g.outlineStages());
}

}  // namespace wyr
