#pragma once

#include <cstddef>
#include <type_traits>

#include <agg_renderer_scanline.h>
#include <agg_scanline_boolean_algebra.h>

#include "wyr/state/Graphics.h"
#include "wyr/paint/ClipRasterizer.h"

namespace wyr {

// The one sweep every paint goes through: the Graphics's rasterizer (which
// holds the shape's coverage) into an already built AGG scanline renderer —
// renderer_scanline_aa_solid, renderer_scanline_bin_solid or
// renderer_scanline_aa over a span generator. With a rectangle clip the
// rasterizer alone does the clipping (the clip is its clip box); with a clip
// path the shape is intersected with the clip's coverage.
//
// The intersection is called directly rather than through
// sbool_combine_shapes_aa/_bin with sbool_and (which is the same call): the
// combine switch also instantiates the union and xor, which need
// default-constructible span iterators that AGG's 32-bit scanlines do not have.
// The clip path is the first operand.
namespace sweepdetail {

template <class Renderer, class Scanline, class Intersect>
void sweep(Graphics& g, Renderer& ren, Scanline& line, bool antiAliased, Intersect intersect) {
    GraphicsState& s = g.state();
    if (s.flags & CLIP_RECT) {
        agg::render_scanlines(g.rasterizer(), line, ren);
        return;
    }
    NativeImage* image = g.image();
    if (!image) return;
    ClipStages& kept = image->clipStages();
    if (!loadClipRasterizer(kept.rasterizer, s, antiAliased, g.rasterizer(), g.outlineStages())) return;
    if constexpr (std::is_same_v<Scanline, BinScanline>) {
        intersect(kept.rasterizer, g.rasterizer(), kept.binClip, kept.binShape, line, ren);
    } else {
        intersect(kept.rasterizer, g.rasterizer(), kept.aaClip, kept.aaShape, line, ren);
    }
}

}  // namespace sweepdetail

// Coverage from the anti-aliasing rasterizer, 8 bits per pixel: solid
// anti-aliased fills and every span-generator paint (gradients, images,
// textures), whatever the anti-aliasing hint.
template <class Renderer>
void sweepCoverage(Graphics& g, Renderer& ren) {
    sweepdetail::sweep(g, ren, g.aaScanline(), true, [](auto&... a) { agg::sbool_intersect_shapes_aa(a...); });
}

// The same coverage with runs of one coverage kept as runs: solid anti-aliased
// fills, whose interiors then reach the pixel format as one span per row.
// Only under a rectangle clip: AGG's intersection scales a per-pixel coverage
// by a full solid one unchanged but by a full per-pixel one as 255 * c >> 8,
// so through a clip path packed spans would shift edge bytes by one; there
// the per-pixel sweep stays.
template <class Renderer>
void sweepPackedCoverage(Graphics& g, Renderer& ren) {
    if (g.state().flags & CLIP_RECT) {
        agg::render_scanlines(g.rasterizer(), g.packedScanline(), ren);
        return;
    }
    sweepCoverage(g, ren);
}

namespace sweepdetail {

// A hint to fetch the cache line at p. An asm statement on x86: GCC drops a
// loop of __builtin_prefetch calls inside the sweep loop as having no effect.
inline void prefetchLine(const char* p) noexcept {
#if defined(__GNUC__) && (defined(__x86_64__) || (defined(__i386__) && defined(__SSE__)))
    __asm__ volatile("prefetcht0 %0" : : "m"(*p));
#else
    __builtin_prefetch(p, 1);
#endif
}

// Asks for the memory of the next row at both ends of this row's spans: a
// thin shape's next row lies mostly under this one, and the first touch of
// each of its spans would otherwise wait on memory with nothing else in
// flight. Within a long span the hardware's own prefetch keeps up.
template <class Scanline, class Pixels>
void prefetchRowBelow(const Scanline& line, const Pixels& pixels) noexcept {
    const int below = line.y() + 1;
    if (below >= int(pixels.height())) return;
    const char* row = reinterpret_cast<const char*>(pixels.row_ptr(below));
    auto span = line.begin();
    for (unsigned n = line.num_spans(); n; --n, ++span) {
        const int len = span->len < 0 ? -span->len : span->len;
        prefetchLine(row + std::ptrdiff_t(span->x) * 4);
        if (len > 1) prefetchLine(row + (std::ptrdiff_t(span->x) + len - 1) * 4);
    }
}

}  // namespace sweepdetail

// A scanline renderer that, before each row, asks for the memory of the row
// below under the row's spans, then renders as ren does.
template <class Renderer, class Pixels>
class PrefetchingRenderer {
public:
    PrefetchingRenderer(Renderer& ren, const Pixels& pixels) noexcept : ren_(&ren), pixels_(&pixels) {}
    void prepare() { ren_->prepare(); }
    template <class Scanline>
    void render(const Scanline& line) {
        sweepdetail::prefetchRowBelow(line, *pixels_);
        ren_->render(line);
    }

private:
    Renderer* ren_;
    const Pixels* pixels_;
};

// sweepPackedCoverage into pixels, asking for each next row's memory while
// the row before is blended (through a clip path too). The same spans in the
// same order.
template <class Renderer, class Pixels>
void sweepPackedCoverage(Graphics& g, Renderer& ren, const Pixels& pixels) {
    PrefetchingRenderer<Renderer, Pixels> prefetching(ren, pixels);
    sweepPackedCoverage(g, prefetching);
}

// Every touched pixel fully covered: solid fills with anti-aliasing off.
template <class Renderer>
void sweepAliased(Graphics& g, Renderer& ren) {
    sweepdetail::sweep(g, ren, g.binScanline(), false, [](auto&... a) { agg::sbool_intersect_shapes_bin(a...); });
}

}  // namespace wyr
