#include "wyr/paint/PatternLines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <agg_pattern_filters_rgba.h>
#include <agg_pixfmt_amask_adaptor.h>
#include <agg_rasterizer_outline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_outline_image.h>

#include "wyr/paint/ImageRowCache.h"
#include "wyr/paint/LinePattern.h"
#include "wyr/paint/OffsetClipMask.h"
#include "wyr/paint/PaintTarget.h"

namespace wyr {

namespace {

// AGG's outline renderer hands every pixel it visits to the pixel format,
// also those beyond the ends of a line and half a pixel beyond its band,
// where it has cleared the colour to 0. Rules that change the destination
// under a transparent source would rewrite those pixels, so such pixels are
// skipped, and a pattern pixel that is itself all zero travels as kInBandClear
// until it reaches the pixel format.
const agg::rgba8 kInBandClear(1, 0, 0, 0);

bool isSkipped(const agg::rgba8& c) noexcept { return (c.r | c.g | c.b | c.a) == 0; }

// Presents rows of the row cache, centred on the middle of the image, as the
// source line_image_pattern copies.
class PatternSource {
public:
    PatternSource(ImageRowCache& cache, int firstRow, int rows) noexcept
        : cache_(&cache), first_(firstRow), rows_(rows) {}
    double width() const noexcept { return cache_->width(); }
    double height() const noexcept { return rows_; }
    agg::rgba8 pixel(int x, int y) const noexcept {
        const std::uint8_t* p = cache_->row(first_ + y) + std::size_t(x) * 4;
        return agg::rgba8(p[2], p[1], p[0], p[3]);
    }

private:
    ImageRowCache* cache_;
    int first_;
    int rows_;
};

// The pattern, with the band test: a sample whose filter reads only the
// pattern's transparent border lies outside the band and is skipped.
template <class Filter>
class BandPattern : public agg::line_image_pattern<Filter> {
    using Base = agg::line_image_pattern<Filter>;

public:
    BandPattern(Filter& filter, const PatternSource& src, int rows) : Base(filter), rows_(rows) { Base::create(src); }

    void pixel(agg::rgba8* p, int x, int y) const {
        // y is the distance from the line in 1/256 pixel; v the position in
        // the image, 0 at the centre of row 0.
        const long long v = (long long)y + (long long)rows_ * (agg::line_subpixel_scale / 2) -
                            agg::line_subpixel_scale / 2;
        const long long lo = Filter::dilation() ? -(long long)agg::line_subpixel_scale : -1;
        if (v <= lo || v >= (long long)rows_ * agg::line_subpixel_scale) {
            p->clear();
            return;
        }
        Base::pixel(p, x, y);
        if (isSkipped(*p)) *p = kInBandClear;
    }

private:
    int rows_;
};

// Passes runs of visited pixels to the base renderer, leaving out the
// skipped ones.
template <class BaseRenderer>
class BandRenderer {
public:
    using color_type = agg::rgba8;

    explicit BandRenderer(BaseRenderer& base) noexcept : base_(&base) {}

    void blend_color_hspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u*) {
        spans(len, colors, [&](unsigned i, unsigned n, const color_type* c) {
            base_->blend_color_hspan(x + int(i), y, n, c, nullptr, agg::cover_full);
        });
    }
    void blend_color_vspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u*) {
        spans(len, colors, [&](unsigned i, unsigned n, const color_type* c) {
            base_->blend_color_vspan(x, y + int(i), n, c, nullptr, agg::cover_full);
        });
    }

private:
    template <class F>
    static void spans(unsigned len, const color_type* colors, F&& write) {
        color_type buf[kChunk];
        unsigned i = 0;
        while (i < len) {
            while (i < len && isSkipped(colors[i])) ++i;
            unsigned n = 0;
            while (i + n < len && n < kChunk && !isSkipped(colors[i + n])) {
                const color_type& c = colors[i + n];
                buf[n] = (c.r == kInBandClear.r && c.g == 0 && c.b == 0 && c.a == 0) ? color_type(0, 0, 0, 0) : c;
                ++n;
            }
            if (n) write(i, n, buf);
            i += n;
        }
    }

