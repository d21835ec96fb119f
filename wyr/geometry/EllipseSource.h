#pragma once

#include <agg_basics.h>
#include <agg_bezier_arc.h>

#include "wyr/geometry/VertexSource.h"

namespace wyr {

// A closed ellipse: four cubic segments from AGG's bezier_arc, starting at
// the rightmost point.
//
// bezier_arc makes every point as centre + radius * (a term of the angles
// alone), so the arc of the unit circle at the origin, made once, holds those
// terms exactly (0 + 1 * t is t); each ellipse scales and moves a copy with
// the same two operations per coordinate, which gives bezier_arc's very
// numbers without its sines and cosines.
class EllipseSource final : public VertexSource {
public:
    EllipseSource(double cx, double cy, double rx, double ry) noexcept : arc_(unitCircle()) {
        double* v = arc_.vertices();
        for (unsigned i = 0; i + 1 < arc_.num_vertices(); i += 2) {
            v[i] = cx + rx * v[i];
            v[i + 1] = cy + ry * v[i + 1];
        }
    }

    void rewind(unsigned) override {
        active_ = true;
        arc_.rewind(0);
    }
    unsigned vertex(double* x, double* y) override {
        if (!active_) return agg::path_cmd_stop;
        const unsigned cmd = arc_.vertex(x, y);
        if (agg::is_stop(cmd)) {
            active_ = false;
            return CMD_CLOSE_CCW;
        }
        return cmd;
    }
    bool hasCurves() override { return true; }

private:
    static const agg::bezier_arc& unitCircle() noexcept {
        static const agg::bezier_arc unit(0.0, 0.0, 1.0, 1.0, 0.0, 2.0 * agg::pi);
        return unit;
    }

    bool active_ = true;
    agg::bezier_arc arc_;
};

}  // namespace wyr
