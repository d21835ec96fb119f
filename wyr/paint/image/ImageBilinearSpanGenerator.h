#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define WYR_BILINEAR_VEX 1
#endif
#endif

#include <agg_color_rgba.h>
#include <agg_image_filters.h>

#include "wyr/core/CpuFeatures.h"
#include "wyr/paint/image/ImageInterpolator.h"
#include "wyr/paint/image/ImageRowCache.h"
#include "wyr/paint/image/Rgba8Span.h"

namespace wyr {

// Bilinear sampling of premultiplied rows with the image's edge pixels
// continued outward: the bytes of AGG's span_image_filter_rgba_bilinear over
// image_accessor_clone (the same 8-bit subpixel weights, the same rounding)
// with colour clamped to alpha afterwards, but computed on whole 32-bit
// pixels. The weight (256 - fx)(256 - fy) of AGG's four products is split into
// a horizontal step, exact in 16-bit lanes (255 · 256 fits), and a vertical
// one in 32-bit lanes, so two channels share each multiplication and the
// single rounding at the end stays AGG's.
//
// generateBgra() writes pixels as the target stores them (B, G, R, A bytes);
// generate() is the span-generator interface over it.
class ImageBilinearSpanGenerator {
public:
    ImageBilinearSpanGenerator(ImageRowCache& rows, ImageInterpolator& interpolator) noexcept
        : rows_(&rows), interpolator_(&interpolator), lastX_(rows.width() - 1) {}

    // The image tiled on both axes (repeated or reflected), with the columns
    // and rows AGG's image_accessor_wrap picks. The rows must come from a
    // cache that holds every row, or whose window follows the tiling
    // (holdsTiles): a chunk asks for its rows in wrapped order.
    ImageBilinearSpanGenerator(ImageRowCache& rows, ImageInterpolator& interpolator, ImageEdge x,
                               ImageEdge y) noexcept
        : rows_(&rows),
          interpolator_(&interpolator),
          lastX_(rows.width() - 1),
          tiled_(x != ImageEdge::Clamp && y != ImageEdge::Clamp),
          wrapX_(rows.width(), x),
          wrapY_(rows.height(), y) {}

    // Whether the tiled form can draw from these rows with rows tiled by y:
    // every row kept, or a window that continues across the seam (repeated
    // rows counted modulo the height; reflected rows meet the seam in order).
    static bool holdsTiles(const ImageRowCache& rows, ImageEdge y) noexcept {
        return rows.rowsHeld() >= unsigned(rows.height()) || y == ImageEdge::Reflect || rows.wrapsRows();
    }

    void prepare() noexcept {}
    static constexpr bool premultiplied() noexcept { return true; }

    void generateBgra(std::uint32_t* out, int x, int y, unsigned len) noexcept {
        ImageInterpolator& in = *interpolator_;
        in.begin(x + 0.5, y + 0.5, len);
        if (!in.linear()) {
            if (tiled_) {
                // Each pixel mapped on its own: no order to lean on.
                alignas(16) int xs[kChunk], ys[kChunk];
                for (unsigned i = 0; i < len; i += kChunk) {
                    const unsigned n = std::min(kChunk, len - i);
                    for (unsigned k = 0; k < n; ++k) {
                        in.coordinates(xs + k, ys + k);
                        ++in;
                    }
                    wrappedEach(out + i, xs, ys, n);
                }
                return;
            }
            sample(out, len, [&](int& xh, int& yh) {
                in.coordinates(&xh, &yh);
                ++in;
            });
            return;
        }
        // The span in chunks: their coordinates first, then the rows they
        // reach and whether any column needs a clamp, then the samples.
        walkChunks<kChunk>(in, len, [&](unsigned i, int* xs, const int* ys, unsigned n) { chunk(out + i, xs, ys, n); });
    }

    void generate(agg::rgba8* span, int x, int y, unsigned len) noexcept { generateRgba8(*this, span, x, y, len); }