    static constexpr unsigned kChunk = 160;
    BaseRenderer* base_;
};

}  // namespace

struct PatternLineDrawer::Backend {
    virtual ~Backend() = default;
    virtual void polyline(const std::vector<double>& xy, bool closed, double phase) = 0;
};

namespace {

template <class Filter, class BaseRenderer>
class BackendOf final : public PatternLineDrawer::Backend {
public:
    BackendOf(BaseRenderer& base, const PatternSource& src, int rows)
        : pattern_(filter_, src, rows), band_(base), renderer_(band_, pattern_), rasterizer_(renderer_) {
        renderer_.scale_x(1.0);
    }

    void polyline(const std::vector<double>& xy, bool closed, double phase) override {
        renderer_.start_x(phase);
        rasterizer_.move_to_d(xy[0], xy[1]);
        for (std::size_t i = 2; i + 1 < xy.size(); i += 2) rasterizer_.line_to_d(xy[i], xy[i + 1]);
        rasterizer_.render(closed);
    }

private:
    using Renderer = agg::renderer_outline_image<BandRenderer<BaseRenderer>, BandPattern<Filter>>;
    Filter filter_;
    BandPattern<Filter> pattern_;
    BandRenderer<BaseRenderer> band_;
    Renderer renderer_;
    agg::rasterizer_outline_aa<Renderer> rasterizer_;
};

using MaskedPixels = agg::pixfmt_amask_adaptor<BlendPixelFormat, OffsetClipMask>;
using MaskedRenderer = agg::renderer_base<MaskedPixels>;

// An integer pixel bound of a clip coordinate, kept far from int overflow.
int pixelBound(double v) noexcept {
    if (!(v > -1.0)) return -1;  // NaN included
    if (v > double(DataBuffer::kMaxSide)) return int(DataBuffer::kMaxSide);
    return int(v);
}

template <class Filter>
std::unique_ptr<PatternLineDrawer::Backend> backendFor(BlendRenderer& base, MaskedRenderer* masked,
                                                        const PatternSource& src, int rows) {
    if (masked) return std::make_unique<BackendOf<Filter, MaskedRenderer>>(*masked, src, rows);
    return std::make_unique<BackendOf<Filter, BlendRenderer>>(base, src, rows);
}

}  // namespace

// What lives for one drawing call besides the AGG pattern machinery.
struct PatternLineDrawer::Resources {
    Resources(Graphics& g, const ImageDescriptor& d, const ImageRowCache::Options& o)
        : cache(d, o), target(g, cache.premultiplied()) {}
    ImageRowCache cache;
    PaintTarget target;
    std::unique_ptr<OffsetClipMask> mask;
    std::unique_ptr<MaskedPixels> maskedPixels;
    std::unique_ptr<MaskedRenderer> masked;
};

