#pragma once

#include <agg_trans_affine.h>

#include "wyr/state/Graphics.h"
#include "wyr/state/DashPattern.h"
#include "wyr/state/Hints.h"
#include "wyr/geometry/KeptStages.h"
#include "wyr/geometry/TransformedSource.h"
#include "wyr/geometry/PatternLines.h"

namespace wyr {

// Hands next the path dashed by the stroke's pattern, or the path itself when
// the stroke is solid or its pattern can not be walked (as solid strokes do).
// The dashes come from the image's kept dash generator, so a dashed pattern
// stroke allocates nothing once the generator has its blocks.
template <class P, class Next>
void withPatternDashes(const Stroke& stroke, P& path, OutlineStages& kept, Next&& next) {
    if (stroke.dashCount() > 0) {
        const DashPattern pattern(stroke);
        if (pattern.dashesAlong(path) >= 0) {
            KeptDash<P> dashed(path, kept);
            pattern.applyTo(dashed);
            next(dashed);
            return;
        }
    }
    next(path);
}

// The line-pattern branch of the device-space stroke: the path is in device
// pixels already (stroke-control offset included, curves flattened).
template <class P>
void patternLinesInDeviceSpace(Graphics& g, P& path) {
    withPatternDashes(*g.state().stroke, path, g.outlineStages(), [&g](auto& p) { drawPatternLines(g, p); });
}

// The line-pattern branch of the user-space stroke: dashes are measured in
// user units, then the path is mapped through matrix and the stroke-control
// offset.
template <class P>
void patternLinesInUserSpace(Graphics& g, P& path, const agg::trans_affine& matrix) {
    const unsigned v = g.state().hint(HINT_STROKE_CONTROL);
    const double dx = (v & 1) ? 0.5 : 0.0, dy = (v & 2) ? 0.5 : 0.0;
    withPatternDashes(*g.state().stroke, path, g.outlineStages(), [&](auto& p) {
        TransformedSource<std::remove_reference_t<decltype(p)>> mapped(p, &matrix, dx, dy);
        drawPatternLines(g, mapped);
    });
}

}  // namespace wyr