    // The four neighbours weighted by fx, fy in 0..255, rounded as AGG rounds,
    // colour clamped to alpha.
    static std::uint32_t blend(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11, unsigned fx,
                               unsigned fy) noexcept {
        constexpr std::uint32_t m = 0x00FF00FFu;
        const unsigned gx = 256 - fx, gy = 256 - fy;
        // Horizontal: B and R (and G and A) in 16-bit lanes.
        const std::uint32_t tBR = (p00 & m) * gx + (p10 & m) * fx;
        const std::uint32_t tGA = ((p00 >> 8) & m) * gx + ((p10 >> 8) & m) * fx;
        const std::uint32_t bBR = (p01 & m) * gx + (p11 & m) * fx;
        const std::uint32_t bGA = ((p01 >> 8) & m) * gx + ((p11 >> 8) & m) * fx;
        // Vertical: the lanes widened to 32 bits; + 2^15 rounds, >> 16 scales.
        constexpr std::uint64_t half = (std::uint64_t(1) << 15) | (std::uint64_t(1) << 47);
        const std::uint64_t br = widen(tBR) * gy + widen(bBR) * fy + half;
        const std::uint64_t ga = widen(tGA) * gy + widen(bGA) * fy + half;
        const std::uint32_t b = std::uint32_t(br >> 16) & 0xFF, r = std::uint32_t(br >> 48) & 0xFF;
        const std::uint32_t g = std::uint32_t(ga >> 16) & 0xFF, a = std::uint32_t(ga >> 48) & 0xFF;
        return std::min(b, a) | std::min(g, a) << 8 | std::min(r, a) << 16 | a << 24;
    }

private:
    // Pixels whose coordinates are found before they are sampled.
    static constexpr unsigned kChunk = 64;
    // Rows one chunk may reach through its table of row pointers.
    static constexpr unsigned kTableRows = 2 * kChunk + 2;

    // n pixels at fixed-point image coordinates xs, ys (AGG's, before the
    // half-pixel offset). The lines are monotone, so the chunk's first and
    // last pixels bound its columns and rows.
    void chunk(std::uint32_t* out, int* xs, const int* ys, unsigned n) noexcept {
        if (tiled_) {
            tiledChunk(out, xs, ys, n);
            return;
        }
        constexpr int half = agg::image_subpixel_scale / 2;
        constexpr int shift = agg::image_subpixel_shift;
        const int xa = (xs[0] - half) >> shift, xb = (xs[n - 1] - half) >> shift;
        const int ya = (ys[0] - half) >> shift, yb = (ys[n - 1] - half) >> shift;
        const int ylo = std::min(ya, yb);
        const unsigned rowCount = unsigned(std::max(ya, yb) - ylo) + 2;
        // The table asks for every row between the ends: only when they all
        // stay in the cache together, and, when asking converts a row, only
        // when no row between is skipped (at most one row per pixel).
        const bool table = rowCount <= kTableRows && rowCount <= rows_->rowsHeld() &&
                           (rows_->rowsFree() || rowCount <= n + 1);
        if (!table) {
            unsigned k = 0;
            sample(out, n, [&](int& xh, int& yh) {
                xh = xs[k], yh = ys[k];
                ++k;
            });
            return;
        }
        // row() clamps into the image, as the accessor does.
        const std::uint8_t* rowOf[kTableRows];
        for (unsigned r = 0; r < rowCount; ++r) rowOf[r] = rows_->row(ylo + int(r));
        if (std::min(xa, xb) >= 0 && std::max(xa, xb) < lastX_) {
            interior(out, xs, ys, n, rowOf, ylo);
        } else {
            edge(out, xs, ys, n, rowOf, ylo);
        }
    }

    // AGG's wrap modes: v mod size for repeat; v mod 2·size, mirrored in its
    // second half, for reflect (with AGG's offset, so negative v agree too).
    struct Wrap {
        Wrap() noexcept = default;
        Wrap(int size, ImageEdge e) noexcept
            : size(unsigned(size)),
              period(e == ImageEdge::Reflect ? 2 * unsigned(size) : unsigned(size)),
              add(period * (0x3FFFFFFFu / period)),
              reflect(e == ImageEdge::Reflect) {}
        int operator()(int v) const noexcept {
            const unsigned m = (unsigned(v) + add) % period;
            return int(reflect && m >= size ? period - m - 1 : m);
        }
        unsigned size = 1, period = 1, add = 0;
        bool reflect = false;
    };

