#include "wyr/geometry/PatternLines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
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

// AGG's fixed point for outlines: 24.8, and 1/16 pixel for the distances to
// the ends of a line.
constexpr int kSubShift = int(agg::line_subpixel_shift);
constexpr int kSubScale = 1 << kSubShift;
constexpr int kMrShift = kSubShift - int(agg::line_mr_subpixel_shift);
constexpr int kMrScale = 1 << int(agg::line_mr_subpixel_shift);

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
        const long long v = (long long)y + (long long)rows_ * (kSubScale / 2) - kSubScale / 2;
        const long long lo = Filter::dilation() ? -(long long)kSubScale : -1;
        if (v <= lo || v >= (long long)rows_ * kSubScale) {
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
    // Where AGG's origin lies in device pixels (see BackendOf::polyline).
    void origin(int x, int y) noexcept {
        ox_ = x;
        oy_ = y;
    }

    void blend_color_hspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u*) {
        x += ox_;
        y += oy_;
        spans(len, colors, [&](unsigned i, unsigned n, const color_type* c) {
            if (masked_)
                masked_->blend_color_hspan(x + int(i), y, n, c, nullptr, agg::cover_full);
            else
                base_->blend_color_hspan(x + int(i), y, n, c, nullptr, agg::cover_full);
        });
    }
    void blend_color_vspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u*) {
        x += ox_;
        y += oy_;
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
        unsigned i = 0;
        while (i < len) {
            while (i < len && isSkipped(colors[i])) ++i;
            unsigned n = 0;
            bool clear = false;
            while (i + n < len && n < kChunk && !isSkipped(colors[i + n])) {
                clear |= isInBandClear(colors[i + n]);
                ++n;
            }
            if (n && !clear) {
                write(i, n, colors + i);
            } else if (n) {
                // Copied only when a transparent pattern pixel must travel as 0.
                color_type buf[kChunk];
                for (unsigned k = 0; k < n; ++k)
                    buf[k] = isInBandClear(colors[i + k]) ? color_type(0, 0, 0, 0) : colors[i + k];
                write(i, n, buf);
            }
            i += n;
        }
    }
    static bool isInBandClear(const color_type& c) noexcept {
        return c.r == kInBandClear.r && c.g == 0 && c.b == 0 && c.a == 0;
    }

    static constexpr unsigned kChunk = 160;
    BlendRenderer* base_ = nullptr;
    MaskedRenderer* masked_ = nullptr;
    int ox_ = 0, oy_ = 0;
};

// AGG's steps along one line, working out only the part of each cross-section
// that falls inside the visible box. Each step visits the same pixels with
// the same distances as AGG's own step_hor/step_ver (the distances are linear
// across the band, so they are computed at the visible rows directly), and
// ends the line where AGG's would: at its length, or where no pixel of the
// cross-section is before the end any more.
template <class R>
class VisibleSteps : public agg::line_interpolator_image<R> {
    using B = agg::line_interpolator_image<R>;
    using color_type = typename B::color_type;

public:
    VisibleSteps(R& ren, const agg::line_parameters& lp, int sx, int sy, int ex, int ey, int start, double scale,
                 const agg::rect_i& visible)
        : B(ren, lp, sx, sy, ex, ey, start, scale), vis_(visible) {
        last_ = 1;
        while (this->m_dist_pos[last_] != 0x7FFF0000) ++last_;
    }

    bool step_hor() {
        const agg::line_parameters& lp = this->m_lp;
        agg::distance_interpolator4& di = this->m_di;
        ++this->m_li;
        this->m_x += lp.inc;
        this->m_y = (lp.y1 + this->m_li.y()) >> kSubShift;
        if (lp.inc > 0) {
            di.inc_x(this->m_y - this->m_old_y);
        } else {
            di.dec_x(this->m_y - this->m_old_y);
        }
        this->m_old_y = this->m_y;
        int s1 = di.dist() / lp.len;
        const int s2 = -s1;
        if (lp.inc < 0) s1 = -s1;
        // Rows m_y + k, k from -down to up; towards +k the distances step by
        // minus the x increments.
        const Cross c{di.dist_start(), di.dist_pict() + this->m_start, di.dist_end(),
                      -di.dx_start(),  -di.dx_pict(),                  -di.dx_end()};
        if (this->m_x >= vis_.x1 && this->m_x <= vis_.x2) {
            int lo = vis_.y1 - this->m_y, hi = vis_.y2 - this->m_y;
            if (clamp(lo, hi, s1)) {
                color_type* centre = fill(c, lo, hi, s2, lp.inc > 0 ? 1 : -1);
                this->m_ren.blend_color_vspan(this->m_x, this->m_y + lo, unsigned(hi - lo + 1), centre + lo);
            }
        }
        return inBand(c, s1) && ++this->m_step < this->m_count;
    }

