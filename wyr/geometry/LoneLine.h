#pragma once

#include <agg_basics.h>

#include "wyr/state/Graphics.h"
#include "wyr/state/Hints.h"
#include "wyr/state/Paint.h"
#include "wyr/state/StrokePen.h"
#include "wyr/geometry/QuadCells.h"
#include "wyr/geometry/SegmentOutline.h"
#include "wyr/geometry/SmallQuadFill.h"
#include "wyr/geometry/StrokePipeline.h"
#include "wyr/geometry/TransformedSource.h"

namespace wyr {

// A line's two points as a path (move_to, line_to, stop), without the
// virtual calls of a VertexSource.
class SegmentPoints {
public:
    SegmentPoints(double x1, double y1, double x2, double y2) noexcept : p_{x1, y1, x2, y2} {}
    void rewind(unsigned) noexcept { step_ = 0; }
    unsigned vertex(double* x, double* y) noexcept {
        if (step_ > 1) return agg::path_cmd_stop;
        *x = p_[2 * step_];
        *y = p_[2 * step_ + 1];
        return step_++ == 0 ? agg::path_cmd_move_to : agg::path_cmd_line_to;
    }

private:
    double p_[4];
    unsigned step_ = 0;
};

// drawLine's short way for the line a toolkit draws most: solid paint, a
// pen without dashes stroked in device space, a rectangle clip. The outline
// is the one the stroke pipeline makes for it (the same transform, offset
// and segment outline, so the same corners), filled by fillSmallQuad; the
// checks the driver makes before are those fillSmallQuad makes again on the
// corners (finite, strictly inside the clip). False, with nothing drawn,
// for every other line, which then takes the driver.
inline bool drawLoneLine(Graphics& g, double x1, double y1, double x2, double y2) {
    if (!smallQuadsAllowed()) return false;
    const Counted<NativeImage> image = g.holdImage();
    if (!image) return false;
    GraphicsState& s = g.state();  // transformType() classifies on first use
    if (s.paint->kind() != PAINT_SOLID || !(s.flags & CLIP_RECT) || s.clipBox.empty()) return false;
    if (!s.stroke || s.stroke->dashCount() > 0) return false;
    if (!((s.hints & HINT_DEVICE_PEN) || s.transformType() != TX_GENERAL)) return false;
    const StrokePen pen(*s.stroke, 1.0, 1.0);
    if (!pen.drawable()) return false;
    double dx, dy;
    strokeControlOffset(s, dx, dy);
    SegmentPoints points(x1, y1, x2, y2);
    TransformedSource<SegmentPoints> path(points, &s.transform, dx, dy);
    SegmentOutline segment(path, pen);
    if (!segment.applies()) return false;
    double corners[8];
    return segment.corners(corners) && fillSmallQuad(g, corners);
}

}  // namespace wyr
