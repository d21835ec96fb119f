#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "wyr/imageops/BoxMean.h"
#include "wyr/imageops/BoxPass.h"

namespace wyr {

namespace {

// Columns summed together: a strip of at most this many pixels per row keeps
// the rings and sums of a cascade in cache while rows are walked in order.
// A narrower region gets strips (and rings) as wide as itself: a ring holds
// box.size rows, so a single column at a large deviation must not pay for
// 256.
constexpr std::int64_t kStrip = 256;

// sums += in - out per channel over n pixels (out may be null: nothing leaves).
void updateSums(std::uint32_t* sums, const std::uint32_t* in, const std::uint32_t* out, std::int64_t n) noexcept {
    std::int64_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = out ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i)) : zero;
        // Differences of bytes fit 16 bits; widened to 32 with their sign.
        const __m128i lo = _mm_sub_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i hi = _mm_sub_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        __m128i* s = reinterpret_cast<__m128i*>(sums + 4 * i);
        _mm_storeu_si128(s + 0, _mm_add_epi32(_mm_loadu_si128(s + 0), _mm_srai_epi32(_mm_unpacklo_epi16(lo, lo), 16)));
        _mm_storeu_si128(s + 1, _mm_add_epi32(_mm_loadu_si128(s + 1), _mm_srai_epi32(_mm_unpackhi_epi16(lo, lo), 16)));
        _mm_storeu_si128(s + 2, _mm_add_epi32(_mm_loadu_si128(s + 2), _mm_srai_epi32(_mm_unpacklo_epi16(hi, hi), 16)));
        _mm_storeu_si128(s + 3, _mm_add_epi32(_mm_loadu_si128(s + 3), _mm_srai_epi32(_mm_unpackhi_epi16(hi, hi), 16)));
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t a = in[i], b = out ? out[i] : 0;
        for (int c = 0; c < 4; ++c) sums[4 * i + c] += ((a >> (8 * c)) & 0xFF) - ((b >> (8 * c)) & 0xFF);
    }
}

// The means of n pixels' sums.
void writeMeans(std::uint32_t* dst, const std::uint32_t* sums, std::uint32_t q, std::int64_t n) noexcept {
    std::int64_t i = 0;
#if defined(__SSE2__)
    const __m128i qv = _mm_set1_epi32(int(q));
    for (; i + 4 <= n; i += 4) {
        const __m128i* s = reinterpret_cast<const __m128i*>(sums + 4 * i);
        const __m128i m0 = boxMean4(_mm_loadu_si128(s + 0), qv), m1 = boxMean4(_mm_loadu_si128(s + 1), qv);
        const __m128i m2 = boxMean4(_mm_loadu_si128(s + 2), qv), m3 = boxMean4(_mm_loadu_si128(s + 3), qv);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(m0, m1), _mm_packs_epi32(m2, m3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), bytes);
    }
#endif
    for (; i < n; ++i) {
        std::uint32_t v = 0;
        for (int c = 0; c < 4; ++c) v |= boxMean(sums[4 * i + c], q) << (8 * c);
        dst[i] = v;
    }
}

// The same for boxes of at most kNarrowBox pixels, whose sums fit 16 bits:
// twice the channels per instruction. The sums wrap modulo 2^16 on the way
// but always come back to their true value.
void updateNarrowSums(std::uint16_t* sums, const std::uint32_t* in, const std::uint32_t* out, std::int64_t n) noexcept {
    std::int64_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = out ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i)) : zero;
        __m128i* s = reinterpret_cast<__m128i*>(sums + 4 * i);
        const __m128i lo = _mm_sub_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i hi = _mm_sub_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        _mm_storeu_si128(s + 0, _mm_add_epi16(_mm_loadu_si128(s + 0), lo));
        _mm_storeu_si128(s + 1, _mm_add_epi16(_mm_loadu_si128(s + 1), hi));
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t a = in[i], b = out ? out[i] : 0;
        for (int c = 0; c < 4; ++c)
            sums[4 * i + c] = std::uint16_t(sums[4 * i + c] + ((a >> (8 * c)) & 0xFF) - ((b >> (8 * c)) & 0xFF));
    }
}

void writeNarrowMeans(std::uint32_t* dst, const std::uint16_t* sums, std::uint32_t q, std::int64_t n) noexcept {
    std::int64_t i = 0;
#if defined(__SSE2__)
    const __m128i a = _mm_set1_epi16(short(q >> 8)), b = _mm_set1_epi16(short((q & 0xFF) << 8));
    for (; i + 4 <= n; i += 4) {
        const __m128i* s = reinterpret_cast<const __m128i*>(sums + 4 * i);
        const __m128i m0 = boxMean8(_mm_loadu_si128(s + 0), a, b), m1 = boxMean8(_mm_loadu_si128(s + 1), a, b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(m0, m1));
    }
#endif
    for (; i < n; ++i) {
        std::uint32_t v = 0;
        for (int c = 0; c < 4; ++c) v |= boxMean(sums[4 * i + c], q) << (8 * c);
        dst[i] = v;
    }
}