    bool step_ver() {
        const agg::line_parameters& lp = this->m_lp;
        agg::distance_interpolator4& di = this->m_di;
        ++this->m_li;
        this->m_y += lp.inc;
        this->m_x = (lp.x1 + this->m_li.y()) >> kSubShift;
        if (lp.inc > 0) {
            di.inc_y(this->m_x - this->m_old_x);
        } else {
            di.dec_y(this->m_x - this->m_old_x);
        }
        this->m_old_x = this->m_x;
        int s1 = di.dist() / lp.len;
        const int s2 = -s1;
        if (lp.inc > 0) s1 = -s1;
        // Columns m_x + k; towards +k the distances step by the y increments.
        const Cross c{di.dist_start(), di.dist_pict() + this->m_start, di.dist_end(),
                      di.dy_start(),   di.dy_pict(),                   di.dy_end()};
        if (this->m_y >= vis_.y1 && this->m_y <= vis_.y2) {
            int lo = vis_.x1 - this->m_x, hi = vis_.x2 - this->m_x;
            if (clamp(lo, hi, s1)) {
                color_type* centre = fill(c, lo, hi, s2, lp.inc > 0 ? -1 : 1);
                this->m_ren.blend_color_hspan(this->m_x + lo, this->m_y, unsigned(hi - lo + 1), centre + lo);
            }
        }
        return inBand(c, s1) && ++this->m_step < this->m_count;
    }

private:
    // The distances at the centre of a cross-section and their step per
    // pixel towards +k.
    struct Cross {
        int start, pict, end;
        int dStart, dPict, dEnd;
        int startAt(int k) const noexcept { return int(start + (long long)k * dStart); }
        int pictAt(int k) const noexcept { return int(pict + (long long)k * dPict); }
        int endAt(int k) const noexcept { return int(end + (long long)k * dEnd); }
    };

    // The pixels a cross-section has beyond its centre on one side: those
    // whose offset (m_dist_pos, growing) plus off stays within the width.
    int reach(int off) const noexcept {
        const int* pos = this->m_dist_pos;
        const int width = this->m_width;
        return int(std::partition_point(pos + 1, pos + last_, [&](int d) { return d + off <= width; }) - (pos + 1));
    }
    // Whether offset k (towards +k the side AGG's first loop walks) is part
    // of the cross-section: -reach(s1) <= k <= reach(-s1).
    bool within(int k, int s1) const noexcept {
        if (k == 0) return true;
        const int a = k > 0 ? k : -k;
        return a < last_ && this->m_dist_pos[a] + (k > 0 ? -s1 : s1) <= this->m_width;
    }
    // Cuts the offsets lo..hi to the cross-section; false when none is left.
    // Both ends inside (a thin target's only row, say) need no search.
    bool clamp(int& lo, int& hi, int s1) const noexcept {
        if (lo > hi) return false;
        const bool a = within(lo, s1), b = within(hi, s1);
        if (a && b) return true;
        // Both beyond the same edge: the cross-section is an interval about 0.
        if (!a && !b && (lo > 0 || hi < 0)) return false;
        lo = std::max(lo, -reach(s1));
        hi = std::min(hi, reach(-s1));
        return lo <= hi;
    }

