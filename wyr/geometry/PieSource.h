#pragma once

#include <agg_basics.h>
#include <agg_bezier_arc.h>

#include "wyr/geometry/VertexSource.h"

namespace wyr {

// A closed pie slice: the centre, then the arc from start over sweep
// (radians; AGG reduces the start modulo 2 pi and clamps the sweep to 2 pi).
class PieSource final : public VertexSource {
public:
    PieSource(double cx, double cy, double rx, double ry, double start, double sweep) noexcept
        : cx_(cx), cy_(cy), arc_(cx, cy, rx, ry, start, sweep) {}

    void rewind(unsigned) override {
        step_ = 0;
        arc_.rewind(0);
    }
    unsigned vertex(double* x, double* y) override {
        switch (step_) {
            case 0:
                step_ = 1;
                *x = cx_;
                *y = cy_;
                return agg::path_cmd_move_to;
            case 1: {
                step_ = 2;
                const unsigned cmd = arc_.vertex(x, y);  // the arc's own move_to
                if (!agg::is_stop(cmd)) return agg::path_cmd_line_to;
                step_ = 3;
                return CMD_CLOSE;
            }
            case 2: {
                // curve4, or line_to when AGG reduced a tiny sweep to a segment
                const unsigned cmd = arc_.vertex(x, y);
                if (!agg::is_stop(cmd)) return cmd;
                step_ = 3;
                return CMD_CLOSE;
            }
            default:
                return agg::path_cmd_stop;
        }
    }
    bool hasCurves() override { return true; }

private:
    int step_ = 0;
    double cx_, cy_;
    agg::bezier_arc arc_;
};

}  // namespace wyr
