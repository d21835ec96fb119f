#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <agg_color_rgba.h>

#include "wyr/core/LookupTables.h"
#include "wyr/paint/image/ImageInterpolator.h"
#include "wyr/paint/image/ImageRowCache.h"

namespace wyr {

// The 1:1 path: the image lands on whole pixels, so device pixel (x, y) shows
// image pixel (x - tx, y - ty), continued beyond the image by clamping or
// tiling per axis, and faded by the opacity with mulTable. No interpolation.
class TranslatedImageSpanGenerator {
public:
    // tx, ty: the translation, already reduced by whole tiles on tiled axes.
    // premultiplied: the rows are premultiplied, and colour above alpha is
    // clamped to it on the way.
    TranslatedImageSpanGenerator(ImageRowCache& rows, std::int64_t tx, std::int64_t ty, ImageEdge x, ImageEdge y,
                                 unsigned opacity, bool premultiplied) noexcept
        : rows_(&rows), tx_(tx), ty_(ty), ex_(x), ey_(y), opacity_(opacity), premultiplied_(premultiplied) {}

    void prepare() noexcept {}

    void generate(agg::rgba8* span, int x, int y, unsigned len) noexcept {
        if (opacity_ == 0) {
            for (unsigned i = 0; i < len; ++i) span[i] = agg::rgba8(0, 0, 0, 0);
            return;
        }
        const std::int64_t w = rows_->width();
        const std::uint8_t* row = rows_->row(int(wrap(std::int64_t(y) - ty_, rows_->height(), ey_)));
        std::int64_t sx = std::int64_t(x) - tx_;
        unsigned i = 0;
        while (i < len) {
            // A run of consecutive source columns: to the image's end, or one
            // edge pixel repeated while clamped outside.
            const std::int64_t c = wrap(sx, w, ex_);
            std::int64_t run;
            if (ex_ == ImageEdge::Clamp && (sx < 0 || sx >= w)) {
                run = sx < 0 ? -sx : std::int64_t(len);
                copyRepeated(span + i, row + 4 * c, unsigned(std::min<std::int64_t>(run, len - i)));
            } else if (ex_ == ImageEdge::Reflect && (((sx % (2 * w)) + 2 * w) % (2 * w)) >= w) {
                run = c + 1;  // backwards, down to column 0
                copyBackwards(span + i, row + 4 * c, unsigned(std::min<std::int64_t>(run, len - i)));
            } else {
                run = w - c;
                if (premultiplied_) {
                    copyForwards<true>(span + i, row + 4 * c, unsigned(std::min<std::int64_t>(run, len - i)));
                } else {
                    copyForwards<false>(span + i, row + 4 * c, unsigned(std::min<std::int64_t>(run, len - i)));
                }
            }
            const unsigned n = unsigned(std::min<std::int64_t>(run, len - i));
            i += n;
            sx += n;
        }
        if (opacity_ != 255) fade(span, len);
    }

    // The source pixels that device pixels x .. x + len - 1 of row y show,
    // when they are consecutive pixels of one source row read forwards (a run
    // inside the image, or a tile's forward part): their address, with n the
    // run's length. Otherwise null, with n the length of the run (an edge
    // pixel repeated, a reflected part) that generate() must produce.
    const std::uint8_t* forwardRun(int x, int y, unsigned len, unsigned& n) noexcept {
        const std::int64_t w = rows_->width();
        const std::int64_t sx = std::int64_t(x) - tx_;
        const std::int64_t c = wrap(sx, w, ex_);
        std::int64_t run;
        bool forward = false;
        if (ex_ == ImageEdge::Clamp && (sx < 0 || sx >= w)) {
            run = sx < 0 ? -sx : std::int64_t(len);
        } else if (ex_ == ImageEdge::Reflect && (((sx % (2 * w)) + 2 * w) % (2 * w)) >= w) {
            run = c + 1;
        } else {
            run = w - c;
            forward = true;
        }
        n = unsigned(std::min<std::int64_t>(run, len));
        if (!forward) return nullptr;
        return rows_->row(int(wrap(std::int64_t(y) - ty_, rows_->height(), ey_))) + 4 * c;
    }

