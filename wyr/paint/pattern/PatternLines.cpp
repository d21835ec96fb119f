#include "wyr/geometry/PatternLines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

#include <agg_pattern_filters_rgba.h>
#include <agg_pixfmt_amask_adaptor.h>
#include <agg_rasterizer_outline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_outline_image.h>

#include "wyr/paint/image/ImageRowCache.h"
#include "wyr/paint/pattern/LinePattern.h"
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
    explicit BandPattern(Filter& filter) : Base(filter) {}

    void create(const PatternSource& src, int rows) {
        rows_ = rows;
        Base::create(src);
    }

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

using MaskedPixels = agg::pixfmt_amask_adaptor<BlendPixelFormat, OffsetClipMask>;
using MaskedRenderer = agg::renderer_base<MaskedPixels>;

// Passes runs of visited pixels to this call's renderer (through the clip
// mask when there is one), leaving out the skipped ones.
class BandRenderer {
public:
    using color_type = agg::rgba8;

    void attach(BlendRenderer& base, MaskedRenderer* masked) noexcept {
        base_ = &base;
        masked_ = masked;
    }

    void blend_color_hspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u*) {
        spans(len, colors, [&](unsigned i, unsigned n, const color_type* c) {
            if (masked_)
                masked_->blend_color_hspan(x + int(i), y, n, c, nullptr, agg::cover_full);
            else
                base_->blend_color_hspan(x + int(i), y, n, c, nullptr, agg::cover_full);
        });
    }
    void blend_color_vspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u*) {
        spans(len, colors, [&](unsigned i, unsigned n, const color_type* c) {
            if (masked_)
                masked_->blend_color_vspan(x, y + int(i), n, c, nullptr, agg::cover_full);
            else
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
    BlendRenderer* base_ = nullptr;
    MaskedRenderer* masked_ = nullptr;
};

}  // namespace

struct PatternLineDrawer::Backend {
    virtual ~Backend() = default;
    virtual void polyline(const std::vector<double>& xy, bool closed, double phase) = 0;
};

namespace {

// The pattern machinery of one filter, kept from call to call: the pattern's
// pixel buffer keeps its memory while the image's size stays, the outline
// rasterizer its vertex blocks. prepare() points it at this call's target and
// copies the pattern image afresh (its pixels may have changed since).
//
// AGG's arrays free their memory before they allocate the new size, and keep
// the new size when that allocation throws: a buffer that must change size
// would be left pointing at freed memory. So a pattern of another size gets
// a new backend (fits() false), whose empty arrays have nothing to free.
template <class Filter>
class BackendOf final : public PatternLineDrawer::Backend {
public:
    BackendOf() : pattern_(filter_), renderer_(band_, pattern_), rasterizer_(renderer_) {}

    bool fits(int width, int rows) const noexcept { return width == width_ && rows == rows_; }

    void prepare(BlendRenderer& base, MaskedRenderer* masked, const PatternSource& src, int rows) {
        band_.attach(base, masked);
        pattern_.create(src, rows);
        width_ = int(src.width());
        rows_ = rows;
        renderer_.scale_x(1.0);
    }

    void polyline(const std::vector<double>& xy, bool closed, double phase) override {
        renderer_.start_x(phase);
        rasterizer_.move_to_d(xy[0], xy[1]);
        for (std::size_t i = 2; i + 1 < xy.size(); i += 2) rasterizer_.line_to_d(xy[i], xy[i + 1]);
        rasterizer_.render(closed);
    }

private:
    using Renderer = agg::renderer_outline_image<BandRenderer, BandPattern<Filter>>;
    int width_ = -1, rows_ = -1;  // of the pattern made last
    Filter filter_;
    BandPattern<Filter> pattern_;
    BandRenderer band_;
    Renderer renderer_;
    agg::rasterizer_outline_aa<Renderer> rasterizer_;
};

// An integer pixel bound of a clip coordinate, kept far from int overflow.
int pixelBound(double v) noexcept {
    if (!(v > -1.0)) return -1;  // NaN included
    if (v > double(DataBuffer::kMaxSide)) return int(DataBuffer::kMaxSide);
    return int(v);
}

}  // namespace

// What lives for one drawing call besides the AGG pattern machinery.
struct PatternLineDrawer::Resources {
    Resources(Graphics& g, const ImageDescriptor& d, const ImageRowCache::Options& o)
        : cache(d, o), target(g, cache.premultiplied()) {}
    ImageRowCache cache;
    PaintTarget target;
    std::optional<OffsetClipMask> mask;
    std::optional<MaskedRenderer> masked;
};

// Kept with the state (made by its first line-pattern stroke): the machinery
// of both filters, the run of points, and the slot of one call's resources.
struct PatternLineDrawer::Stages final : KeptPaintStages {
    std::optional<Resources> call;
    std::optional<BackendOf<agg::pattern_filter_nn_rgba8>> nearest;
    std::optional<BackendOf<agg::pattern_filter_bilinear_rgba8>> bilinear;
    std::vector<double> run;
    // The clip mask's pixel adaptor, for its coverage span buffer; pointed at
    // each call's target and mask before use. Its buffer grows once only (to
    // the longest span BandRenderer passes plus AGG's tail), from empty.
    std::optional<MaskedPixels> maskedPixels;
    // A call is drawing, or one stopped half-way (out of memory): the next
    // starts the rasterizers afresh rather than meet their leftover points.
    bool inFlight = false;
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

    if (!s.patternLineStages) s.patternLineStages.reset(new (std::nothrow) Stages);
    stages_ = static_cast<Stages*>(s.patternLineStages.get());
    if (!stages_) return;
    Stages& k = *stages_;
    if (k.inFlight) {
        // Only arrays that had nothing to free can have failed (see
        // BackendOf): dropping them is safe.
        k.nearest.reset();
        k.bilinear.reset();
        k.maskedPixels.reset();
        k.inFlight = false;
    }
    k.run.clear();

    ImageRowCache::Options o;
    o.opacity = s.composite->extraAlpha();
    o.premultiply = true;
    Resources& r = k.call.emplace(g, d, o);
    if (!r.cache.ok() || !r.target.ok()) return;

    // Fills leave column ⌈x2⌉ and row ⌈y2⌉ untouched: so do pattern lines.
    const ClipBox& box = s.clipBox;
    const int cx1 = pixelBound(std::floor(box.x1)), cy1 = pixelBound(std::floor(box.y1));
    const int cx2 = pixelBound(std::ceil(box.x2)) - 1, cy2 = pixelBound(std::ceil(box.y2)) - 1;
    BlendRenderer& base = r.target.renderer();
    if (!base.clip_box(cx1, cy1, cx2, cy2)) return;
    MaskedRenderer* masked = nullptr;
    if (!(s.flags & CLIP_RECT)) {
        image->clipMask(s);
        if (!image->hasMask()) return;
        r.mask.emplace(image->maskRows(), image->maskX(), image->maskY());
        if (k.maskedPixels) {
            k.maskedPixels->attach_pixfmt(r.target.pixels());
            k.maskedPixels->attach_alpha_mask(*r.mask);
        } else {
            k.maskedPixels.emplace(r.target.pixels(), *r.mask);
        }
        masked = &r.masked.emplace(*k.maskedPixels);
        masked->clip_box(base.xmin(), base.ymin(), base.xmax(), base.ymax());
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
    k.inFlight = true;
    const auto ready = [&](auto& kept) {
        if (kept && !kept->fits(w, bandRows_)) kept.reset();
        if (!kept) kept.emplace();
        kept->prepare(base, masked, src, bandRows_);
        backend_ = &*kept;
    };
    try {
        if (s.hint(HINT_INTERPOLATION) == 0) {
            ready(k.nearest);
        } else {
            ready(k.bilinear);
        }
    } catch (...) {
        // No destructor runs for a constructor that throws: let go of the
        // target here.
        k.call.reset();
        throw;
    }
}

PatternLineDrawer::~PatternLineDrawer() {
    if (stages_) stages_->call.reset();
}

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

void PatternLineDrawer::finish() {
    if (!backend_) return;
    flush(false);
    stages_->inFlight = false;
}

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
        std::vector<double>& run = stages_->run;
        if (run.empty()) {
            runPhase_ = std::fmod(phase_ + t0 * len, period_);
            run.push_back(t0 > 0 ? x0 + t0 * dx : x0);
            run.push_back(t0 > 0 ? y0 + t0 * dy : y0);
        }
        run.push_back(t1 < 1 ? x0 + t1 * dx : x1);
        run.push_back(t1 < 1 ? y0 + t1 * dy : y1);
        runLength_ += (t1 - t0) * len;
        if (t1 < 1 || runLength_ > kMaxRunLength) {
            flush(false);
            whole_ = false;
        }
    }
    phase_ = std::fmod(phase_ + len, period_);
}

void PatternLineDrawer::flush(bool closed) {
    std::vector<double>& run = stages_->run;
    if (run.size() >= 4 && runLength_ >= kMinRunLength) backend_->polyline(run, closed, runPhase_);
    run.clear();
    runLength_ = 0;
}

}  // namespace wyr
