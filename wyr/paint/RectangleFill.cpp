#include "wyr/paint/RectangleFill.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <agg_rasterizer_sl_clip.h>

#include "wyr/state/Graphics.h"
#include "wyr/state/Hints.h"
#include "wyr/geometry/RectSource.h"
#include "wyr/state/SolidPaint.h"
#include "wyr/geometry/TransformedSource.h"
#include "wyr/compositing/ExtraAlpha.h"
#include "wyr/paint/PaintTarget.h"
#include "wyr/compositing/SrcOverRun.h"
#include "wyr/paint/image/TextureRectangle.h"

namespace wyr {

namespace {

// The rasterizer's fixed point: 8 bits of subpixel, coverage areas in units
// of twice a subpixel square.
constexpr int kShift = agg::poly_subpixel_shift;
constexpr int kScale = agg::poly_subpixel_scale;

// The rasterizer's own step from a cell's area to a coverage byte (the
// arithmetic shift of a negative area rounds away from zero, so the edge
// direction matters and is kept).
unsigned coverage(const Rasterizer& ras, bool evenOdd, int area) noexcept {
    int cover = area >> (kShift * 2 + 1 - 8);
    if (cover < 0) cover = -cover;
    if (evenOdd) {
        cover &= 511;
        if (cover > 256) cover = 512 - cover;
    }
    if (cover > 255) cover = 255;
    return ras.apply_gamma(unsigned(cover));
}

// Aliased, every touched pixel fully: the pieces are adjacent, so one run
// lo..hi (false: none).
bool aliasedRun(const RectangleRow& p, int& lo, int& hi) noexcept {
    lo = 0, hi = -1;
    bool any = false;
    auto take = [&](int from, int to) {
        if (!any) lo = from, any = true;
        hi = to;
    };
    if (p.left) take(p.leftX, p.leftX);
    if (p.span && p.spanEnd > p.spanX) take(any ? lo : p.spanX, p.spanEnd - 1);
    if (p.right) take(any ? lo : p.rightX, p.rightX);
    return any;
}

void paintRow(BlendRenderer& ren, const RectangleRow& p, int y, const StraightColor& c, bool antiAliased) {
    if (antiAliased) {
        const agg::int8u left = agg::int8u(p.left), right = agg::int8u(p.right);
        if (p.left) ren.blend_solid_hspan(p.leftX, y, 1, c, &left);
        if (p.span && p.spanEnd > p.spanX) ren.blend_hline(p.spanX, y, p.spanEnd - 1, c, agg::int8u(p.span));
        if (p.right) ren.blend_solid_hspan(p.rightX, y, 1, c, &right);
        return;
    }
    int lo, hi;
    if (aliasedRun(p, lo, hi)) ren.blend_hline(lo, y, hi, c, agg::cover_full);
}

// Rows r0..r1 of one plan under src-over in one call (srcOverRows for a
// translucent colour, stores for an opaque one, nothing at alpha 0), when
// the pixels lie inside the buffer (as the clip box keeps them); false:
// nothing done, the caller goes row by row.
bool srcOverRows(PaintTarget& target, const RectangleRow& p, int r0, int r1, const StraightColor& c,
                 bool antiAliased) {
    BlendPixelFormat& pixels = target.pixels();
    if (pixels.op() != COMP_OP_SRC_OVER) return false;
    int x, end;
    unsigned cover;
    if (antiAliased) {
        if (p.left || p.right || !p.span || p.spanEnd <= p.spanX) return false;  // edge pixels: row by row
        x = p.spanX, end = p.spanEnd, cover = p.span;
    } else {
        int hi;
        if (!aliasedRun(p, x, hi)) return false;
        end = hi + 1, cover = agg::cover_full;
    }
    if (x < 0 || end > int(pixels.width()) || r0 < 0 || r1 >= int(pixels.height())) return false;
    const unsigned alpha = mulTable[c.a][cover];
    if (alpha == 0) return true;  // src-over at alpha 0 leaves the pixels
    if (alpha == 255) {
        // An opaque run stores the colour, as the pixel format's run does.
        const std::uint32_t v = pixelValue(c.r, c.g, c.b, 255);
        for (int r = r0; r <= r1; ++r)
            fillPixels(reinterpret_cast<std::uint32_t*>(pixels.pix_ptr(x, r)), std::size_t(end - x), v);
        return true;
    }
    const std::uint8_t* k = mulTable[alpha];
    const std::uint8_t add[3] = {k[c.b], k[c.g], k[c.r]};
    wyr::srcOverRows(pixels.pix_ptr(x, r0), pixels.stride(), unsigned(r1 - r0 + 1), unsigned(end - x), alpha, add);
    return true;
}

// Rows r0..r1 of one plan as one run, when each row's run is the whole row
// and the rows lie end to end in memory (a fill of the whole canvas width):
// one call, in memory order, whatever the rule. False: nothing done.
bool contiguousRows(PaintTarget& target, const RectangleRow& p, int r0, int r1, const StraightColor& c,
                    bool antiAliased) {
    BlendPixelFormat& pixels = target.pixels();
    int x, end;
    unsigned cover;
    if (antiAliased) {
        if (p.left || p.right || !p.span || p.spanEnd <= p.spanX) return false;
        x = p.spanX, end = p.spanEnd, cover = p.span;
    } else {
        int hi;
        if (!aliasedRun(p, x, hi)) return false;
        end = hi + 1, cover = agg::cover_full;
    }
    const unsigned width = pixels.width();
    if (x != 0 || end != int(width) || r0 < 0 || r1 >= int(pixels.height()) || r1 < r0) return false;
    const std::int64_t stride = pixels.stride();
    if ((stride < 0 ? -stride : stride) != std::int64_t(width) * 4) return false;
    const std::uint64_t count = std::uint64_t(r1 - r0 + 1) * width;
    if (count > 0xFFFFFFFFu) return false;
    agg::int8u* lowest = pixels.pix_ptr(0, stride < 0 ? r1 : r0);
    pixels.blend_run(lowest, unsigned(count), c, agg::int8u(cover));
    return true;
}

// The four corners as the general path would hand them to the rasterizer.
bool deviceCorners(Graphics& g, RectSource& rect, double xs[4], double ys[4]) {
    GraphicsState& s = g.state();
    auto read = [&](auto& source) {
        source.rewind(0);
        for (int i = 0; i < 4; ++i) {
            if (!agg::is_vertex(source.vertex(&xs[i], &ys[i]))) return false;
        }
        return true;
    };
    if (s.transformType() == TX_IDENTITY) return read(rect);
    TransformedSource<RectSource> moved(rect, &s.transform, 0, 0);
    return read(moved);
}

std::atomic<bool> imageRectangles{true};

}  // namespace

bool RectangleCoverage::set(Graphics& g, const double xs[4], const double ys[4]) noexcept {
    GraphicsState& s = g.state();
    const ClipBox& c = s.clipBox;
    if (!(s.flags & CLIP_RECT) || c.empty()) return false;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) return false;
    // Corners 0-1 and 2-3 horizontal, 1-2 and 3-0 vertical: only a transform
    // that keeps the rectangle axis-aligned this way round gets here.
    if (ys[0] != ys[1] || ys[2] != ys[3] || xs[1] != xs[2] || xs[3] != xs[0]) return false;