    // A chunk of a tiled image. Rows come from a table of wrapped rows; when
    // the chunk's columns run forward through one tile the interior loop
    // samples them, shifted into the tile by whole pixels; otherwise each
    // column is looked up.
    void tiledChunk(std::uint32_t* out, int* xs, const int* ys, unsigned n) noexcept {
        constexpr int half = agg::image_subpixel_scale / 2;
        constexpr int shift = agg::image_subpixel_shift;
        const int xa = (xs[0] - half) >> shift, xb = (xs[n - 1] - half) >> shift;
        const int ya = (ys[0] - half) >> shift, yb = (ys[n - 1] - half) >> shift;
        const int xlo = std::min(xa, xb), ylo = std::min(ya, yb);
        const unsigned colCount = unsigned(std::max(xa, xb) - xlo) + 2;
        const unsigned rowCount = unsigned(std::max(ya, yb) - ylo) + 2;
        // (The table's rows must all stay in the cache together.)
        if (rowCount > kTableRows || colCount > kTableRows || rowCount > rows_->rowsHeld()) {
            wrappedEach(out, xs, ys, n);
            return;
        }
        const std::uint8_t* rowOf[kTableRows];
        for (unsigned r = 0; r < rowCount; ++r) rowOf[r] = rows_->row(wrapY_(ylo + int(r)));
        const int first = wrapX_(xlo);
        if (wrapX_(xlo + int(colCount) - 1) - first == int(colCount) - 1) {
            // Columns xlo .. xlo + colCount - 1 are first, first + 1, ...
            const int by = (xlo - first) * agg::image_subpixel_scale;
            for (unsigned i = 0; i < n; ++i) xs[i] -= by;
            interior(out, xs, ys, n, rowOf, ylo);
            return;
        }
        int colOf[kTableRows];
        for (unsigned c = 0; c < colCount; ++c) colOf[c] = wrapX_(xlo + int(c));
        sampleRows<Columns::Table>(out, xs, ys, n, rowOf, ylo, colOf, xlo);
    }

    // Tiled pixels in any order, each column and row wrapped on its own.
    void wrappedEach(std::uint32_t* out, const int* xs, const int* ys, unsigned n) noexcept {
        constexpr int half = agg::image_subpixel_scale / 2;
        constexpr int shift = agg::image_subpixel_shift;
        constexpr int mask = agg::image_subpixel_mask;
        for (unsigned i = 0; i < n; ++i) {
            const int xh = xs[i] - half, yh = ys[i] - half;
            const int xl = xh >> shift, yl = yh >> shift;
            const int x0 = wrapX_(xl), x1 = wrapX_(xl + 1);
            const std::uint8_t* top = rows_->row(wrapY_(yl));
            const std::uint8_t* bottom = rows_->row(wrapY_(yl + 1));
            out[i] = blend(load(top, x0), load(top, x1), load(bottom, x0), load(bottom, x1), unsigned(xh & mask),
                           unsigned(yh & mask));
        }
    }

    // Every pixel's two columns inside the image: no clamp, one 8-byte pair
    // per row.
    void interior(std::uint32_t* out, const int* xs, const int* ys, unsigned n, const std::uint8_t* const* rowOf,
                  int ylo) noexcept {
#if defined(WYR_BILINEAR_VEX)
        if (vex_) return interiorVex(out, xs, ys, n, rowOf, ylo);
#endif
        sampleRows<Columns::Inside>(out, xs, ys, n, rowOf, ylo);
    }

#if defined(WYR_BILINEAR_VEX)
    // The same loop in the three-operand encoding, where the processor has
    // it: the two-operand one spends a sixth of its instructions copying
    // registers. Same instructions otherwise, so the same bytes.
    [[gnu::target("avx2")]] void interiorVex(std::uint32_t* out, const int* xs, const int* ys, unsigned n,
                                             const std::uint8_t* const* rowOf, int ylo) noexcept {
        sampleRows<Columns::Inside>(out, xs, ys, n, rowOf, ylo);
    }
#endif