    // Repeated columns: the source row device row y shows and the column
    // device pixel x shows in it (tiles then follow from column 0). Null
    // when the columns do not repeat.
    const std::uint8_t* repeatedRow(int x, int y, std::int64_t& column) const noexcept {
        if (ex_ != ImageEdge::Repeat) return nullptr;
        const std::int64_t w = rows_->width();
        column = ((std::int64_t(x) - tx_) % w + w) % w;
        return rows_->row(int(wrap(std::int64_t(y) - ty_, rows_->height(), ey_)));
    }

    // Tiled columns (repeat or reflect): the len source pixels that device
    // pixels x .. x + len - 1 of row y show, copied in order into scratch
    // (4 * len bytes), unfaded, as the row holds them. Null when the columns
    // are clamped. A repeated row is copied a tile at a time and then
    // doubled from what is already there; a reflected one alternates
    // forward copies and reversed ones.
    const std::uint8_t* tiledRun(int x, int y, unsigned len, std::uint8_t* scratch) const noexcept {
        if (ex_ == ImageEdge::Clamp) return nullptr;
        const std::int64_t w = rows_->width();
        const std::uint8_t* row = rows_->row(int(wrap(std::int64_t(y) - ty_, rows_->height(), ey_)));
        const std::int64_t sx = std::int64_t(x) - tx_;
        std::uint8_t* out = scratch;
        std::int64_t left = len;
        if (ex_ == ImageEdge::Repeat) {
            const std::int64_t c = ((sx % w) + w) % w;
            std::int64_t n = std::min(w - c, left);
            std::memcpy(out, row + 4 * c, std::size_t(n) * 4);
            out += 4 * n, left -= n;
            if (left == 0) return scratch;
            n = std::min(w, left);
            std::memcpy(out, row, std::size_t(n) * 4);
            // [base, base + have) holds whole tiles from column 0.
            const std::uint8_t* base = out;
            std::int64_t have = n;
            out += 4 * n, left -= n;
            while (left > 0) {
                n = std::min(have, left);
                std::memcpy(out, base, std::size_t(n) * 4);
                out += 4 * n, left -= n, have += n;
            }
            return scratch;
        }
        std::int64_t m = ((sx % (2 * w)) + 2 * w) % (2 * w);
        while (left > 0) {
            if (m < w) {
                const std::int64_t n = std::min(w - m, left);
                std::memcpy(out, row + 4 * m, std::size_t(n) * 4);
                out += 4 * n, left -= n, m += n;
            } else {
                const std::int64_t c = 2 * w - 1 - m;
                const std::int64_t n = std::min(c + 1, left);
                for (std::int64_t k = 0; k < n; ++k) std::memcpy(out + 4 * k, row + 4 * (c - k), 4);
                out += 4 * n, left -= n, m += n;
                if (m == 2 * w) m = 0;
            }
        }
        return scratch;
    }

    // Tiled columns: the whole source row device row y shows; null when the
    // columns are clamped.
    const std::uint8_t* tiledRow(int y) const noexcept {
        int source;
        return tiledRow(y, source);
    }
    // The same, with the source row's index.
    const std::uint8_t* tiledRow(int y, int& source) const noexcept {
        if (ex_ == ImageEdge::Clamp) return nullptr;
        source = int(wrap(std::int64_t(y) - ty_, rows_->height(), ey_));
        return rows_->row(source);
    }

    std::int64_t imageWidth() const noexcept { return rows_->width(); }
    unsigned opacity() const noexcept { return opacity_; }
    bool premultiplied() const noexcept { return premultiplied_; }