    // The rasterizer's clipping of vertical edges to the clip box, then its
    // conversion to fixed point.
    auto clampX = [&](double v) { return agg::ras_conv_dbl::xi(std::clamp(v, c.x1, c.x2)); };
    auto clampY = [&](double v) { return agg::ras_conv_dbl::yi(std::clamp(v, c.y1, c.y2)); };
    rasterizer_ = &g.rasterizer();
    evenOdd_ = s.fillRule == FILL_EVEN_ODD;
    const int top = clampY(ys[1]), bottom = clampY(ys[2]);  // the edge from corner 1 to 2
    const int dir = bottom > top ? 1 : -1;
    ax_ = clampX(xs[1]), adir_ = dir;
    bx_ = clampX(xs[3]), bdir_ = -dir;
    yTop_ = std::min(top, bottom), yBottom_ = std::max(top, bottom);
    if (empty()) {
        firstRow_ = 0, lastRow_ = -1;
        return true;
    }
    firstRow_ = yTop_ >> kShift, lastRow_ = (yBottom_ - 1) >> kShift;
    full_ = plan(kScale);
    return true;
}

// The cells the two edges leave in a row of height fy (subpixels), swept as
// the rasterizer sweeps them.
RectangleRow RectangleCoverage::plan(int fy) const noexcept {
    auto alpha = [&](int area) { return coverage(*rasterizer_, evenOdd_, area); };
    RectangleRow p;
    const int colA = ax_ >> kShift, colB = bx_ >> kShift;
    const int coverA = adir_ * fy, coverB = bdir_ * fy;
    const int areaA = 2 * (ax_ & (kScale - 1)) * coverA, areaB = 2 * (bx_ & (kScale - 1)) * coverB;
    if (colA == colB) {
        // One cell: the covers cancel, the areas do not.
        const int area = areaA + areaB;
        if (area != 0) {
            p.leftX = colA;
            p.left = alpha(-area);
        }
        p.spanX = p.spanEnd = colA;
        return p;
    }
    const bool aFirst = colA < colB;
    const int lCol = aFirst ? colA : colB, rCol = aFirst ? colB : colA;
    const int lCover = aFirst ? coverA : coverB;
    const int lArea = aFirst ? areaA : areaB, rArea = aFirst ? areaB : areaA;
    int x = lCol;
    if (lArea != 0) {
        p.leftX = lCol;
        p.left = alpha(lCover * (kScale * 2) - lArea);
        ++x;
    }
    p.spanX = x;
    p.spanEnd = rCol > x ? rCol : x;
    if (p.spanEnd > p.spanX) p.span = alpha(lCover * (kScale * 2));
    if (rArea != 0) {
        p.rightX = rCol;
        p.right = alpha(-rArea);
    }
    return p;
}

