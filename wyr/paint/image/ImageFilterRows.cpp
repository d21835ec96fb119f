/*
 * Computes one filtered image pixel as a separable weighted sum over a square of taps. The
 * constructor expands the filter's table into two arrays indexed by subpixel phase; pixel() takes
 * one phase's slice from each and hands them to the AVX2 kernel picked at construction or to a
 * scalar loop that ends in finish(). Both paths give the same bytes. Check ok() before calling
 * pixel(), which reads the arrays untested.
 */
#include "wyr/paint/image/ImageFilterRows.h"

#include <atomic>
#include <cstring>
#include <new>

#include "wyr/core/CpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define WYR_FILTER_ROWS_AVX2 1
#endif

namespace wyr {

namespace {

// Relaxed order is enough, since the flag publishes no other data. Only available() reads it;
// pixel() goes by its vector argument.
std::atomic<bool> avx2Allowed{true};

constexpr int kScale = agg::image_subpixel_scale;
constexpr int kMask = agg::image_subpixel_mask;

// The sums carry 28 fraction bits, so adding 2^27 before the shift rounds to nearest: 200 under
// weights that add up to 16384 on each axis arrives as 200·2^28 and leaves as 200. Kernels with
// negative weights can overshoot either way, hence the clamp.
inline std::uint32_t finish(const std::int64_t sum[4]) noexcept {
    constexpr int bits = 2 * agg::image_filter_shift;
    int v[4];
    for (int c = 0; c < 4; ++c) {
        const std::int64_t r = (sum[c] + (std::int64_t(1) << (bits - 1))) >> bits;
        v[c] = r < 0 ? 0 : (r > 255 ? 255 : int(r));
    }
    // Alpha is already clamped here, so every limited value fits its byte and the shifted parts
    // cannot overlap: 210, 90, 40 with alpha 200 become 200, 90, 40.
    const int a = v[3];
    const auto lim = [a](int c) { return std::uint32_t(c < a ? c : a); };
    return lim(v[0]) | lim(v[1]) << 8 | lim(v[2]) << 16 | std::uint32_t(a) << 24;
}

#ifdef WYR_FILTER_ROWS_AVX2
// The row sums are integers below 2^31 and their products with the 15-bit
// row weights below 2^47: in doubles every product, every partial sum and
// the rounding (add 2^27, scale by 2^-28, floor) are exact, the same value
// as the 64-bit integer form, with no lane leaving the vector.
// D: the diameter when it is known here (the loops unroll), 0 for any.
template <unsigned D>
__attribute__((target("avx2"))) std::uint32_t pixelAvx2(const std::uint8_t* const* rows, std::ptrdiff_t offset,
                                                        const std::int32_t* wx, const std::int32_t* wy,
                                                        unsigned diameter) noexcept {
    const unsigned d = D ? D : diameter;
    __m256d sum = _mm256_setzero_pd();
#pragma GCC unroll 16
    for (unsigned j = 0; j < d; ++j) {
        const std::uint8_t* p = rows[j] + offset;
        __m256i acc = _mm256_setzero_si256();
        unsigned i = 0;
#pragma GCC unroll 8
        // Two pixels per turn: exactly eight bytes are loaded, so nothing past the last tap is
        // read.
        for (; i + 2 <= d; i += 2) {
            const __m256i px = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 4 * i)));
            acc = _mm256_add_epi32(acc, _mm256_mullo_epi32(px, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wx + 4 * i))));
        }
        // The two halves hold different taps of the same four channels; adding them leaves one sum
        // per channel.
        __m128i row = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
        // An odd diameter leaves one tap, copied as four bytes so that the load stays inside that
        // pixel.
        if (i < d) {
            std::int32_t one;
            std::memcpy(&one, p + 4 * i, 4);
            const __m128i px = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(one));
            row = _mm_add_epi32(row, _mm_mullo_epi32(px, _mm_loadu_si128(reinterpret_cast<const __m128i*>(wx + 4 * i))));
        }
        sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_cvtepi32_pd(row), _mm256_set1_pd(double(wy[j]))));
    }
    constexpr int bits = 2 * agg::image_filter_shift;
    __m256d r = _mm256_mul_pd(_mm256_add_pd(sum, _mm256_set1_pd(double(std::int64_t(1) << (bits - 1)))),
                              _mm256_set1_pd(1.0 / double(std::int64_t(1) << bits)));
    // Floor rounds negative values down as the scalar right shift does. The values are whole by
    // now, so the conversion to int below does not depend on the rounding mode.
    r = _mm256_min_pd(_mm256_max_pd(_mm256_floor_pd(r), _mm256_setzero_pd()), _mm256_set1_pd(255.0));
    const __m128i v = _mm256_cvtpd_epi32(r);
    __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(v, v), _mm_setzero_si128());
    // Colour limited to alpha (alpha itself unchanged by its own minimum).
    bytes = _mm_min_epu8(bytes, _mm_shuffle_epi8(bytes, _mm_set1_epi8(3)));
    return std::uint32_t(_mm_cvtsi128_si32(bytes));
}

