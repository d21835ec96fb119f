/*
 * Turns parallel x and y integer arrays into a path, one point per vertex call, with a close
 * command after the last point when closed_ is set. The arrays are read during those calls, so
 * they must outlive the source.
 */
#pragma once

#include <cstdint>

#include <agg_basics.h>

#include "wyr/geometry/VertexSource.h"

namespace wyr {

// A polygon or polyline over two int arrays (pinned Java arrays, not owned).
class PolygonSource final : public VertexSource {
public:
    PolygonSource(const std::int32_t* xs, const std::int32_t* ys, unsigned count, bool closed) noexcept
        : closed_(closed), count_(count), xs_(xs), ys_(ys) {}

    void rewind(unsigned) override { index_ = 0; }
    unsigned vertex(double* x, double* y) override {
        if (index_ < count_) {
            *x = xs_[index_];
            *y = ys_[index_];
            return index_++ == 0 ? agg::path_cmd_move_to : agg::path_cmd_line_to;
        }
        // With count_ 3, the close is given at index_ 3, which then becomes 4, so later calls
        // return stop.
        if (closed_ && index_ == count_) {
            ++index_;
            return CMD_CLOSE;
        }
        return agg::path_cmd_stop;
    }
    bool hasCurves() override { return false; }

private:
    bool closed_;
    unsigned index_ = 0;
    unsigned count_;
    const std::int32_t* xs_;
    const std::int32_t* ys_;
};

}  // namespace wyr