    // Some pixel's columns reach beyond an edge: columns clamped into the image.
    void edge(std::uint32_t* out, const int* xs, const int* ys, unsigned n, const std::uint8_t* const* rowOf,
              int ylo) noexcept {
        sampleRows<Columns::Clamped>(out, xs, ys, n, rowOf, ylo);
    }

    // How a pixel's two columns are found: both inside the image (one 8-byte
    // pair per row), clamped into it, or looked up in a table of wrapped
    // columns (each tap loaded on its own for the last two).
    enum class Columns { Inside, Clamped, Table };

    // n pixels whose rows are rowOf[row - ylo] (and columns colOf[column -
    // xlo] for Columns::Table).
    template <Columns C>
    [[gnu::always_inline]] void sampleRows(std::uint32_t* out, const int* xs, const int* ys, unsigned n,
                                           const std::uint8_t* const* rowOf, int ylo, const int* colOf = nullptr,
                                           int xlo = 0) noexcept {
        [[maybe_unused]] constexpr bool Clamped = C != Columns::Inside;  // read by the SSE2 loop only
        auto columns = [&](int xl, int& x0, int& x1) {
            if (C == Columns::Table) {
                x0 = colOf[xl - xlo], x1 = colOf[xl + 1 - xlo];
            } else if (C == Columns::Clamped) {
                x0 = std::clamp(xl, 0, lastX_), x1 = std::clamp(xl + 1, 0, lastX_);
            } else {
                x0 = xl, x1 = xl + 1;
            }
        };
        constexpr int half = agg::image_subpixel_scale / 2;
        constexpr int shift = agg::image_subpixel_shift;
        constexpr int mask = agg::image_subpixel_mask;
        unsigned i = 0;
#if defined(__SSE2__)
        const __m128i halfs = _mm_set1_epi32(half), masks = _mm_set1_epi32(mask), full = _mm_set1_epi16(256);
        const __m128i yBase = _mm_set1_epi32(ylo);
        for (; i + 4 <= n; i += 4) {
            const __m128i xh = _mm_sub_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(xs + i)), halfs);
            const __m128i yh = _mm_sub_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(ys + i)), halfs);
            // [fx0..fx3, fy0..fy3] in 16-bit lanes, then each pixel's phase
            // spread over its four channels, two pixels per register.
            const __m128i f = _mm_packs_epi32(_mm_and_si128(xh, masks), _mm_and_si128(yh, masks));
            const __m128i fx2 = _mm_unpacklo_epi16(f, f), fy2 = _mm_unpackhi_epi16(f, f);
            const __m128i fxA = _mm_unpacklo_epi32(fx2, fx2), fxB = _mm_unpackhi_epi32(fx2, fx2);
            const __m128i fyA = _mm_unpacklo_epi32(fy2, fy2), fyB = _mm_unpackhi_epi32(fy2, fy2);
            // Whole pixels: columns, and rows as indices into the table.
            alignas(16) int col[4], row[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(col), _mm_srai_epi32(xh, shift));
            _mm_store_si128(reinterpret_cast<__m128i*>(row), _mm_sub_epi32(_mm_srai_epi32(yh, shift), yBase));
            // Pixel k's pairs of neighbours in its top and bottom rows.
            auto pairs = [&](unsigned k, __m128i& top, __m128i& bottom) {
                const int xl = col[k], yl = row[k];
                if (Clamped) {
                    int x0, x1;
                    columns(xl, x0, x1);
                    auto two = [&](const std::uint8_t* row) {
                        return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(load(row, x0))),
                                                  _mm_cvtsi32_si128(int(load(row, x1))));
                    };
                    top = two(rowOf[yl]);
                    bottom = two(rowOf[yl + 1]);
                    return;
                }
                const std::size_t off = 4 * std::size_t(unsigned(xl));
                top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rowOf[yl] + off));
                bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rowOf[yl + 1] + off));
            };
            __m128i t0, b0, t1, b1;
            pairs(0, t0, b0);
            pairs(1, t1, b1);
            const __m128i lo =
                blend2w(t0, b0, t1, b1, _mm_sub_epi16(full, fxA), fxA, _mm_sub_epi16(full, fyA), fyA);
            pairs(2, t0, b0);
            pairs(3, t1, b1);
            const __m128i hi =
                blend2w(t0, b0, t1, b1, _mm_sub_epi16(full, fxB), fxB, _mm_sub_epi16(full, fyB), fyB);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < n; ++i) {
            const int xh = xs[i] - half, yh = ys[i] - half;
            const int xl = xh >> shift, yl = (yh >> shift) - ylo;
            int x0, x1;
            columns(xl, x0, x1);
            const std::uint8_t* top = rowOf[yl];
            const std::uint8_t* bottom = rowOf[yl + 1];
            out[i] = blend(load(top, x0), load(top, x1), load(bottom, x0), load(bottom, x1), unsigned(xh & mask),
                           unsigned(yh & mask));
        }
    }

    // One device pixel's four neighbours: the two rows, the two columns
    // (clamped into the image) and the subpixel phases.
    struct Tap {
        const std::uint8_t* top;
        const std::uint8_t* bottom;
        int x0, x1;
        unsigned fx, fy;
    };

    template <class Step>
    [[gnu::always_inline]] void sample(std::uint32_t* out, unsigned len, Step&& step) noexcept {
        Rows rows{rows_, lastX_};
        unsigned i = 0;
#if defined(__SSE2__)
        for (; i + 2 <= len; i += 2) {
            Tap a = tap(step, rows), b = tap(step, rows);
            __m128i t0, b0, t1, b1;
            taps(a, t0, b0);
            taps(b, t1, b1);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), blend2(t0, b0, t1, b1, a, b));
        }
