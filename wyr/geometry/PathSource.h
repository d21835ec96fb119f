#pragma once

#include <cstdint>

#include <agg_basics.h>

#include "wyr/geometry/VertexSource.h"

namespace wyr {

// Path segment types as Java passes them.
constexpr int SEG_MOVE_TO = 0;
constexpr int SEG_LINE_TO = 1;
constexpr int SEG_QUAD_TO = 2;
constexpr int SEG_CUBIC_TO = 3;
constexpr int SEG_CLOSE = 4;

// A general path over a segment-type array and a coordinate array (pinned
// Java arrays, not owned). An invalid type ends the path with a close.
class PathSource final : public VertexSource {
public:
    PathSource(unsigned count, const std::int8_t* types, const double* coords) noexcept
        : count_(count), types_(types), coords_(coords) {}

    // Doubles consumed by a segment type; -1 for an invalid type.
    static int coordsOf(int type) noexcept {
        static constexpr int table[5] = {2, 2, 4, 6, 0};
        return type >= 0 && type <= 4 ? table[type] : -1;
    }
    // Doubles a path of these types reads: the segments up to the first
    // invalid type, which ends the path.
    static std::uint64_t coordsNeeded(const std::int8_t* types, unsigned count) noexcept {
        std::uint64_t n = 0;
        for (unsigned i = 0; i < count; ++i) {
            const int c = coordsOf(types[i]);
            if (c < 0) break;
            n += unsigned(c);
        }
        return n;
    }

    void rewind(unsigned) override {
        coordIndex_ = 0;
        remaining_ = 0;
        segIndex_ = 0;
    }

    unsigned vertex(double* x, double* y) override {
        if (segIndex_ >= count_) return agg::path_cmd_stop;
        const int t = types_[segIndex_];
        if (t < 0 || t > 4) {
            segIndex_ = count_;
            return CMD_CLOSE;
        }
        if (remaining_ == 0) remaining_ = coordsOf(t);
        if (t != SEG_CLOSE) {
            *x = coords_[coordIndex_];
            *y = coords_[coordIndex_ + 1];
            coordIndex_ += 2;
            remaining_ -= 2;
        }
        if (remaining_ == 0) ++segIndex_;
        static constexpr unsigned commands[5] = {agg::path_cmd_move_to, agg::path_cmd_line_to, agg::path_cmd_curve3,
                                                 agg::path_cmd_curve4,
                                                 CMD_CLOSE};
        return commands[t];
    }

    bool hasCurves() override {
        if (curveCache_ == 0) {
            curveCache_ = 0x40;
            for (unsigned i = 0; i < count_; ++i) {
                if (types_[i] == SEG_QUAD_TO || types_[i] == SEG_CUBIC_TO) {
                    curveCache_ = 0x20;
                    break;
                }
            }
        }
        return curveCache_ == 0x20;
    }

private:
    std::int64_t coordIndex_ = 0;
    int remaining_ = 0;
    int curveCache_ = 0;
    unsigned segIndex_ = 0;
    unsigned count_;
    const std::int8_t* types_;
    const double* coords_;
};

}  // namespace wyr
