/*
 * Blurs the rows of a region in place with up to three box means, each box reading the result of
 * the one before it. horizontalBoxPasses picks the boxes that fit the width, prepares a reciprocal
 * for each, and copies the row into a scratch line before every box. The box functions slide a sum
 * per channel along that copy and write the means back into the row. With SSE2 the rows go in
 * pairs, and an odd last row goes through boxRow alone.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "wyr/imageops/BoxMean.h"
#include "wyr/imageops/BoxPass.h"

namespace wyr {

namespace {

// One box along one row: `line` is the row before this box, `row` receives
// the means.
void boxRow(std::uint32_t* row, const std::uint32_t* line, std::int64_t width, const Box& b, std::uint32_t q) noexcept {
    // Windows keep b.start pixels clear at both ends. With width 10, start 1 and size 3, last is
    // 6, and the final window covers pixels 6, 7 and 8.
    const std::int64_t size = b.size, last = width - b.start - size;  // last window start
    const std::uint32_t* window = line + b.start;
    // The mean of the window starting at k lands on pixel k + offset; pixels that receive no mean
    // keep their value.
    std::uint32_t* out = row + b.start + b.offset;
#if defined(__SSE2__)
    __m128i sum = _mm_setzero_si128();
    for (std::int64_t i = 0; i < size; ++i) sum = _mm_add_epi32(sum, unpackPixel(window[i]));
    const __m128i qv = _mm_set1_epi32(int(q));
    *out++ = packPixel(boxMean4(sum, qv));
    for (std::int64_t k = b.start + 1; k <= last; ++k) {
        sum = _mm_add_epi32(sum, _mm_sub_epi32(unpackPixel(line[k + size - 1]), unpackPixel(line[k - 1])));
        *out++ = packPixel(boxMean4(sum, qv));
    }
#else
    std::uint32_t sum[4] = {};
    for (std::int64_t i = 0; i < size; ++i)
        for (int c = 0; c < 4; ++c) sum[c] += (window[i] >> (8 * c)) & 0xFF;
    auto put = [&] {
        std::uint32_t v = 0;
        for (int c = 0; c < 4; ++c) v |= boxMean(sum[c], q) << (8 * c);
        *out++ = v;
    };
    put();
    for (std::int64_t k = b.start + 1; k <= last; ++k) {
        const std::uint32_t in = line[k + size - 1], leaving = line[k - 1];
        // A negative difference wraps in unsigned arithmetic and the addition wraps it back: the
        // sum still contains the leaving pixel, so the result is never below zero.
        for (int c = 0; c < 4; ++c) sum[c] += ((in >> (8 * c)) & 0xFF) - ((leaving >> (8 * c)) & 0xFF);
        put();
    }
#endif
}

#if defined(__SSE2__)
// Two rows at once for boxes of at most kNarrowBox pixels: a pixel of each
// row side by side in one register of 16-bit sums, one mean for both.
inline __m128i twoPixels(std::uint32_t a, std::uint32_t b) noexcept {
    const __m128i both = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(a)), _mm_cvtsi32_si128(int(b)));
    return _mm_unpacklo_epi8(both, _mm_setzero_si128());
}

void boxTwoRows(std::uint32_t* rowA, std::uint32_t* rowB, const std::uint32_t* lineA, const std::uint32_t* lineB,
                std::int64_t width, const Box& b, std::uint32_t q) noexcept {
    const std::int64_t size = b.size, last = width - b.start - size;
    std::uint32_t* outA = rowA + b.start + b.offset;
    std::uint32_t* outB = rowB + b.start + b.offset;
    // The reciprocal is split into two 16-bit factors, the bits from 8 upwards and the low byte
    // moved to the top of its lane: 0x012345 gives 0x0123 and 0x4500.
    const __m128i qa = _mm_set1_epi16(short(q >> 8)), qb = _mm_set1_epi16(short((q & 0xFF) << 8));
    __m128i sum = _mm_setzero_si128();
    // A lane has 16 bits, so a channel's sum must stay within 65535, which 257 pixels of 255 just
    // reach.
    for (std::int64_t i = b.start; i < b.start + size; ++i) sum = _mm_add_epi16(sum, twoPixels(lineA[i], lineB[i]));
    auto put = [&] {
        // Only the low 8 bytes count: row A's pixel in bytes 0 to 3, row B's in 4 to 7. The second
        // operand merely fills the upper half.
        const __m128i bytes = _mm_packus_epi16(boxMean8(sum, qa, qb), sum);
        *outA++ = std::uint32_t(_mm_cvtsi128_si32(bytes));
        *outB++ = std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 4)));
    };
    put();
    for (std::int64_t k = b.start + 1; k <= last; ++k) {
        const std::int64_t in = k + size - 1;
        sum = _mm_add_epi16(sum, _mm_sub_epi16(twoPixels(lineA[in], lineB[in]), twoPixels(lineA[k - 1], lineB[k - 1])));
        put();
    }
}
#endif

}  // namespace

void horizontalBoxPasses(const Region& r, std::int64_t rowMargin, const Box* boxes, int count) noexcept {
    const std::int64_t width = r.width, height = r.height;
    if (rowMargin < 0 || height < 2 * rowMargin) return;
    Box fitting[3];
    std::uint32_t q[3];
    int n = 0;
    for (int i = 0; i < count && n < 3; ++i) {
        // A box that does not fit is skipped without using up one of the three places.
        if (!boxFits(boxes[i], width)) continue;
        fitting[n] = boxes[i];
        q[n++] = boxReciprocal(boxes[i].size);
    }
    if (n == 0) return;
    // One copy of the row: each box reads the row as it was before it.
    std::unique_ptr<std::uint32_t[]> line(new (std::nothrow) std::uint32_t[std::size_t(width) * 2]);
    if (!line) return;
    std::int64_t j = rowMargin;
#if defined(__SSE2__)
    std::uint32_t* lineB = line.get() + width;
    // Both rows of a pair must lie inside the margins. With height 7 and margin 1 the pairs are
    // 1-2 and 3-4, and row 5 is left to the loop below.
    for (; j + 1 < height - rowMargin; j += 2) {
        std::uint32_t* rowA = r.row(int(j));
        std::uint32_t* rowB = r.row(int(j + 1));
        for (int i = 0; i < n; ++i) {
            // The copy is renewed for each box, because the box before has just rewritten the row.
            std::memcpy(line.get(), rowA, std::size_t(width) * 4);
            std::memcpy(lineB, rowB, std::size_t(width) * 4);
            if (fitting[i].size >= 2 && fitting[i].size <= kNarrowBox) {
                boxTwoRows(rowA, rowB, line.get(), lineB, width, fitting[i], q[i]);
            } else {
                boxRow(rowA, line.get(), width, fitting[i], q[i]);
                boxRow(rowB, lineB, width, fitting[i], q[i]);
            }
        }
    }
#endif
    for (; j < height - rowMargin; ++j) {
        std::uint32_t* row = r.row(int(j));
        for (int i = 0; i < n; ++i) {
            std::memcpy(line.get(), row, std::size_t(width) * 4);
            boxRow(row, line.get(), width, fitting[i], q[i]);
        }
    }
}

}  // namespace wyr