#endif
        for (; i < len; ++i) {
            const Tap a = tap(step, rows);
            out[i] =
                blend(load(a.top, a.x0), load(a.top, a.x1), load(a.bottom, a.x0), load(a.bottom, a.x1), a.fx, a.fy);
        }
    }

    // The two rows in use and the last column.
    struct Rows {
        ImageRowCache* cache;
        int lastX;
        int y = 0;
        const std::uint8_t* top = nullptr;
        const std::uint8_t* bottom = nullptr;
    };

    template <class Step>
    [[gnu::always_inline]] static Tap tap(Step& step, Rows& r) noexcept {
        constexpr int shift = agg::image_subpixel_shift;
        constexpr int scale = agg::image_subpixel_scale;
        constexpr int mask = agg::image_subpixel_mask;
        int xh, yh;
        step(xh, yh);
        xh -= scale / 2;
        yh -= scale / 2;
        const int xl = xh >> shift, yl = yh >> shift;
        if (!r.top || yl != r.y) {
            // row() clamps into the image, as the accessor does; both rows
            // stay in the cache's window while this pair is in use.
            r.y = yl;
            r.top = r.cache->row(yl);
            r.bottom = r.cache->row(yl + 1);
        }
        return Tap{r.top,
                   r.bottom,
                   std::clamp(xl, 0, r.lastX),
                   std::clamp(xl + 1, 0, r.lastX),
                   unsigned(xh & mask),
                   unsigned(yh & mask)};
    }