RectangleRow RectangleCoverage::row(int r) const noexcept {
    const int fy = std::min(yBottom_, (r + 1) << kShift) - std::max(yTop_, r << kShift);
    return fy == kScale ? full_ : plan(fy);
}

int RectangleCoverage::firstFullRow() const noexcept { return (yTop_ + kScale - 1) >> kShift; }
int RectangleCoverage::lastFullRow() const noexcept { return (yBottom_ >> kShift) - 1; }

int RectangleCoverage::minX() const noexcept { return std::min(ax_, bx_) >> kShift; }
int RectangleCoverage::maxX() const noexcept { return (std::max(ax_, bx_) >> kShift) + 1; }
// The rasterizer also counts the row a bottom edge on a pixel boundary starts.
int RectangleCoverage::maxY() const noexcept { return (yBottom_ >> kShift) + 1; }

bool imageRectangleFastPath() noexcept { return imageRectangles.load(std::memory_order_relaxed); }
void setImageRectangleFastPath(bool on) noexcept { imageRectangles.store(on, std::memory_order_relaxed); }

bool fillRectangleDirect(Graphics& g, double x, double y, double w, double h) {
    // Held for the whole fill, as the shape driver holds it: the rasterizer
    // whose gamma the edges use belongs to the image.
    const Counted<NativeImage> image = g.holdImage();
    if (!image) return false;
    GraphicsState& s = g.state();
    if (!(s.flags & CLIP_RECT) || s.clipBox.empty()) return false;
    const bool texture = paintsTextureRectangles(g);
    if (!s.paint || (s.paint->kind() != PAINT_SOLID && !texture)) return false;

    RectSource rect(x, y, w, h);
    double xs[4], ys[4];
    if (!deviceCorners(g, rect, xs, ys)) return false;
    RectangleCoverage cover;
    if (!cover.set(g, xs, ys)) return false;
    if (texture) {
        fillTextureRectangle(g, cover);
        return true;
    }
    // The buffer gets its pixels whatever is then drawn, as on the general path.
    PaintTarget target(g, false);
    if (!target.ok() || cover.empty()) return true;

    StraightColor color = static_cast<const SolidPaint*>(s.paint)->color();
    color.a = fadedAlpha(color.a, s.composite->extraAlpha());
    const bool antiAliased = s.hint(HINT_ANTIALIAS);
    BlendRenderer& ren = target.renderer();
    // The rows spanned from top to bottom share one plan: rows of the whole
    // width go as one run whatever the rule, other src-over runs to the run
    // kernel in one call (the same bytes as row by row).
    const int full0 = std::max(cover.firstFullRow(), cover.firstRow());
    const int full1 = std::min(cover.lastFullRow(), cover.lastRow());
    for (int r = cover.firstRow(); r <= cover.lastRow(); ++r) {
        if (r == full0 && full1 - full0 >= 1 &&
            (contiguousRows(target, cover.fullRow(), full0, full1, color, antiAliased) ||
             srcOverRows(target, cover.fullRow(), full0, full1, color, antiAliased))) {
            r = full1;
            continue;
        }
        paintRow(ren, cover.row(r), r, color, antiAliased);
    }
    return true;
}

}  // namespace wyr
