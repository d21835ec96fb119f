#pragma once

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <agg_span_allocator.h>

#include "wyr/paint/image/ImageDirectRenderer.h"
#include "wyr/compositing/ImageRowBlend.h"
#include "wyr/paint/PaintTarget.h"
#include "wyr/paint/image/TranslatedImageSpanGenerator.h"

namespace wyr {

// The scanline renderer of the 1:1 path under a rule with a row blend: where a
// span is fully covered and shows a forward run of a source row, the row is
// blended onto the target row directly (ImageRowBlend); everything else (edge coverage,
// clamped or reflected runs) goes through the generator and the pixel format
// as renderer_scanline_aa would send it. The bytes are the same either way.
class TranslatedImageRenderer {
public:
    // spans: a span buffer that outlives the sweep (the state's); blend:
    // the target's rule over the generator's rows (ok()).
    TranslatedImageRenderer(PaintTarget& target, TranslatedImageSpanGenerator& gen, const ImageRowBlend& blend,
                            agg::span_allocator<agg::rgba8>& spans) noexcept
        : target_(&target), gen_(&gen), blend_(blend), spans_(&spans) {}

    void prepare() noexcept { gen_->prepare(); }

    template <class Scanline>
    void render(const Scanline& sl) {
        coverageRuns(
            sl, target_->renderer(), [](int, int, unsigned) {},  // pixels do not depend on where a span starts
            [this](int x, int y, unsigned len) { full(x, y, len); },
            [this](int x, int y, unsigned len, const agg::int8u* covers, agg::int8u cover) {
                partial(x, y, len, covers, cover);
            });
    }

private:
    // Repeated tiles at least this wide are blended one by one from their
    // row; narrower ones are copied into one run first.
    static constexpr std::int64_t kBlendTileWidth = 32;

    void full(int x, int y, unsigned len) {
        BlendPixelFormat& pixels = target_->pixels();
        // A span across whole tiles of an opaque row, where the rule stores
        // opaque sources as they are: the tiles copied straight onto the
        // target row (tiledRun writes the row as seen, in order). Asked
        // first: a lone forward run of such a row would be stored the same.
        const std::int64_t w = gen_->imageWidth();
        if (blend_.storesOpaqueSource() && w <= std::int64_t(len)) {
            int source = 0;
            if (const std::uint8_t* row = gen_->tiledRow(y, source); row && opaqueRow(source, row, w)) {
                gen_->tiledRun(x, y, len, pixels.pix_ptr(x, y));
                return;
            }
        }
        unsigned first = 0;
        if (const std::uint8_t* src = gen_->forwardRun(x, y, len, first); src && first == len) {
            blend_(pixels.pix_ptr(x, y), src, len);
            return;
        }
        // A span across tiles wide enough to blend one by one: from the row
        // itself, a tile at a time.
        std::int64_t c = 0;
        if (const std::uint8_t* row = gen_->repeatedRow(x, y, c); row && w >= kBlendTileWidth) {
            std::uint8_t* to = pixels.pix_ptr(x, y);
            for (unsigned i = 0; i < len;) {
                const unsigned n = unsigned(std::min<std::int64_t>(w - c, len - i));
                blend_(to + 4 * std::size_t(i), row + 4 * c, n);
                i += n;
                c = 0;
            }
            return;
        }
        // Narrower tiles, or reflected ones: the row as seen, copied into
        // one run, then one blend (no edge of a tile splits the blend's
        // steps).
        auto* scratch = reinterpret_cast<std::uint8_t*>(spans_->allocate(len));
        if (const std::uint8_t* seen = gen_->tiledRun(x, y, len, scratch)) {
            blend_(pixels.pix_ptr(x, y), seen, len);
            return;
        }
        unsigned i = 0;
        while (i < len) {
            unsigned n = 0;
            const std::uint8_t* src = gen_->forwardRun(x + int(i), y, len - i, n);
            if (src) {
                blend_(pixels.pix_ptr(x + int(i), y), src, n);
            } else {
                partial(x + int(i), y, n, nullptr, agg::cover_full);
            }
            i += n;
        }
    }

    // Whether source row y (at row, n pixels) is opaque; rows of small tiles
    // are looked at once per draw (a row's pixels do not change during it),
    // as every tile row is met again and again.
    bool opaqueRow(int y, const std::uint8_t* row, std::int64_t n) noexcept {
        if (y < 0 || y >= kKnownRows) return opaque(row, n);
        std::uint8_t& known = rowOpaque_[y];
        if (known == 0) known = opaque(row, n) ? 1 : 2;
        return known == 1;
    }

    // Whether every one of the n pixels (B, G, R, A) has alpha 255.
    static bool opaque(const std::uint8_t* p, std::int64_t n) noexcept {
        std::int64_t k = 0;
#if defined(__SSE2__)
        const __m128i alphas = _mm_set1_epi32(int(0xFF000000u));
        __m128i all = alphas;
        for (; k + 4 <= n; k += 4) {
            all = _mm_and_si128(all, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * k)));
        }
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(all, alphas), alphas)) & 0x8888) != 0x8888) return false;
#endif
        std::uint8_t a = 0xFF;
        for (; k < n; ++k) a &= p[4 * k + 3];
        return a == 0xFF;
    }

    void partial(int x, int y, unsigned len, const agg::int8u* covers, agg::int8u cover) {
        agg::rgba8* colors = spans_->allocate(len);
        gen_->generate(colors, x, y, len);
        target_->renderer().blend_color_hspan(x, y, int(len), colors, covers, cover);
    }

    PaintTarget* target_;
    TranslatedImageSpanGenerator* gen_;
    ImageRowBlend blend_;
    agg::span_allocator<agg::rgba8>* spans_;
    // Source rows whose opacity is remembered: 0 not looked at yet, 1
    // opaque, 2 not.
    static constexpr int kKnownRows = 512;
    std::uint8_t rowOpaque_[kKnownRows] = {};
};

}  // namespace wyr
