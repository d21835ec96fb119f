#include "wyr/geometry/SmallQuadFill.h"

#include <cstdint>

#include "wyr/state/Graphics.h"
#include "wyr/state/Hints.h"
#include "wyr/state/SolidPaint.h"
#include "wyr/geometry/QuadCells.h"
#include "wyr/compositing/ExtraAlpha.h"
#include "wyr/paint/PaintTarget.h"

namespace wyr {

namespace {

// Corners further out than this would take the fixed point past int.
constexpr double kFar = 4194304.0;  // 2^22

// The part of a row of n pixels from x that lies inside the buffer (the
// base renderer cuts spans the same way): [from, to) of the row's indices.
inline bool insideRow(int x, int y, int n, int width, int height, int& from, int& to) noexcept {
    if (unsigned(y) >= unsigned(height)) return false;
    from = x < 0 ? -x : 0;
    to = x + n > width ? width - x : n;
    return from < to;
}

// Each run of covered pixels blended at its coverage: one coverage for the
// whole run as a solid run, else a coverage per pixel. Every pixel's bytes
// depend on its own coverage alone, so how the runs are cut does not change
// them.
class CoverageRows {
public:

    CoverageRows(BlendPixelFormat& pixels, const StraightColor& color) noexcept
        : pixels_(pixels), color_(color), width_(int(pixels.width())), height_(int(pixels.height())) {}

    void row(int x, int y, const agg::int8u* covers, int n) noexcept {
        int i, end;
        if (!insideRow(x, y, n, width_, height_, i, end)) return;
        for (;;) {
            while (i < end && !covers[i]) ++i;
            if (i == end) return;
            int j = i + 1;
            bool uniform = true;
            for (; j < end && covers[j]; ++j) uniform &= covers[j] == covers[i];
            if (uniform && j - i > 1) {
                pixels_.blend_hline(x + i, y, unsigned(j - i), color_, covers[i]);
            } else {
                pixels_.blend_solid_hspan(x + i, y, unsigned(j - i), color_, covers + i);
            }
            i = j;
        }
    }

private:
    BlendPixelFormat& pixels_;
    const StraightColor color_;
    const int width_, height_;
};

// Every pixel with any coverage fully, as the aliased renderer does; an
// opaque colour under src-over is stored, as the pixel format's run does.
class AliasedRows {
public:
    AliasedRows(BlendPixelFormat& pixels, const StraightColor& color) noexcept
        : pixels_(pixels),
          color_(color),
          width_(int(pixels.width())),
          height_(int(pixels.height())),
          store_(pixels.op() == COMP_OP_SRC_OVER && color.a == 255),
          value_(pixelValue(color.r, color.g, color.b, 255)) {}

    void row(int x, int y, const agg::int8u* covers, int n) noexcept {
        int i, end;
        if (!insideRow(x, y, n, width_, height_, i, end)) return;
        if (store_) {
            auto* p = reinterpret_cast<std::uint32_t*>(pixels_.pix_ptr(x + i, y));
            for (; i < end; ++i, ++p)
                if (covers[i]) *p = value_;
            return;
        }
        for (;;) {
            while (i < end && !covers[i]) ++i;
            if (i == end) return;
            int j = i + 1;
            while (j < end && covers[j]) ++j;
            pixels_.blend_hline(x + i, y, unsigned(j - i), color_, agg::cover_full);
            i = j;
        }
    }

private:
    BlendPixelFormat& pixels_;
    const StraightColor color_;
    const int width_, height_;
    const bool store_;
    const std::uint32_t value_;
};

}  // namespace

bool fillSmallQuad(Graphics& g, const double* corners) {
    GraphicsState& s = g.state();
    if (s.paint->kind() != PAINT_SOLID || !(s.flags & CLIP_RECT)) return false;
    const ClipBox& c = s.clipBox;
    for (int i = 0; i < 4; ++i) {
        const double x = corners[2 * i], y = corners[2 * i + 1];
        // Strictly inside, where the rasterizer's clipper hands lines on
        // as they are (NaN fails every test).
        if (!(x > c.x1 && x < c.x2 && y > c.y1 && y < c.y2)) return false;
        if (!(x > -kFar && x < kFar && y > -kFar && y < kFar)) return false;
    }
    QuadCells cells;
    if (!cells.build(corners)) return false;
    PaintTarget target(g, false);
    if (!target.ok()) return true;  // as renderWithPaint: nothing to draw into
    StraightColor color = static_cast<const SolidPaint*>(s.paint)->color();
    color.a = fadedAlpha(color.a, s.composite->extraAlpha());
    const Rasterizer& ras = g.rasterizer();
    auto sweep = [&](auto& rows) {
        if (s.fillRule == FILL_EVEN_ODD) {
            cells.sweep([&ras](int area) noexcept { return ras.apply_gamma(QuadCells::coverOf(area, true)); }, rows);
        } else {
            cells.sweep([&ras](int area) noexcept { return ras.apply_gamma(QuadCells::coverOf(area, false)); }, rows);
        }
    };
    if (s.hint(HINT_ANTIALIAS)) {
        CoverageRows rows(target.pixels(), color);
        sweep(rows);
    } else {
        AliasedRows rows(target.pixels(), color);
        sweep(rows);
    }
    return true;
}

}  // namespace wyr