using PixelFn = std::uint32_t (*)(const std::uint8_t* const*, std::ptrdiff_t, const std::int32_t*,
                                  const std::int32_t*, unsigned) noexcept;

// Sizes without a case still work through the general kernel, which takes its loop count from the
// argument.
PixelFn pixelFnFor(unsigned d) noexcept {
    switch (d) {
        case 2: return &pixelAvx2<2>;
        case 4: return &pixelAvx2<4>;
        case 6: return &pixelAvx2<6>;
        case 8: return &pixelAvx2<8>;
        default: return &pixelAvx2<0>;
    }
}
#endif

}  // namespace

bool ImageFilterRows::available() noexcept {
#ifdef WYR_FILTER_ROWS_AVX2
    static const bool has = cpuHasAvx2();
    return has && avx2Allowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

// Acts on later available() calls only: an ImageFilterSpanGenerator keeps the answer it got when
// constructed.
void ImageFilterRows::allowAvx2(bool on) noexcept { avx2Allowed.store(on, std::memory_order_relaxed); }

ImageFilterRows::ImageFilterRows(const agg::image_filter_lut& filter, bool twoByTwo) noexcept
    : diameter_(twoByTwo ? 2 : filter.diameter()), vector_(nullptr) {
#ifdef WYR_FILTER_ROWS_AVX2
    static const bool has = cpuHasAvx2();
    // Chosen by processor alone, not by the flag, so one object can serve both forms.
    if (has) vector_ = pixelFnFor(diameter_);
#endif
    const agg::int16* table = filter.weight_array();
    // With diameter 4 the table start moves on by 256 entries; at phase f tap 0 then reads entry
    // 512 + f of the full table and tap 1 entry 256 + f.
    if (twoByTwo) table += (filter.diameter() / 2 - 1) << agg::image_subpixel_shift;
    // The weight of tap i at phase f, as the span generators index it.
    auto weight = [&](unsigned i, int f) -> std::int32_t {
        return twoByTwo ? table[(i == 0 ? kScale : 0) + f] : table[(kMask - f) + int(i) * kScale];
    };
    const std::size_t d = diameter_;
    weights_.reset(new (std::nothrow) std::int32_t[std::size_t(kScale) * d * 4]);
    rowWeights_.reset(new (std::nothrow) std::int32_t[std::size_t(kScale) * d]);
    if (!weights_ || !rowWeights_) {
        // ok() looks at weights_ alone, so it must be cleared when only the other allocation
        // failed.
        weights_.reset();
        return;
    }
    for (int f = 0; f < kScale; ++f)
        for (unsigned i = 0; i < diameter_; ++i) {
            const std::int32_t w = weight(i, f);
            rowWeights_[std::size_t(f) * d + i] = w;
            // With d = 4, phase 10 and tap 2 the row weight sits at 42 and its four copies at 168
            // to 171.
            for (int c = 0; c < 4; ++c) weights_[(std::size_t(f) * d + i) * 4 + std::size_t(c)] = w;
        }
}

std::uint32_t ImageFilterRows::pixel(const std::uint8_t* const* rows, std::ptrdiff_t offset, int xf, int yf,
                                     bool vector) const noexcept {
    // Both phases must lie in 0..255, as masking with image_subpixel_mask gives; they are not
    // checked here.
    const std::int32_t* wx = weights_.get() + std::size_t(xf) * diameter_ * 4;
    const std::int32_t* wy = rowWeights_.get() + std::size_t(yf) * diameter_;
    if (vector && vector_) return vector_(rows, offset, wx, wy, diameter_);
    // A full row sum of 255·16384 times a weight of 16384 is about 6.8·10^10, too large for 32
    // bits.
    std::int64_t sum[4] = {0, 0, 0, 0};
    for (unsigned j = 0; j < diameter_; ++j) {
        std::int32_t row[4] = {0, 0, 0, 0};
        for (unsigned i = 0; i < diameter_; ++i)
            for (int c = 0; c < 4; ++c) row[c] += wx[4 * i] * rows[j][offset + 4 * i + unsigned(c)];
        for (int c = 0; c < 4; ++c) sum[c] += std::int64_t(wy[j]) * row[c];
    }
    return finish(sum);
}

}  // namespace wyr
