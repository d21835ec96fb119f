#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <agg_span_allocator.h>

#include "wyr/paint/PaintTarget.h"
#include "wyr/compositing/ImageRowBlend.h"

namespace wyr {

// The first k in from .. len - 1 whose cover is full when full is false, or
// not full when it is true; len when there is none. Many covers at a time:
// the interiors of image spans are long runs of full cover.
inline int coverRunEnd(const agg::int8u* covers, int from, int len, bool full) noexcept {
    int k = from;
#if defined(__SSE2__)
    const __m128i all = _mm_set1_epi8(char(agg::cover_full));
    // Sixty-four at a time first: their minimum (maximum) is full exactly
    // when all (any) of them are, so long runs cost a few steps per 64.
    for (; k + 64 <= len; k += 64) {
        auto at = [&](int o) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(covers + k + o)); };
        const __m128i a = at(0), b = at(16), c = at(32), d = at(48);
        const __m128i m = full ? _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d))
                               : _mm_max_epu8(_mm_max_epu8(a, b), _mm_max_epu8(c, d));
        const unsigned isFull = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(m, all)));
        if (full ? isFull != 0xFFFFu : isFull != 0) break;
    }
    for (; k + 16 <= len; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(covers + k));
        unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, all)));
        if (full) m = ~m & 0xFFFFu;
        if (m) return k + __builtin_ctz(m);
    }
    if (k < len) {
        // The last few through one step too, with a cover past the end that
        // ends the run: spans of small shapes are mostly this tail.
        alignas(16) agg::int8u tail[16];
        std::memset(tail, full ? 0 : agg::cover_full, sizeof tail);
        std::memcpy(tail, covers + k, std::size_t(len - k));
        unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(tail)), all)));
        if (full) m = ~m & 0xFFFFu;
        return k + __builtin_ctz(m);
    }
    return k;
#else
    while (k < len && (covers[k] == agg::cover_full) == full) ++k;
    return k;
#endif
}

// Pixels in the target's byte order (B, G, R, A) as AGG colours (R, G, B, A):
// red and blue swap places.
inline void bgraToColors(agg::rgba8* colors, const std::uint32_t* p, unsigned len) noexcept {
    static_assert(sizeof(agg::rgba8) == sizeof(std::uint32_t));
    unsigned i = 0;
#if defined(__SSE2__)
    const __m128i ga = _mm_set1_epi32(int(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
    for (; i + 4 <= len; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i rb = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low), _mm_slli_epi32(_mm_and_si128(v, low), 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colors + i), _mm_or_si128(_mm_and_si128(v, ga), rb));
    }
#endif
    for (; i < len; ++i) {
        const std::uint32_t v = p[i];
        colors[i] = agg::rgba8((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, v >> 24);
    }
}

// Splits a scanline, clipped to the target as the base renderer clips it,
// into runs of full coverage, full(x, y, len), and runs of anything else,
// partial(x, y, len, covers, cover) with covers null for one cover. Before
// its runs, each span as the scanline holds it is announced: whole(x, y, len)
// (an interpolating generator must start where the span starts, or its steps
// round differently).
template <class Scanline, class Whole, class Full, class Partial>
void coverageRuns(const Scanline& sl, const BlendRenderer& ren, Whole&& whole, Full&& full, Partial&& partial) {
    const int y = sl.y();
    if (y < ren.ymin() || y > ren.ymax()) return;
    auto span = sl.begin();
    for (unsigned spans = sl.num_spans(); spans; --spans, ++span) {
        int x = span->x;
        const bool solid = span->len < 0;
        int len = solid ? -span->len : span->len;
        const agg::int8u* covers = span->covers;
        whole(x, y, unsigned(len));
        if (x < ren.xmin()) {
            const int d = ren.xmin() - x;
            len -= d;
            if (!solid) covers += d;
            x = ren.xmin();
        }
        if (x + len > ren.xmax() + 1) len = ren.xmax() + 1 - x;
        if (len <= 0) continue;
        if (solid) {
            if (*covers == agg::cover_full) {
                full(x, y, unsigned(len));
            } else {
                partial(x, y, unsigned(len), nullptr, *covers);
            }
            continue;
        }
        int i = 0;
        while (i < len) {
            const bool isFull = covers[i] == agg::cover_full;
            const int j = coverRunEnd(covers, i + 1, len, isFull);
            if (isFull) {
                full(x + i, y, unsigned(j - i));
            } else {
                partial(x + i, y, unsigned(j - i), covers + i, agg::int8u(0));
            }
            i = j;
        }
    }
}

// A generator that can leave the clamp of premultiplied colour to alpha to
// the renderer (generateUnclamped, clampToAlpha).
template <class G>
concept DefersAlphaClamp = requires(G& g, std::uint32_t* p) {
    g.generateUnclamped(p, 0, 0, 0u);
    G::clampToAlpha(p, 0u);
};

// A scanline renderer for a rule with a row blend and a generator of pixels
// in the target's byte order (generateBgra; premultiplied() says whether
// their colour is; any fade is in them already): each span is generated
// whole, as renderer_scanline_aa generates it; its fully covered runs are
// blended onto the target row directly (ImageRowBlend), the rest go through
// the pixel format as colours. The bytes are the same either way.
template <class Generator>
class ImageDirectRenderer {
public:
    // pixels and colors: span buffers that outlive the sweep (the state's);
    // blend: the target's rule over the generator's pixels at opacity 255
    // (ok()), premultiplied as the generator's are (it clamps colour to
    // alpha where a generator defers that).
    ImageDirectRenderer(PaintTarget& target, Generator& gen, const ImageRowBlend& blend,
                        agg::span_allocator<agg::rgba8>& pixels, agg::span_allocator<agg::rgba8>& colors) noexcept
        : target_(&target), gen_(&gen), blend_(blend), pixels_(&pixels), colors_(&colors) {}

    void prepare() noexcept { gen_->prepare(); }

    template <class Scanline>
    void render(const Scanline& sl) {
        static_assert(sizeof(agg::rgba8) == sizeof(std::uint32_t));
        coverageRuns(
            sl, target_->renderer(),
            [this](int x, int y, unsigned len) {
                x0_ = x;
                row_ = reinterpret_cast<std::uint32_t*>(pixels_->allocate(len));
                if constexpr (DefersAlphaClamp<Generator>) {
                    gen_->generateUnclamped(row_, x, y, len);  // the blend clamps full runs as it reads
                } else {
                    gen_->generateBgra(row_, x, y, len);
                }
            },
            [this](int x, int y, unsigned len) {
                blend_(target_->pixels().pix_ptr(x, y), reinterpret_cast<const std::uint8_t*>(row_ + (x - x0_)),
                       len);
            },
            [this](int x, int y, unsigned len, const agg::int8u* covers, agg::int8u cover) {
                agg::rgba8* colors = colors_->allocate(len);
                std::uint32_t* p = row_ + (x - x0_);
                if constexpr (DefersAlphaClamp<Generator>) {
                    if (gen_->premultiplied()) Generator::clampToAlpha(p, len);
                }
                bgraToColors(colors, p, len);
                target_->renderer().blend_color_hspan(x, y, int(len), colors, covers, cover);
            });
    }

private:
    PaintTarget* target_;
    Generator* gen_;
    ImageRowBlend blend_;
    agg::span_allocator<agg::rgba8>* pixels_;
    agg::span_allocator<agg::rgba8>* colors_;
    std::uint32_t* row_ = nullptr;
    int x0_ = 0;
};

}  // namespace wyr