    // Whether any pixel of the cross-section lies between the start and the
    // end (AGG's npix != 0). The centre counts once it is before the end.
    bool inBand(const Cross& c, int s1) const noexcept {
        if (c.end > 0) return true;
        const int up = reach(-s1), down = reach(s1);
        for (int k = 1; k <= up; ++k)
            if (c.endAt(k) > 0 && c.startAt(k) <= 0) return true;
        for (int k = 1; k <= down; ++k)
            if (c.endAt(-k) > 0 && c.startAt(-k) <= 0) return true;
        return false;
    }

    // Colours of offsets lo..hi around the centre of m_colors; sign gives
    // the side AGG's y argument grows on towards +k.
    color_type* fill(const Cross& c, int lo, int hi, int s2, int sign) {
        color_type* centre = this->m_colors + B::max_half_width + 2;
        for (int k = lo; k <= hi; ++k) {
            color_type* p = centre + k;
            p->clear();
            if (k == 0) {
                if (c.end > 0 && c.start <= 0) this->m_ren.pixel(p, c.pict, s2);
                continue;
            }
            if (c.endAt(k) > 0 && c.startAt(k) <= 0) {
                const int dist = this->m_dist_pos[k > 0 ? k : -k];
                this->m_ren.pixel(p, c.pictAt(k), k > 0 ? s2 + sign * dist : s2 - sign * dist);
            }
        }
        return centre;
    }

    agg::rect_i vis_;
    int last_;
};

// AGG's outline image renderer with its line3 done in wider arithmetic: a
// long line is halved with 64-bit midpoints (AGG's own sums leave int near
// 2^30), a bisectrix so far from its line that the distance products would
// leave int is moved towards the vertex along itself, the phase is kept
// below one period, and lines whose band cannot reach the visible box are
// only measured. Where AGG's arithmetic stays in range this draws exactly
// what renderer_outline_image::line3 draws.
template <class Pattern>
class OutlineRenderer : public agg::renderer_outline_image<BandRenderer, Pattern> {
    using Base = agg::renderer_outline_image<BandRenderer, Pattern>;

public:
    using Base::Base;

    // The box pixels can show in, in AGG's coordinates.
    void visible(const agg::rect_i& box) noexcept { vis_ = box; }

    void line3(const agg::line_parameters& lp, int sx, int sy, int ex, int ey) { piece(lp, sx, sy, ex, ey); }

private:
    static long long mr(long long v) noexcept { return v >> kMrShift; }

    static void divide(const agg::line_parameters& lp, agg::line_parameters& lp1, agg::line_parameters& lp2) {
        const int xmid = int(((long long)lp.x1 + lp.x2) >> 1);
        const int ymid = int(((long long)lp.y1 + lp.y2) >> 1);
        const int len2 = lp.len >> 1;
        lp1 = lp;
        lp2 = lp;
        lp1.x2 = xmid;
        lp1.y2 = ymid;
        lp1.len = len2;
        lp1.dx = std::abs(lp1.x2 - lp1.x1);
        lp1.dy = std::abs(lp1.y2 - lp1.y1);
        lp2.x1 = xmid;
        lp2.y1 = ymid;
        lp2.len = len2;
        lp2.dx = std::abs(lp2.x2 - lp2.x1);
        lp2.dy = std::abs(lp2.y2 - lp2.y1);
    }

    // AGG's fix_degenerate_bisectrix_start/_end (both measure from the
    // line's end point), with the differences taken in 64 bits.
    static void fixDegenerate(const agg::line_parameters& lp, long long& x, long long& y, int vx, int vy) {
        const double q = (double(x - lp.x2) * double(lp.y2 - lp.y1) - double(y - lp.y2) * double(lp.x2 - lp.x1)) /
                         lp.len;
        if (!(q + 0.5 >= kSubScale / 2)) {  // iround(q) < scale / 2
            x = (long long)vx + (lp.y2 - lp.y1);
            y = (long long)vy - (lp.x2 - lp.x1);
        }
    }

