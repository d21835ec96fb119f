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

// The rows as the solid anti-aliased renderer gets them from the packed
// scanline: adjacent cells join into one span of per-pixel coverage,
// adjacent runs of one coverage into one run; each piece is blended when
// the next cannot join it. Pieces outside the buffer are cut off as the
// base renderer cuts them.
class CoverageRows {
public:
    CoverageRows(BlendPixelFormat& pixels, const StraightColor& color) noexcept
        : pixels_(pixels), color_(color), width_(int(pixels.width())), height_(int(pixels.height())) {}

    void cell(int x, int y, unsigned alpha) noexcept {
        if (len_ == 0 || solid_ || x != last_ + 1) {
            flush();
            x_ = x, y_ = y, solid_ = false;
        }
        covers_[len_++] = agg::int8u(alpha);
        last_ = x;
    }
    void span(int x, int y, unsigned len, unsigned alpha) noexcept {
        if (len_ > 0 && solid_ && x == last_ + 1 && alpha == covers_[0]) {
            len_ += int(len);
        } else {
            flush();
            x_ = x, y_ = y, solid_ = true, len_ = int(len);
            covers_[0] = agg::int8u(alpha);
        }
        last_ = x + int(len) - 1;
    }
    void endRow() noexcept {
        flush();
        last_ = -2;
    }

private:
    void flush() noexcept {
        if (len_ == 0) return;
        int x = x_, len = len_;
        len_ = 0;
        if (unsigned(y_) >= unsigned(height_)) return;
        const agg::int8u* covers = covers_;
        if (x < 0) {
            len += x;
            if (!solid_) covers -= x;
            x = 0;
        }
        if (x + len > width_) len = width_ - x;
        if (len <= 0) return;
        if (solid_) {
            pixels_.blend_hline(x, y_, unsigned(len), color_, covers_[0]);
        } else {
            pixels_.blend_solid_hspan(x, y_, unsigned(len), color_, covers);
        }
    }

    BlendPixelFormat& pixels_;
    const StraightColor color_;
    const int width_, height_;
    int x_ = 0, y_ = 0, len_ = 0, last_ = -2;
    bool solid_ = false;
    agg::int8u covers_[QuadCells::kMaxWidth + 2];
};

// The rows as the aliased renderer gets them from the binary scanline: every
// pixel with any coverage, adjacent ones as one run, blended at full cover.
// An opaque colour under src-over is stored, as the pixel format's run does.
class AliasedRows {
public:
    AliasedRows(BlendPixelFormat& pixels, const StraightColor& color) noexcept
        : pixels_(pixels),
          color_(color),
          width_(int(pixels.width())),
          height_(int(pixels.height())),
          store_(pixels.op() == COMP_OP_SRC_OVER && color.a == 255),
          value_(pixelValue(color.r, color.g, color.b, 255)) {}

    void cell(int x, int y, unsigned) noexcept { span(x, y, 1, 0); }
    void span(int x, int y, unsigned len, unsigned) noexcept {
        if (len_ > 0 && x == x_ + len_) {
            len_ += int(len);
            return;
        }
        flush();
        x_ = x, y_ = y, len_ = int(len);
    }
    void endRow() noexcept { flush(); }

private:
    void flush() noexcept {
        if (len_ == 0) return;
        int x = x_, len = len_;
        len_ = 0;
        if (unsigned(y_) >= unsigned(height_)) return;
        if (x < 0) len += x, x = 0;
        if (x + len > width_) len = width_ - x;
        if (len <= 0) return;
        if (store_) {
            auto* p = reinterpret_cast<std::uint32_t*>(pixels_.pix_ptr(x, y_));
            for (int i = 0; i < len; ++i) p[i] = value_;
            return;
        }
        pixels_.blend_hline(x, y_, unsigned(len), color_, agg::cover_full);
    }

    BlendPixelFormat& pixels_;
    const StraightColor color_;
    const int width_, height_;
    const bool store_;
    const std::uint32_t value_;
    int x_ = 0, y_ = 0, len_ = 0;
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
    const bool evenOdd = s.fillRule == FILL_EVEN_ODD;
    auto alpha = [&ras, evenOdd](int area) noexcept { return ras.apply_gamma(QuadCells::coverOf(area, evenOdd)); };
    if (s.hint(HINT_ANTIALIAS)) {
        CoverageRows rows(target.pixels(), color);
        cells.sweep(alpha, rows);
    } else {
        AliasedRows rows(target.pixels(), color);
        cells.sweep(alpha, rows);
    }
    return true;
}

}  // namespace wyr
