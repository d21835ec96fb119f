#pragma once

namespace wyr {

// Shape flags handed with a source to Graphics::drawShape.
constexpr unsigned SHAPE_FILL = 0x01;
constexpr unsigned SHAPE_STROKE = 0x02;
constexpr unsigned SHAPE_CURVES = 0x20;
constexpr unsigned SHAPE_NO_CURVES = 0x40;

// AGG's end_poly | close (and | ccw), as plain numbers: the enums do not mix.
constexpr unsigned CMD_CLOSE = 0x4F;
constexpr unsigned CMD_CLOSE_CCW = 0x5F;

// An outline yielded one vertex at a time with AGG path commands.
class VertexSource {
public:
    virtual ~VertexSource() = default;
    virtual void rewind(unsigned pathId) = 0;
    virtual unsigned vertex(double* x, double* y) = 0;
    // True when the source emits curve3/curve4 commands to be flattened.
    virtual bool hasCurves() = 0;
};

}  // namespace wyr