    // Moves the bisectrix point (x, y) of vertex (vx, vy) towards the vertex
    // until distance_interpolator4's products over the pixels the line can
    // visit (its box grown by g pixels) stay inside int.
    static void bound(const agg::line_parameters& lp, long long& x, long long& y, int vx, int vy, int g) {
        const long long gx1 = std::min(lp.x1, lp.x2) / kSubScale - g,
                        gx2 = std::max(lp.x1, lp.x2) / kSubScale + g,
                        gy1 = std::min(lp.y1, lp.y2) / kSubScale - g,
                        gy2 = std::max(lp.y1, lp.y2) / kSubScale + g;
        const long long px = kMrScale;
        for (;;) {
            const long long dx = mr(x) - mr(vx), dy = mr(y) - mr(vy);
            const long long ax = std::max(std::abs(gx1 * px - mr(x)), std::abs(gx2 * px - mr(x))) + px;
            const long long ay = std::max(std::abs(gy1 * px - mr(y)), std::abs(gy2 * px - mr(y))) + px;
            if (ax * std::abs(dy) + ay * std::abs(dx) <= (long long)std::numeric_limits<int>::max()) return;
            x = (vx + x) >> 1;
            y = (vy + y) >> 1;
        }
    }

    void piece(const agg::line_parameters& lp, long long sx, long long sy, long long ex, long long ey) {
        if (lp.len > agg::line_max_length) {
            agg::line_parameters lp1, lp2;
            divide(lp, lp1, lp2);
            const long long mx = (long long)lp1.x2 + (lp1.y2 - lp1.y1);
            const long long my = (long long)lp1.y2 - (lp1.x2 - lp1.x1);
            piece(lp1, (lp.x1 + sx) >> 1, (lp.y1 + sy) >> 1, mx, my);
            piece(lp2, mx, my, (lp.x2 + ex) >> 1, (lp.y2 + ey) >> 1);
            return;
        }
        fixDegenerate(lp, sx, sy, lp.x1, lp.y1);
        fixDegenerate(lp, ex, ey, lp.x2, lp.y2);
        // A cross-section reaches 64 pixels from the line; AGG starts up to
        // max_extent pixels before the line's first pixel.
        const int extent = (this->subpixel_width() + kSubScale) >> kSubShift;
        const int g = std::max(extent, int(agg::line_interpolator_image<OutlineRenderer>::max_half_width)) + 4;
        bound(lp, sx, sy, lp.x1, lp.y1, g);
        bound(lp, ex, ey, lp.x2, lp.y2, g);

        const long long period = this->pattern_width();
        long long start = std::llround(this->start_x() * kSubScale) % period;
        if (start < 0) start += period;
        const int x1 = std::min(lp.x1, lp.x2) >> kSubShift,
                  x2 = std::max(lp.x1, lp.x2) >> kSubShift,
                  y1 = std::min(lp.y1, lp.y2) >> kSubShift,
                  y2 = std::max(lp.y1, lp.y2) >> kSubShift;
        if (x2 + g >= vis_.x1 && x1 - g <= vis_.x2 && y2 + g >= vis_.y1 && y1 - g <= vis_.y2) {
            VisibleSteps<OutlineRenderer> li(*this, lp, int(sx), int(sy), int(ex), int(ey), int(start),
                                             this->scale_x(), vis_);
            if (li.vertical()) {
                while (li.step_ver()) {
                }
            } else {
                while (li.step_hor()) {
                }
            }
        }
        start = (start + agg::uround(lp.len / this->scale_x())) % period;
        this->start_x(double(start) / kSubScale);
    }