#if defined(__SSE2__)
    // A tap's pixel pairs (left, right) of the top and bottom rows.
    [[gnu::always_inline]] static void taps(const Tap& t, __m128i& top, __m128i& bottom) noexcept {
        if (t.x1 == t.x0 + 1) {
            top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t.top + 4 * std::size_t(t.x0)));
            bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t.bottom + 4 * std::size_t(t.x0)));
            return;
        }
        top = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(load(t.top, t.x0))), _mm_cvtsi32_si128(int(load(t.top, t.x1))));
        bottom = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(load(t.bottom, t.x0))),
                                    _mm_cvtsi32_si128(int(load(t.bottom, t.x1))));
    }

    // Two pixels at once in 16-bit lanes (four channels each). Horizontal
    // sums fit 16 bits; the vertical step's 32-bit sum + 2^15 >> 16 is the
    // high halves of its products plus the carry out of their low halves.
    [[gnu::always_inline]] static __m128i blend2(__m128i t0, __m128i b0, __m128i t1, __m128i b1, const Tap& p,
                                                 const Tap& q) noexcept {
        auto weights = [](const Tap& t) {
            return std::int64_t((256 - t.fx) | t.fx << 16 | std::uint64_t(256 - t.fy) << 32 |
                                std::uint64_t(t.fy) << 48);
        };
        const __m128i w = _mm_set_epi64x(weights(q), weights(p));
        const __m128i gx = _mm_shufflehi_epi16(_mm_shufflelo_epi16(w, 0x00), 0x00);
        const __m128i fx = _mm_shufflehi_epi16(_mm_shufflelo_epi16(w, 0x55), 0x55);
        const __m128i gy = _mm_shufflehi_epi16(_mm_shufflelo_epi16(w, 0xAA), 0xAA);
        const __m128i fy = _mm_shufflehi_epi16(_mm_shufflelo_epi16(w, 0xFF), 0xFF);
        const __m128i v = blend2w(t0, b0, t1, b1, gx, fx, gy, fy);
        return _mm_packus_epi16(v, v);
    }

    // The same with the weights spread already (each pixel's over its four
    // lanes: 256 - fx, fx, 256 - fy, fy); the result in 16-bit lanes.
    [[gnu::always_inline]] static __m128i blend2w(__m128i t0, __m128i b0, __m128i t1, __m128i b1, __m128i gx,
                                                  __m128i fx, __m128i gy, __m128i fy) noexcept {
        const __m128i zero = _mm_setzero_si128();
        // [left of p, left of q, right of p, right of q]
        const __m128i t = _mm_unpacklo_epi32(t0, t1), b = _mm_unpacklo_epi32(b0, b1);
        const __m128i ht = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), gx),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), fx));
        const __m128i hb = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), gx),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), fx));
        const __m128i lo1 = _mm_mullo_epi16(ht, gy), lo2 = _mm_mullo_epi16(hb, fy);
        const __m128i hi = _mm_add_epi16(_mm_mulhi_epu16(ht, gy), _mm_mulhi_epu16(hb, fy));
        // (lo1 + lo2 + 2^15) >> 16 through their halved sum, which fits 16 bits.
        const __m128i half =
            _mm_sub_epi16(_mm_avg_epu16(lo1, lo2), _mm_and_si128(_mm_xor_si128(lo1, lo2), _mm_set1_epi16(1)));
        const __m128i carry = _mm_srli_epi16(_mm_add_epi16(_mm_srli_epi16(half, 14), _mm_set1_epi16(1)), 1);
        __m128i v = _mm_add_epi16(hi, carry);
        // Colour clamped to alpha.
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
        return _mm_min_epi16(v, a);
    }
#endif

    static std::uint32_t load(const std::uint8_t* row, int x) noexcept {
        std::uint32_t v;
        std::memcpy(&v, row + 4 * std::size_t(x), 4);
        return v;
    }
    static std::uint64_t widen(std::uint32_t lanes) noexcept {
        return std::uint64_t(lanes & 0xFFFF) | (std::uint64_t(lanes >> 16) << 32);
    }

    ImageRowCache* rows_;
    ImageInterpolator* interpolator_;
    int lastX_;
#if defined(WYR_BILINEAR_VEX)
    bool vex_ = cpuHasAvx2();
#endif
    bool tiled_ = false;
    Wrap wrapX_, wrapY_;
};

}  // namespace wyr
