/*
 * Feeds a single line to the path pipeline as two vertices: each vertex call hands out the next
 * point with its command, and rewind starts the line over.
 */
#pragma once

#include <agg_basics.h>

#include "wyr/geometry/VertexSource.h"

namespace wyr {

// One straight segment, open.
class LineSource final : public VertexSource {
public:
    LineSource(double x1, double y1, double x2, double y2) noexcept : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

    void rewind(unsigned) override { step_ = 0; }
    unsigned vertex(double* x, double* y) override {
        switch (step_) {
            case 0:
                step_ = 1;
                *x = x1_;
                *y = y1_;
                return agg::path_cmd_move_to;
            case 1:
                step_ = 2;
                *x = x2_;
                *y = y2_;
                return agg::path_cmd_line_to;
            // Leaves step_ at 2 and both outputs unwritten, so further calls keep returning stop
            // until rewind.
            default:
                return agg::path_cmd_stop;
        }
    }
    bool hasCurves() override { return false; }

private:
    int step_ = 0;
    double x1_, y1_, x2_, y2_;
};

}  // namespace wyr