    agg::rect_i vis_{0, 0, -1, -1};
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
        visible_ = agg::rect_i(base.xmin(), base.ymin(), base.xmax(), base.ymax());
        pattern_.create(src, rows);
        width_ = int(src.width());
        rows_ = rows;
        renderer_.scale_x(1.0);
    }

    void polyline(const std::vector<double>& xy, bool closed, double phase) override {
        // In AGG's 24.8 fixed point, rounded as its line_coord rounds.
        const std::size_t n = xy.size() / 2;
        pts_.resize(n);
        long long far = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Point p{agg::iround(xy[2 * i] * kSubScale),
                          agg::iround(xy[2 * i + 1] * kSubScale)};
            pts_[i] = p;
            far = std::max({far, std::abs(p.x), std::abs(p.y)});
            minX = i ? std::min(minX, p.x) : p.x;
            maxX = i ? std::max(maxX, p.x) : p.x;
            minY = i ? std::min(minY, p.y) : p.y;
            maxY = i ? std::max(maxY, p.y) : p.y;
        }
        // AGG adds coordinates and lengths in int: a run that reaches beyond
        // 2^20 pixels is drawn about its own centre, a whole number of pixels
        // away, and its pixels moved back on the way out. Nearer runs keep
        // AGG's origin, as they always had.
        int ox = 0, oy = 0;
        if (far > kFar) {
            ox = int(((minX + maxX) / 2) >> kSubShift);
            oy = int(((minY + maxY) / 2) >> kSubShift);
        }
        for (Point& p : pts_) {
            p.x -= (long long)ox << kSubShift;
            p.y -= (long long)oy << kSubShift;
        }
        band_.origin(ox, oy);
        renderer_.visible(agg::rect_i(visible_.x1 - ox, visible_.y1 - oy, visible_.x2 - ox, visible_.y2 - oy));
        renderer_.start_x(phase);

        // A join between segments millions of pixels long puts AGG's
        // bisectrix beyond int: such a run is drawn in parts that meet at
        // that vertex without a join, the phase running on.
        std::size_t first = 0;
        bool cut = false;
        for (std::size_t i = 1; i + 1 < n; ++i) {
            if (joinFits(pts_[i - 1], pts_[i], pts_[i + 1])) continue;
            draw(first, i + 1, false);
            first = i;
            cut = true;
        }
        if (closed && n >= 3 &&
            (cut || !joinFits(pts_[n - 2], pts_[n - 1], pts_[0]) || !joinFits(pts_[n - 1], pts_[0], pts_[1]))) {
            // Closed without the joins at the first vertex: the closing
            // segment drawn as a line of its own.
            draw(first, n, false);
            pts_.resize(n + 1);
            pts_[n] = pts_[0];
            draw(n - 1, n + 1, false);
            return;
        }
        draw(first, n, closed);
    }

private:
    struct Point {
        long long x, y;
    };
    // Beyond this (2^20 pixels in 24.8) a run is drawn about its centre.
    static constexpr long long kFar = 1LL << 28;

    // Whether AGG's bisectrix at b, between a-b and b-c, and the sums made
    // from it stay inside int, bounded from the coordinates and lengths.
    bool joinFits(const Point& a, const Point& b, const Point& c) const noexcept {
        const double l1 = std::hypot(double(b.x - a.x), double(b.y - a.y));
        const double l2 = std::hypot(double(c.x - b.x), double(c.y - b.y));
        const double big = std::max(l1, l2);
        if (big < double(kFar)) return true;
        const double coord = double(std::max({std::abs(a.x), std::abs(a.y), std::abs(b.x), std::abs(b.y),
                                              std::abs(c.x), std::abs(c.y)}));
        return 3 * coord + 1.01 * big + 65536 < double(std::numeric_limits<int>::max());
    }

    // Points first..end-1 of the run as one AGG polyline, from the phase the
    // last one left.
    void draw(std::size_t first, std::size_t end, bool closed) {
        rasterizer_.move_to(int(pts_[first].x), int(pts_[first].y));
        for (std::size_t i = first + 1; i < end; ++i) rasterizer_.line_to(int(pts_[i].x), int(pts_[i].y));
        rasterizer_.render(closed);
    }

    using Renderer = OutlineRenderer<BandPattern<Filter>>;
    std::vector<Point> pts_;
    agg::rect_i visible_{0, 0, -1, -1};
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
    const double len = std::hypot(startX_ - curX_, startY_ - curY_);
    if (whole_ && !stages_->run.empty() && std::isfinite(len) && runLength_ + len <= kMaxRunLength) {
        // The whole sub-path is pending, so its closing segment lies inside
        // the grown box: AGG closes it itself. Appending the first vertex
        // would have AGG merge a short last segment into the wrong vertex.
        runLength_ += len;
        phase_ = std::fmod(phase_ + len, period_);
        flush(true);
    } else {
        if (curX_ != startX_ || curY_ != startY_) segment(curX_, curY_, startX_, startY_);
        flush(false);
    }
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
