#pragma once

#include <agg_basics.h>
#include <agg_bezier_arc.h>

#include "wyr/geometry/VertexSource.h"

namespace wyr {

// A closed ellipse: four cubic segments from AGG's bezier_arc, starting at
// the rightmost point.
class EllipseSource final : public VertexSource {
public:
    EllipseSource(double cx, double cy, double rx, double ry) noexcept : arc_(cx, cy, rx, ry, 0.0, 2.0 * agg::pi) {}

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
    bool active_ = true;
    agg::bezier_arc arc_;
};

}  // namespace wyr
