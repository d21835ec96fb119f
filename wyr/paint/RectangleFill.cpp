#include "wyr/paint/RectangleFill.h"

#include <algorithm>
#include <cmath>

#include <agg_rasterizer_sl_clip.h>

#include "wyr/core/Graphics.h"
#include "wyr/geometry/Hints.h"
#include "wyr/geometry/RectSource.h"
#include "wyr/geometry/SolidPaint.h"
#include "wyr/geometry/TransformedSource.h"
#include "wyr/paint/ExtraAlpha.h"
#include "wyr/paint/PaintTarget.h"

namespace wyr {

namespace {

// The rasterizer's fixed point: 8 bits of subpixel, coverage areas in units
// of twice a subpixel square.
constexpr int kShift = agg::poly_subpixel_shift;
constexpr int kScale = agg::poly_subpixel_scale;

// The rasterizer's own step from a cell's area to a coverage byte (the
// arithmetic shift of a negative area rounds away from zero, so the edge
// direction matters and is kept).
struct Coverage {
    const Rasterizer& ras;
    bool evenOdd;
    unsigned operator()(int area) const noexcept {
        int cover = area >> (kShift * 2 + 1 - 8);
        if (cover < 0) cover = -cover;
        if (evenOdd) {
            cover &= 511;
            if (cover > 256) cover = 512 - cover;
        }
        if (cover > 255) cover = 255;
        return ras.apply_gamma(unsigned(cover));
    }
};

// One vertical edge in fixed point, and the sign of its direction (down +1).
struct Edge {
    int x;
    int dir;
};

// What one pixel row gets: an edge pixel on each side and the span between
// (a coverage of 0 means nothing is drawn there).
struct RowPlan {
    int leftX = 0, spanX = 0, spanEnd = 0, rightX = 0;
    unsigned left = 0, span = 0, right = 0;
};

// The cells the two edges leave in a row of height fy (subpixels), swept as
// the rasterizer sweeps them.
RowPlan planRow(Edge a, Edge b, int fy, const Coverage& alpha) noexcept {
    RowPlan p;
    const int colA = a.x >> kShift, colB = b.x >> kShift;
    const int coverA = a.dir * fy, coverB = b.dir * fy;
    const int areaA = 2 * (a.x & (kScale - 1)) * coverA, areaB = 2 * (b.x & (kScale - 1)) * coverB;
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

void paintRow(BlendRenderer& ren, const RowPlan& p, int y, const StraightColor& c, bool antiAliased) {
    if (antiAliased) {
        const agg::int8u left = agg::int8u(p.left), right = agg::int8u(p.right);
        if (p.left) ren.blend_solid_hspan(p.leftX, y, 1, c, &left);
        if (p.span && p.spanEnd > p.spanX) ren.blend_hline(p.spanX, y, p.spanEnd - 1, c, agg::int8u(p.span));
        if (p.right) ren.blend_solid_hspan(p.rightX, y, 1, c, &right);
        return;
    }
    // Every touched pixel fully: the pieces are adjacent, so one run.
    int lo = 0, hi = -1;
    bool any = false;
    auto take = [&](int from, int to) {
        if (!any) lo = from, any = true;
        hi = to;
    };
    if (p.left) take(p.leftX, p.leftX);
    if (p.span && p.spanEnd > p.spanX) take(any ? lo : p.spanX, p.spanEnd - 1);
    if (p.right) take(any ? lo : p.rightX, p.rightX);
    if (any) ren.blend_hline(lo, y, hi, c, agg::cover_full);
}

// The four corners as the general path would hand them to the rasterizer.
bool deviceCorners(Graphics& g, RectSource& rect, double xs[4], double ys[4]) {
    GraphicsState& s = g.state();
    auto read = [&](auto& source) {
        source.rewind(0);
        for (int i = 0; i < 4; ++i) {
            if (!agg::is_vertex(source.vertex(&xs[i], &ys[i]))) return false;
            if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) return false;
        }
        return true;
    };
    if (s.transformType() == TX_IDENTITY) return read(rect);
    TransformedSource<RectSource> moved(rect, &s.transform, 0, 0);
    return read(moved);
}

}  // namespace

bool fillRectangleDirect(Graphics& g, double x, double y, double w, double h) {
    // Held for the whole fill, as the shape driver holds it: the rasterizer
    // whose gamma the edges use belongs to the image.
    const Counted<NativeImage> image = g.holdImage();
    if (!image) return false;
    GraphicsState& s = g.state();
    const ClipBox& c = s.clipBox;
    if (!(s.flags & CLIP_RECT) || c.empty()) return false;
    if (!s.paint || s.paint->kind() != PAINT_SOLID) return false;

    RectSource rect(x, y, w, h);
    double xs[4], ys[4];
    if (!deviceCorners(g, rect, xs, ys)) return false;
    // Corners 0-1 and 2-3 horizontal, 1-2 and 3-0 vertical: only a transform
    // that keeps the rectangle axis-aligned this way round gets here.
    if (ys[0] != ys[1] || ys[2] != ys[3] || xs[1] != xs[2] || xs[3] != xs[0]) return false;

    // The rasterizer's clipping of vertical edges to the clip box, then its
    // conversion to fixed point.
    auto clampX = [&](double v) { return agg::ras_conv_dbl::xi(std::clamp(v, c.x1, c.x2)); };
    auto clampY = [&](double v) { return agg::ras_conv_dbl::yi(std::clamp(v, c.y1, c.y2)); };
    // The buffer gets its pixels whatever is then drawn, as on the general path.
    PaintTarget target(g, false);
    if (!target.ok()) return true;
    const int top = clampY(ys[1]), bottom = clampY(ys[2]);  // the edge from corner 1 to 2
    if (top == bottom) return true;
    const int dir = bottom > top ? 1 : -1;
    const Edge a{clampX(xs[1]), dir}, b{clampX(xs[3]), -dir};
    const int yTop = std::min(top, bottom), yBottom = std::max(top, bottom);

    StraightColor color = static_cast<const SolidPaint*>(s.paint)->color();
    color.a = fadedAlpha(color.a, s.composite->extraAlpha());
    const bool antiAliased = s.hint(HINT_ANTIALIAS);
    const Coverage alpha{g.rasterizer(), s.fillRule == FILL_EVEN_ODD};
    BlendRenderer& ren = target.renderer();

    const int firstRow = yTop >> kShift, lastRow = (yBottom - 1) >> kShift;
    auto rowHeight = [&](int r) { return std::min(yBottom, (r + 1) << kShift) - std::max(yTop, r << kShift); };
    const RowPlan full = planRow(a, b, kScale, alpha);
    for (int r = firstRow; r <= lastRow; ++r) {
        const int fy = rowHeight(r);
        paintRow(ren, fy == kScale ? full : planRow(a, b, fy, alpha), r, color, antiAliased);
    }
    return true;
}

}  // namespace wyr