// The boxes of one strip of columns as a cascade: every box takes the rows
// the box before it emits, in order, and emits its own rows
// size - 1 - offset rows later (a row outside its windows' outputs passes
// through unchanged). The last box writes back into the region, always
// behind the row the first one reads.
class Cascade {
public:
    struct Stage {
        Box box;
        std::uint32_t q = 0;
        bool narrow = false;  // 16-bit sums
        std::int64_t lag = 0;
        std::uint32_t* ring = nullptr;  // the last box.size input rows
        std::uint32_t* sums = nullptr;  // 4 per column
        std::uint16_t* narrowSums = nullptr;  // the same in 16 bits
        std::uint32_t* out = nullptr;   // one row of means
    };

    Cascade(const Region& r, Stage* stages, int count, std::int64_t stride) noexcept
        : r_(r), stages_(stages), count_(count), stride_(stride) {}

    void run(std::int64_t column, std::int64_t n) noexcept {
        column_ = column;
        n_ = n;
        for (int i = 0; i < count_; ++i) {
            std::memset(stages_[i].sums, 0, std::size_t(n) * 16);
            std::memset(stages_[i].narrowSums, 0, std::size_t(n) * 8);
        }
        for (std::int64_t t = 0; t < r_.height; ++t) push(0, r_.row(int(t)) + column, t);
        finish(0);
    }

private:
    std::uint32_t* slot(const Stage& s, std::int64_t row) const noexcept { return s.ring + (row % s.box.size) * stride_; }

    void push(int i, const std::uint32_t* in, std::int64_t t) noexcept {
        Stage& s = stages_[i];
        std::uint32_t* ring = slot(s, t);
        const std::uint32_t* leaving = t >= s.box.size ? ring : nullptr;
        if (s.narrow) updateNarrowSums(s.narrowSums, in, leaving, n_);
        else updateSums(s.sums, in, leaving, n_);
        std::memcpy(ring, in, std::size_t(n_) * 4);
        if (t < s.lag) return;
        const std::int64_t y = t - s.lag, k = t - s.box.size + 1;  // output row, window start
        if (k >= s.box.start && k <= r_.height - s.box.start - s.box.size) {
            if (s.narrow) writeNarrowMeans(s.out, s.narrowSums, s.q, n_);
            else writeMeans(s.out, s.sums, s.q, n_);
            deliver(i + 1, s.out, y);
        } else {
            deliver(i + 1, slot(s, y), y);
        }
    }

    void deliver(int i, const std::uint32_t* row, std::int64_t y) noexcept {
        if (i < count_) push(i, row, y);
        else std::memcpy(r_.row(int(y)) + column_, row, std::size_t(n_) * 4);
    }

    // The rows still held at the end are past every window: they pass through.
    void finish(int i) noexcept {
        if (i == count_) return;
        const Stage& s = stages_[i];
        for (std::int64_t y = r_.height - s.lag; y < r_.height; ++y) deliver(i + 1, slot(s, y), y);
        finish(i + 1);
    }

    const Region& r_;
    Stage* stages_;
    int count_;
    std::int64_t stride_;  // pixels per ring row: the widest strip
    std::int64_t column_ = 0, n_ = 0;
};

}  // namespace

void verticalBoxPasses(const Region& r, std::int64_t columnMargin, const Box* boxes, int count) noexcept {
    const std::int64_t width = r.width, height = r.height;
    if (columnMargin < 0 || width < 2 * columnMargin) return;
    const std::int64_t first = columnMargin, end = width - columnMargin;
    if (end <= first) return;
    const std::int64_t strip = std::min(kStrip, end - first);
    Cascade::Stage stages[3];
    int n = 0;
    std::int64_t ringPixels = 0;
    for (int i = 0; i < count && n < 3; ++i) {
        const Box& b = boxes[i];
        if (!boxFits(b, height)) continue;
        stages[n].box = b;
        stages[n].q = boxReciprocal(b.size);
        stages[n].narrow = b.size >= 2 && b.size <= kNarrowBox;
        stages[n].lag = b.size - 1 - b.offset;
        ringPixels += b.size * strip;
        ++n;
    }
    if (n == 0) return;
    // A ring never holds more rows than the region has.
    const std::int64_t total = ringPixels + n * 5 * strip;
    std::unique_ptr<std::uint32_t[]> memory(new (std::nothrow) std::uint32_t[std::size_t(total)]);
    std::unique_ptr<std::uint16_t[]> narrow(new (std::nothrow) std::uint16_t[std::size_t(n * 4 * strip)]);
    if (!memory || !narrow) return;
    std::uint32_t* p = memory.get();
    for (int i = 0; i < n; ++i) {
        stages[i].ring = p;
        p += stages[i].box.size * strip;
        stages[i].sums = p;
        p += 4 * strip;
        stages[i].out = p;
        p += strip;
        stages[i].narrowSums = narrow.get() + i * 4 * strip;
    }
    Cascade cascade(r, stages, n, strip);
    for (std::int64_t c = first; c < end; c += strip) cascade.run(c, std::min(strip, end - c));
}

}  // namespace wyr
