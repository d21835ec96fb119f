#pragma once

#include <cstdint>
#include <memory>

#include <agg_path_storage.h>
#include <agg_trans_affine.h>

#include "wyr/state/Composite.h"
#include "wyr/state/Hints.h"
#include "wyr/state/Paint.h"
#include "wyr/state/Stroke.h"

namespace wyr {

// Clip rectangle in device pixels.
struct ClipBox {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Nothing can be drawn through an inverted or zero-sized box (NaN included).
    bool empty() const noexcept { return !(x1 <= x2) || !(y1 <= y2) || x1 == x2 || y1 == y2; }
};

// Drawing machinery a paint keeps from one call to the next (buffers that
// keep their capacity), made by the first call that needs it. Belongs to one
// state: a copy of the state starts without it.
struct KeptPaintStages {
    virtual ~KeptPaintStages() = default;
};

// Everything a Graphics draws with: transform, clip, paint, stroke, composite,
// hints and the filling rule.
class GraphicsState {
public:
    // Default paint (opaque black), pen and composite. valid() is false if any
    // of them could not be allocated.
    GraphicsState() noexcept;
    // Shares paint, stroke and composite; copies the rest. May throw
    // std::bad_alloc while copying the clip path.
    GraphicsState(const GraphicsState& other);
    GraphicsState& operator=(const GraphicsState&) = delete;
    ~GraphicsState();

    bool valid() const noexcept { return paint && stroke && composite; }

    void setHintBits(int key, int value) noexcept;
    unsigned hint(int key) const noexcept;

    void setTransform(const double m[6]) noexcept;

    // Installs fresh, for which a reference has been taken, as the paint. The
    // paint it replaces, when held by this state alone, is kept as the spare
    // of its kind (letGoOfSources) instead of freed, so that code switching
    // between a colour and a gradient or texture rebuilds the spare in place
    // rather than allocating.
    void replacePaint(Paint* fresh) noexcept;
    // The spare paint of a kind, taken out (its reference now the caller's),
    // or null.
    Paint* takeSparePaint(int kind) noexcept;
    unsigned transformType() noexcept;

    std::uint32_t hints = 0;
    Paint* paint = nullptr;
    Stroke* stroke = nullptr;
    Composite* composite = nullptr;
    agg::path_storage clipPath;
    ClipBox clipBox;
    unsigned flags = TX_IDENTITY | CLIP_RECT;
    int clipFillRule = FILL_NON_ZERO;
    agg::trans_affine transform;
    int fillRule = FILL_NON_ZERO;
    // Line-pattern strokes: the pattern buffer, the outline rasterizer and
    // the run of points (PatternLines.cpp).
    std::unique_ptr<KeptPaintStages> patternLineStages;
    // Gradient and image sweeps: their colour span buffers (PaintSpans.h).
    std::unique_ptr<KeptPaintStages> spanStages;
    // One parked paint per kind (replacePaint), each holding a reference.
    Paint* sparePaints[4] = {};
};

}  // namespace wyr
