#pragma once

#include <agg_basics.h>

#include "wyr/geometry/VertexSource.h"

namespace wyr {

// A closed axis-aligned rectangle from (x, y), w wide and h high.
class RectSource final : public VertexSource {
public:
    RectSource(double x, double y, double w, double h) noexcept : x_(x), y_(y), w_(w), h_(h) {}

    void rewind(unsigned) override { step_ = 0; }
    unsigned vertex(double* x, double* y) override {
        switch (step_++) {
            case 0:
                *x = x_;
                *y = y_;
                return agg::path_cmd_move_to;
            case 1:
                *x = x_ + w_;
                *y = y_;
                return agg::path_cmd_line_to;
            case 2:
                *x = x_ + w_;
                *y = y_ + h_;
                return agg::path_cmd_line_to;
            case 3:
                *x = x_;
                *y = y_ + h_;
                return agg::path_cmd_line_to;
            case 4:
                return CMD_CLOSE;
            default:
                step_ = 5;  // stays at the end however often it is asked
                return agg::path_cmd_stop;
        }
    }
    bool hasCurves() override { return false; }

private:
    int step_ = 0;
    double x_, y_, w_, h_;
};

}  // namespace wyr