PatternLineDrawer::PatternLineDrawer(Graphics& g) {
    GraphicsState& s = g.state();
    if (s.paint->kind() != PAINT_LINE_PATTERN) return;
    const ImageDescriptor& d = static_cast<const LinePattern*>(s.paint)->texture().descriptor();
    const int w = d.width, h = d.height;
    // A zero period would divide by zero in AGG's pattern.
    if (w <= 0 || h <= 0 || !d.data) return;
    bandRows_ = h <= kMaxBandRows ? h : kMaxBandRows - 1 + (h & 1);
    if ((long long)w * (bandRows_ / 2 + 5) > kMaxPatternSpan) return;
    NativeImage* image = g.image();
    if (!image) return;

    ImageRowCache::Options o;
    o.opacity = s.composite->extraAlpha();
    o.premultiply = true;
    resources_ = std::make_unique<Resources>(g, d, o);
    Resources& r = *resources_;
    if (!r.cache.ok() || !r.target.ok()) return;

    // Fills leave column ⌈x2⌉ and row ⌈y2⌉ untouched: so do pattern lines.
    const ClipBox& box = s.clipBox;
    const int cx1 = pixelBound(std::floor(box.x1)), cy1 = pixelBound(std::floor(box.y1));
    const int cx2 = pixelBound(std::ceil(box.x2)) - 1, cy2 = pixelBound(std::ceil(box.y2)) - 1;
    BlendRenderer& base = r.target.renderer();
    if (!base.clip_box(cx1, cy1, cx2, cy2)) return;
    if (!(s.flags & CLIP_RECT)) {
        image->clipMask(s);
        if (!image->hasMask()) return;
        r.mask = std::make_unique<OffsetClipMask>(image->maskRows(), image->maskX(), image->maskY());
        r.maskedPixels = std::make_unique<MaskedPixels>(r.target.pixels(), *r.mask);
        r.masked = std::make_unique<MaskedRenderer>(*r.maskedPixels);
        r.masked->clip_box(base.xmin(), base.ymin(), base.xmax(), base.ymax());
    }

    // Lines up to the band's half height (and a margin for the filter and
    // pixel centres) outside the visible box still paint inside it.
    const double e = bandRows_ / 2 + 4;
    bx1_ = base.xmin() - e;
    by1_ = base.ymin() - e;
    bx2_ = base.xmax() + 1 + e;
    by2_ = base.ymax() + 1 + e;
    period_ = w;

    const PatternSource src(r.cache, (h - bandRows_) / 2, bandRows_);
    if (s.hint(HINT_INTERPOLATION) == 0) {
        backend_ = backendFor<agg::pattern_filter_nn_rgba8>(base, r.masked.get(), src, bandRows_);
    } else {
        backend_ = backendFor<agg::pattern_filter_bilinear_rgba8>(base, r.masked.get(), src, bandRows_);
    }
}

PatternLineDrawer::~PatternLineDrawer() = default;

void PatternLineDrawer::moveTo(double x, double y) {
    flush(false);
    startX_ = curX_ = x;
    startY_ = curY_ = y;
    hasCurrent_ = true;
    whole_ = true;
}

void PatternLineDrawer::lineTo(double x, double y) {
    if (!hasCurrent_) {
        moveTo(x, y);
        return;
    }
    segment(curX_, curY_, x, y);
    curX_ = x;
    curY_ = y;
}

void PatternLineDrawer::close() {
    if (!hasCurrent_) return;
    if (curX_ != startX_ || curY_ != startY_) segment(curX_, curY_, startX_, startY_);
    flush(whole_);
    curX_ = startX_;
    curY_ = startY_;
    whole_ = false;
}

void PatternLineDrawer::finish() { flush(false); }

void PatternLineDrawer::segment(double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double len = std::hypot(dx, dy);
    if (!std::isfinite(len) || !std::isfinite(x0) || !std::isfinite(y0)) {
        // Nothing is drawn along a segment without a length, and the phase
        // does not move.
        flush(false);
        whole_ = false;
        return;
    }
    if (len == 0) return;

    // Liang-Barsky against the grown box.
    double t0 = 0, t1 = 1;
    auto edge = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
        return true;
    };
    const bool visible = edge(-dx, x0 - bx1_) && edge(dx, bx2_ - x0) && edge(-dy, y0 - by1_) &&
                         edge(dy, by2_ - y0) && t0 < t1;
    if (!visible) {
        flush(false);
        whole_ = false;
    } else {
        if (t0 > 0) {
            flush(false);
            whole_ = false;
        }
        if (run_.empty()) {
            runPhase_ = std::fmod(phase_ + t0 * len, period_);
            run_.push_back(t0 > 0 ? x0 + t0 * dx : x0);
            run_.push_back(t0 > 0 ? y0 + t0 * dy : y0);
        }
        run_.push_back(t1 < 1 ? x0 + t1 * dx : x1);
        run_.push_back(t1 < 1 ? y0 + t1 * dy : y1);
        runLength_ += (t1 - t0) * len;
        if (t1 < 1 || runLength_ > kMaxRunLength) {
            flush(false);
            whole_ = false;
        }
    }
    phase_ = std::fmod(phase_ + len, period_);
}

void PatternLineDrawer::flush(bool closed) {
    if (run_.size() >= 4 && runLength_ >= kMinRunLength) backend_->polyline(run_, closed, runPhase_);
    run_.clear();
    runLength_ = 0;
}

}  // namespace wyr
