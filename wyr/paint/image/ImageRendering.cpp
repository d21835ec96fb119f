/*
 * Draws one image through the current coverage, either a rectangle's rows or the rasterizer's
 * scanlines. renderImage() builds the image-to-device matrix and gives a whole-pixel translation
 * to a copying path; otherwise it inverts the matrix and picks a sampler from the interpolation
 * hint. On each path an ImageRowCache supplies the source rows, a span generator turns them into
 * pixels and a renderer blends those into the PaintTarget. Where the operator has a direct row
 * blend and the fast paths are on, that blend is used; the rest goes through AGG's scanline
 * renderer. The cache options must be filled in before the cache is built, since opacity,
 * premultiplying and the snapshot for overlapping memory are settled there.
 */
#include "wyr/paint/image/ImageRendering.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include <agg_image_accessors.h>
#include <agg_renderer_scanline.h>
#include <agg_span_allocator.h>
#include <agg_span_image_filter_rgba.h>

#include "wyr/paint/CoverageSweep.h"
#include "wyr/paint/image/ImageBilinearSpanGenerator.h"
#include "wyr/paint/image/ImageDirectRenderer.h"
#include "wyr/paint/image/ImageFilterSpanGenerator.h"
#include "wyr/paint/image/ImageInterpolator.h"
#include "wyr/paint/image/ImageNearestSpanGenerator.h"
#include "wyr/compositing/ImageRowBlend.h"
#include "wyr/paint/image/ImageRowCache.h"
#include "wyr/paint/PaintSpans.h"
#include "wyr/paint/image/ImageRowSource.h"
#include "wyr/paint/image/ImageSampling.h"
#include "wyr/paint/image/ImageSrcOverSpanRenderer.h"
#include "wyr/paint/image/SmallImageBilinearSpanGenerator.h"
#include "wyr/paint/PaintTarget.h"
#include "wyr/paint/RectangleFill.h"
#include "wyr/paint/image/TranslatedImageRenderer.h"
#include "wyr/paint/image/TranslatedImageSpanGenerator.h"