    // Source coordinate v of an axis of the given size, continued by edge.
    static std::int64_t wrap(std::int64_t v, std::int64_t size, ImageEdge e) noexcept {
        switch (e) {
            case ImageEdge::Clamp:
                return v < 0 ? 0 : (v >= size ? size - 1 : v);
            case ImageEdge::Repeat:
                return ((v % size) + size) % size;
            case ImageEdge::Reflect: {
                const std::int64_t m = ((v % (2 * size)) + 2 * size) % (2 * size);
                return m < size ? m : 2 * size - 1 - m;
            }
        }
        return 0;
    }

private:
    agg::rgba8 colorAt(const std::uint8_t* p) const noexcept {
        agg::rgba8 c(p[2], p[1], p[0], p[3]);
        if (premultiplied_) c.r = std::min(c.r, c.a), c.g = std::min(c.g, c.a), c.b = std::min(c.b, c.a);
        return c;
    }
    // The run that matters for speed: whole 32-bit pixels, B and R swapped
    // (AGG's colour holds r, g, b, a in memory), colour clamped to alpha for
    // premultiplied rows; the loop vectorises.
    template <bool Clamp>
    static void copyForwards(agg::rgba8* out, const std::uint8_t* p, unsigned n) noexcept {
        static_assert(sizeof(agg::rgba8) == 4);
        auto* o = reinterpret_cast<std::uint8_t*>(out);
        unsigned k = 0;
#if defined(__SSE2__)
        // Four pixels at a time: alpha spread over the colour bytes for the
        // clamp (an unsigned byte minimum leaves alpha itself alone), then
        // bytes 0 and 2 of every pixel swapped.
        const __m128i rb = _mm_set1_epi32(0x00FF00FF), ga = _mm_set1_epi32(int(0xFF00FF00u));
        for (; k + 4 <= n; k += 4) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * std::size_t(k)));
            if (Clamp) {
                const __m128i a = _mm_srli_epi32(v, 24);
                const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 8));
                v = _mm_min_epu8(v, _mm_or_si128(a2, _mm_slli_epi32(a2, 16)));
            }
            const __m128i t = _mm_and_si128(v, rb);
            const __m128i swapped = _mm_or_si128(_mm_slli_epi32(t, 16), _mm_srli_epi32(t, 16));
            v = _mm_or_si128(_mm_and_si128(v, ga), _mm_and_si128(swapped, rb));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 4 * std::size_t(k)), v);
        }
#endif
        for (; k < n; ++k) {
            std::uint32_t v;
            std::memcpy(&v, p + 4 * std::size_t(k), 4);
            std::uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
            const std::uint32_t a = v >> 24;
            if (Clamp) r = std::min(r, a), g = std::min(g, a), b = std::min(b, a);
            const std::uint32_t w = r | g << 8 | b << 16 | a << 24;
            std::memcpy(o + 4 * std::size_t(k), &w, 4);
        }
    }
    void copyBackwards(agg::rgba8* out, const std::uint8_t* p, unsigned n) const noexcept {
        for (unsigned k = 0; k < n; ++k, p -= 4) out[k] = colorAt(p);
    }
    void copyRepeated(agg::rgba8* out, const std::uint8_t* p, unsigned n) const noexcept {
        const agg::rgba8 c = colorAt(p);
        for (unsigned k = 0; k < n; ++k) out[k] = c;
    }

    void fade(agg::rgba8* span, unsigned len) const noexcept {
        const std::uint8_t* m = mulTable[opacity_];
        for (unsigned i = 0; i < len; ++i) {
            agg::rgba8& c = span[i];
            if (c.a == 0) continue;
            c.a = m[c.a];
            if (!premultiplied_) continue;
            if (c.a == 0) {
                c.r = c.g = c.b = 0;
            } else {
                c.r = m[c.r], c.g = m[c.g], c.b = m[c.b];
            }
        }
    }

    ImageRowCache* rows_;
    std::int64_t tx_, ty_;
    ImageEdge ex_, ey_;
    unsigned opacity_;
    bool premultiplied_;
};

}  // namespace wyr
