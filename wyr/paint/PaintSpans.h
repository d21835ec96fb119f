#pragma once

#include <new>

#include <agg_color_rgba.h>
#include <agg_span_allocator.h>

#include "wyr/state/GraphicsState.h"

namespace wyr {

// The colour span buffers of gradient and image sweeps, kept with the state
// so that a fill after the first reuses their memory (AGG's span allocator
// grows to the widest span and keeps it). One sweep runs per state at a time.
struct PaintSpans final : KeptPaintStages {
    // Gradient colours (StraightColor) and image pixels alike are rgba8.
    agg::span_allocator<agg::rgba8> colors;
    // A second buffer for sweeps that hold a row of pixels while they colour
    // part of it (the direct image renderers).
    agg::span_allocator<agg::rgba8> pixels;
};

// The state's span buffers, made on first use; null when they can not be had
// (the caller then sweeps with buffers of its own).
inline PaintSpans* paintSpans(GraphicsState& s) noexcept {
    if (!s.spanStages) s.spanStages.reset(new (std::nothrow) PaintSpans);
    return static_cast<PaintSpans*>(s.spanStages.get());
}

// Calls f with the state's kept span allocator, or with a local one when the
// kept one can not be had.
template <class F>
void withSpanAllocator(GraphicsState& s, F&& f) {
    if (PaintSpans* kept = paintSpans(s)) {
        f(kept->colors);
    } else {
        agg::span_allocator<agg::rgba8> local;
        f(local);
    }
}

// The same with both of the state's span allocators (colours, pixels).
template <class F>
void withSpanAllocators(GraphicsState& s, F&& f) {
    if (PaintSpans* kept = paintSpans(s)) {
        f(kept->colors, kept->pixels);
    } else {
        agg::span_allocator<agg::rgba8> colors, pixels;
        f(colors, pixels);
    }
}

}  // namespace wyr