namespace wyr {

// AGG's multiply() appends its argument, so a point goes through the image's own matrix first and
// the graphics state's second. Swapping the two would scale or rotate the image's offset wrongly.
agg::trans_affine imageToDevice(const ImageDescriptor& d, GraphicsState& s) noexcept {
    const double* t = d.transform;
    agg::trans_affine m(t[0], t[1], t[2], t[3], t[4], t[5]);
    if (s.transformType() != TX_IDENTITY) m.multiply(s.transform);
    return m;
}

namespace {

bool finite(const agg::trans_affine& m) noexcept {
    return std::isfinite(m.sx) && std::isfinite(m.shy) && std::isfinite(m.shx) && std::isfinite(m.sy) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// A determinant below this fraction of the squared scale: the matrix flattens
// the image to a line as far as sampling is concerned.
constexpr double kSingular = 1e-12;

// Translations taken by the 1:1 path: far beyond any device and image size,
// and well inside 64-bit arithmetic.
constexpr double kMaxWholeShift = 1073741824.0;  // 2^30

// Everything but reflection becomes repetition, so this has a meaning only once the caller has
// found that both axes tile.
ImageEdge edgeOf(int wrap) noexcept { return wrap == WRAP_REFLECT ? ImageEdge::Reflect : ImageEdge::Repeat; }

// A whole-number translation on one axis, reduced by whole tiles when the
// axis is tiled; false when it is not whole or does not fit.
bool wholeShift(double v, int size, ImageEdge e, std::int64_t& out) noexcept {
    // NaN and infinity are refused before fmod and the integer conversion can see them. A refusal
    // leaves out untouched and sends the draw to the sampling path.
    if (!std::isfinite(v) || std::floor(v) != v) return false;
    // The pattern recurs after size pixels when repeated and after 2 * size when reflected. With
    // size 100, a shift of 350 becomes 50 for Repeat and 150 for Reflect. fmod keeps the sign, so
    // -350 gives -50 or -150, and the result may be negative.
    if (e != ImageEdge::Clamp) v = std::fmod(v, e == ImageEdge::Repeat ? double(size) : 2.0 * size);
    if (!(std::fabs(v) <= kMaxWholeShift)) return false;
    out = std::int64_t(v);
    return true;
}

// Premultiplied colour never exceeds its alpha once it reaches the pixel
// format: data that says otherwise (foreign or hostile) is clamped.
template <class G>
class ClampedSpan {
public:
    // The generator is borrowed and has to outlive this wrapper.
    explicit ClampedSpan(G& g) noexcept : g_(&g) {}
    void prepare() { g_->prepare(); }
    void generate(agg::rgba8* span, int x, int y, unsigned len) {
        g_->generate(span, x, y, len);
        for (unsigned i = 0; i < len; ++i) {
            agg::rgba8& c = span[i];
            // Each channel is cut on its own: r = 200 with a = 128 becomes 128, while a channel
            // already at or below alpha stays as it is.
            if (c.r > c.a) c.r = c.a;
            if (c.g > c.a) c.g = c.a;
            if (c.b > c.a) c.b = c.a;
        }
    }

private:
    G* g_;
};

// The coverage from the rasterizer, or from an axis-aligned rectangle's rows
// (the same scanlines). An image's pixels depend only on their own source
// and target pixels (a source in the target's memory is copied first), so
// the rectangle's rows go in the order of the target's memory: a 1:1 draw
// of a large image is bound by memory, and rows met downwards through a
// bottom-up canvas cost up to a third more.
template <class Renderer>
void sweepWith(Graphics& g, const RectangleCoverage* rect, PaintTarget& target, Renderer& ren) {
    if (rect) {
        BlendPixelFormat& pixels = target.pixels();
        // A canvas with a single row has no direction, and its row 1 must not be asked for, hence
        // the height test first.
        const bool bottomUp = pixels.height() > 1 && pixels.row_ptr(1) < pixels.row_ptr(0);
        rect->sweep(g.aaScanline(), ren, bottomUp);
    } else {
        sweepCoverage(g, ren);
    }
}

// The general route: AGG's renderer takes a span buffer from the allocator, has gen fill it with
// rgba8 colours, and passes these with the scanline's covers to the target's renderer. It needs
// nothing from gen beyond prepare() and generate().
template <class G>
void sweepSpans(Graphics& g, const RectangleCoverage* rect, PaintTarget& target, G& gen) {
    using Allocator = agg::span_allocator<agg::rgba8>;
    withSpanAllocator(g.state(), [&](Allocator& spans) {
        agg::renderer_scanline_aa<BlendRenderer, Allocator, G> ren(target.renderer(), spans, gen);
        sweepWith(g, rect, target, ren);
    });
}

template <class G>
void sweepImage(Graphics& g, const RectangleCoverage* rect, PaintTarget& target, G& gen, bool premultiplied) {
    // Only premultiplied colour is bounded by its alpha. In straight colour r = 255 with a = 128
    // is an ordinary half-covered red, and clamping would darken it.
    if (premultiplied) {
        ClampedSpan<G> clamped(gen);
        sweepSpans(g, rect, target, clamped);
    } else {
        sweepSpans(g, rect, target, gen);
    }
}

// Whether the source's pixels lie in the target's memory.
bool overlapsTarget(const ImageDescriptor& d, PaintTarget& target) noexcept {
    // Both memory ranges are half-open, so buffers that merely touch do not count. The source
    // range spans whole lines, padding included, so the answer can be true for images that share
    // no pixel; that costs a needless copy, not a wrong picture.
    const DataBuffer& b = target.buffer();
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.pixels());
    if (!p) return false;
    const std::uint8_t* end = p + std::size_t(b.width()) * b.height() * 4;
    const std::uint8_t* dEnd = d.data + std::size_t(d.height) * std::size_t(d.bytesPerLine);
    return d.data < end && p < dEnd;
}

// Device pixels the rasterizer covers (x2, y2 exclusive).
struct DeviceBox {
    int x1, y1, x2, y2;
};

// Image rows that device rows box.y1 .. box.y2 reach through the inverse,
// widened by the kernel.
void reachableRows(const agg::trans_affine& inv, const DeviceBox& box, unsigned diameter, int height, int& first,
                   int& last) noexcept {
    // An affine map takes its extreme values over a rectangle at the corners, so four transformed
    // points bound every row the box can reach, under rotation and skew as well.
    const double xs[4] = {double(box.x1), double(box.x2), double(box.x1), double(box.x2)};
    const double ys[4] = {double(box.y1), double(box.y1), double(box.y2), double(box.y2)};
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int i = 0; i < 4; ++i) {
        double x = xs[i], y = ys[i];
        inv.transform(&x, &y);
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    const double pad = double(diameter) + 2;
    // The limits are compared as doubles before any conversion, because a far-off value would not
    // fit an int. With height 100, diameter 2 and rows 10.5 to 20.2, pad is 4 and the result is 6
    // to 24. A box wholly above or below the image yields the edge row, which is what clamped
    // sampling reads there.
    first = lo - pad > 0 ? (lo - pad < height ? int(lo - pad) : height - 1) : 0;
    last = hi + pad < height - 1 ? (hi + pad > 0 ? int(hi + pad) : 0) : height - 1;
}

// AGG fixes the wrap modes at compile time, so f is instantiated for each accessor type. The
// accessor lives on this stack frame, and f must not keep a reference to it.
template <class F>
void withAccessor(ImageRowSource& src, ImageEdge ex, ImageEdge ey, F&& f) {
    using agg::wrap_mode_reflect;
    using agg::wrap_mode_repeat;
    // One clamped axis is enough to clamp both; renderImage() never passes a mixed pair.
    if (ex == ImageEdge::Clamp || ey == ImageEdge::Clamp) {
        agg::image_accessor_clone<ImageRowSource> a(src);
        f(a);
    } else if (ex == ImageEdge::Repeat && ey == ImageEdge::Repeat) {
        agg::image_accessor_wrap<ImageRowSource, wrap_mode_repeat, wrap_mode_repeat> a(src);
        f(a);
    } else if (ex == ImageEdge::Repeat) {
        agg::image_accessor_wrap<ImageRowSource, wrap_mode_repeat, wrap_mode_reflect> a(src);
        f(a);
    } else if (ey == ImageEdge::Reflect) {
        // ex can only be Reflect from here on, so ey alone decides between the last two.
        agg::image_accessor_wrap<ImageRowSource, wrap_mode_reflect, wrap_mode_reflect> a(src);
        f(a);
    } else {
        agg::image_accessor_wrap<ImageRowSource, wrap_mode_reflect, wrap_mode_repeat> a(src);
        f(a);
    }
}

}  // namespace

namespace {
// Process-wide switches. With fastPaths off, smallImagePath has no effect, as renderImage() asks
// for both before taking the small-image path.
std::atomic<bool> fastPaths{true};
std::atomic<bool> smallImagePath{true};
}  // namespace

// Relaxed order is enough because the flag guards no other data. renderImage() may read it more
// than once in a draw, so a change made meanwhile can take effect partway through its choices.
bool imageFastPaths() noexcept { return fastPaths.load(std::memory_order_relaxed); }
void setImageFastPaths(bool on) noexcept { fastPaths.store(on, std::memory_order_relaxed); }
bool smallImageFastPath() noexcept { return smallImagePath.load(std::memory_order_relaxed); }
void setSmallImageFastPath(bool on) noexcept { smallImagePath.store(on, std::memory_order_relaxed); }

// On true, inverse maps device points to image points. On false its content must not be used: it
// is untouched after an early refusal but already overwritten when the inversion itself overflows.
bool deviceToImage(const agg::trans_affine& m, agg::trans_affine& inverse) noexcept {
    if (!finite(m)) return false;
    const double scale = std::max({std::fabs(m.sx), std::fabs(m.shy), std::fabs(m.shx), std::fabs(m.sy)});
    if (!(scale > 0)) return false;
    const double det = m.sx * m.sy - m.shx * m.shy;
    // Dividing by scale twice avoids forming scale * scale, which could overflow or vanish. The
    // ratio judges shape, not size: a uniform scale of 0.001 has determinant 1e-6 and ratio 1, and
    // passes; sx = 1 with sy = 1e-13 gives 1e-13 and is refused. The negated comparison refuses
    // NaN too.
    if (!std::isfinite(det) || !(std::fabs(det) / scale / scale > kSingular)) return false;
    inverse = m;
    inverse.invert();
    return finite(inverse);
}

// rect, when given, replaces the rasterizer as the source of coverage; when null, the rasterizer
// must already hold the outline. Unusable input (no pixels, an empty clip, a matrix that is not
// finite or cannot be inverted) draws nothing and reports nothing.
void renderImage(Graphics& g, const ImageDescriptor& d, int xWrap, int yWrap, const RectangleCoverage* rect) {
    GraphicsState& s = g.state();
    if (!g.image() || s.clipBox.empty()) return;
    if (d.width <= 0 || d.height <= 0 || !d.data) return;
    const agg::trans_affine m = imageToDevice(d, s);
    if (!finite(m)) return;
    DeviceBox box;
    if (rect) {
        if (rect->empty()) return;
        box = DeviceBox{rect->minX(), rect->minY(), rect->maxX(), rect->maxY()};
    } else {
        Rasterizer& ras = g.rasterizer();
        if (!ras.rewind_scanlines()) return;  // nothing covered
        // The rasterizer's maxima are inclusive and the box's are not: covered columns 10 to 19
        // become x1 = 10, x2 = 20.
        box = DeviceBox{ras.min_x(), ras.min_y(), ras.max_x() + 1, ras.max_y() + 1};
    }

    // Tiling is all or nothing: if either axis has another wrap mode, both are clamped. The
    // generators below rely on never seeing a mixed pair.
    const bool tiled =
        (xWrap == WRAP_REPEAT || xWrap == WRAP_REFLECT) && (yWrap == WRAP_REPEAT || yWrap == WRAP_REFLECT);
    const ImageEdge ex = tiled ? edgeOf(xWrap) : ImageEdge::Clamp;
    const ImageEdge ey = tiled ? edgeOf(yWrap) : ImageEdge::Clamp;
    const float extraAlpha = s.composite->extraAlpha();
    const bool sourcePremultiplied = ImageRowCache::sourcePremultiplied(d);

    ImageRowCache::Options o;
    o.tiled = tiled;
    o.wrapRows = tiled && yWrap == WRAP_REPEAT;
    std::int64_t tx = 0, ty = 0;
    // The comparisons are exact on purpose: any scale, skew or fractional shift needs sampling.
    // The interpolation hint is not consulted here, since each device pixel falls on exactly one
    // source pixel.
    if (m.sx == 1 && m.shy == 0 && m.shx == 0 && m.sy == 1 && wholeShift(m.tx, d.width, ex, tx) &&
        wholeShift(m.ty, d.height, ey, ty)) {
        // 1:1: rows unfaded (the span fades them with mulTable), one row per span.
        PaintTarget target(g, sourcePremultiplied);
        if (!target.ok()) return;
        o.opacity = 1.0f;
        o.spanRows = 1;
        if (overlapsTarget(d, target)) {
            o.snapshot = true;
            // Device row y reads source row y - ty, worked out in 64 bits as ty may reach 2^30.
            // Rows 10 to 20 with ty = 5 need 5 to 15; box.y2 is exclusive, so the last row is one
            // to spare. A tiled image can wrap to any row, so it keeps them all.
            o.firstRow = tiled ? 0 : int(std::clamp<std::int64_t>(box.y1 - ty, 0, d.height - 1));
            o.lastRow = tiled ? d.height - 1 : int(std::clamp<std::int64_t>(box.y2 - ty, 0, d.height - 1));
        }
        ImageRowCache rows(d, o);
        if (!rows.ok()) return;
        TranslatedImageSpanGenerator gen(rows, tx, ty, ex, ey, ImageRowCache::opacityOf(extraAlpha),
                                         sourcePremultiplied);
        // The rows are unfaded here, so the blend has to carry the generator's opacity.
        const ImageRowBlend blend(target.pixels().op(), sourcePremultiplied, gen.opacity());
        if (blend.ok() && imageFastPaths()) {
            withSpanAllocator(s, [&](agg::span_allocator<agg::rgba8>& spans) {
                TranslatedImageRenderer ren(target, gen, blend, spans);
                sweepWith(g, rect, target, ren);
            });
        } else {
            sweepSpans(g, rect, target, gen);  // clamps colour to alpha itself
        }
        return;
    }

    agg::trans_affine inv;
    if (!deviceToImage(m, inv)) return;
    const unsigned hint = s.hint(HINT_INTERPOLATION);
    const ImageSampling sampling = samplingForHint(hint);
    const agg::image_filter_lut* filter = imageFilterForHint(hint);
    if ((sampling == ImageSampling::Filter || sampling == ImageSampling::Filter2x2) && !filter) return;
    const unsigned diameter = samplingDiameter(hint);

    // Every sampling but nearest mixes neighbours: straight colour is
    // premultiplied first.
    o.premultiply = sampling != ImageSampling::Nearest;
    // Describes the rows as the cache will deliver them, not as the caller stored them. The
    // target, the blend and the clamping must agree on it; only a straight source sampled by
    // nearest stays straight.
    const bool premultiplied = sourcePremultiplied || o.premultiply;
    PaintTarget target(g, premultiplied);
    if (!target.ok()) return;
    o.opacity = extraAlpha;
    // One span moves |inv.shy| image rows per device pixel; the next span
    // starts |inv.sy| rows further; the kernel reads diameter rows around.
    o.spanRows = std::fabs(inv.shy) * double(box.x2 - box.x1) + std::fabs(inv.sy) + diameter + 1;
    if (overlapsTarget(d, target)) {
        o.snapshot = true;
        if (tiled) {
            o.firstRow = 0;
            o.lastRow = d.height - 1;
        } else {
            reachableRows(inv, box, diameter, d.height, o.firstRow, o.lastRow);
        }
    }
    ImageRowCache rows(d, o);
    if (!rows.ok()) return;
    ImageRowSource source(rows);
    ImageInterpolator interpolator(inv, d.width, d.height, ex, ey);

    if (sampling == ImageSampling::Nearest && imageFastPaths()) {
        ImageNearestSpanGenerator gen(rows, interpolator, premultiplied, ex, ey);
        // Opacity 255 means no further fading: extraAlpha already went into the cache through
        // o.opacity, and passing it again would fade the image twice.
        const ImageRowBlend blend(target.pixels().op(), premultiplied, 255);
        if (blend.ok()) {
            withSpanAllocators(s, [&](auto& colors, auto& pixels) {
                ImageDirectRenderer<ImageNearestSpanGenerator> ren(target, gen, blend, pixels, colors);
                sweepWith(g, rect, target, ren);
            });
        } else {
            sweepSpans(g, rect, target, gen);
        }
        return;
    }
    // Tested before the general bilinear path, which would accept these clamped images as well.
    if (sampling == ImageSampling::Bilinear && ex == ImageEdge::Clamp && imageFastPaths() && smallImageFastPath() &&
        SmallImageBilinearSpanGenerator::takes(rows)) {
        // A small image whole, edges included, in vector lanes (an icon).
        SmallImageBilinearSpanGenerator gen(rows, interpolator);
        const ImageRowBlend blend(target.pixels().op(), premultiplied, 255);
        // Source-over is checked ahead of blend.ok(), so it takes the one-pass renderer even when
        // a row blend exists.
        if (target.pixels().op() == COMP_OP_SRC_OVER) {
            // Each span blended with its covers in one pass.
            withSpanAllocator(s, [&](agg::span_allocator<agg::rgba8>& pixels) {
                ImageSrcOverSpanRenderer<SmallImageBilinearSpanGenerator> ren(target, gen, pixels);
                sweepWith(g, rect, target, ren);
            });
        } else if (blend.ok()) {
            withSpanAllocators(s, [&](auto& colors, auto& pixels) {
                ImageDirectRenderer<SmallImageBilinearSpanGenerator> ren(target, gen, blend, pixels, colors);
                sweepWith(g, rect, target, ren);
            });
        } else {
            sweepSpans(g, rect, target, gen);
        }
        return;
    }
    // Checking ex alone suffices because ey is clamped whenever ex is. Tiled images whose tiles
    // the generator cannot hold fall through to AGG's accessors below.
    if (sampling == ImageSampling::Bilinear && imageFastPaths() &&
        (ex == ImageEdge::Clamp || ImageBilinearSpanGenerator::holdsTiles(rows, ey))) {
        // Rows are premultiplied here (every sampling but nearest asks for it).
        ImageBilinearSpanGenerator gen(rows, interpolator, ex, ey);
        const ImageRowBlend blend(target.pixels().op(), premultiplied, 255);
        if (blend.ok()) {
            withSpanAllocators(s, [&](auto& colors, auto& pixels) {
                ImageDirectRenderer<ImageBilinearSpanGenerator> ren(target, gen, blend, pixels, colors);
                sweepWith(g, rect, target, ren);
            });
        } else {
            sweepSpans(g, rect, target, gen);
        }
        return;
    }

    // What remains is the two filter samplings, tiled bilinear images refused above, and nearest
    // or bilinear with the fast paths off. These read through source and the wrapping accessor.
    withAccessor(source, ex, ey, [&](auto& accessor) {
        using Accessor = std::decay_t<decltype(accessor)>;
        switch (sampling) {
            case ImageSampling::Nearest: {
                agg::span_image_filter_rgba_nn<Accessor, ImageInterpolator> gen(accessor, interpolator);
                sweepImage(g, rect, target, gen, premultiplied);
                break;
            }
            case ImageSampling::Bilinear: {
                agg::span_image_filter_rgba_bilinear<Accessor, ImageInterpolator> gen(accessor, interpolator);
                sweepImage(g, rect, target, gen, premultiplied);
                break;
            }
            case ImageSampling::Filter2x2: {
                // filter is non-null in both filter cases, as a missing table returned early. The
                // rows pointer is null when the fast paths are off, leaving the accessor as the
                // generator's only way to the pixels.
                ImageFilterSpanGenerator<Accessor, ImageInterpolator, true> gen(accessor, interpolator, *filter,
                                                                                imageFastPaths() ? &rows : nullptr);
                sweepImage(g, rect, target, gen, premultiplied);
                break;
            }
            case ImageSampling::Filter: {
                ImageFilterSpanGenerator<Accessor, ImageInterpolator, false> gen(accessor, interpolator, *filter,
                                                                                 imageFastPaths() ? &rows : nullptr);
                sweepImage(g, rect, target, gen, premultiplied);
                break;
            }
        }
    });
}

}  // namespace wyr
