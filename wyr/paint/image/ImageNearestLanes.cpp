#include "wyr/paint/image/ImageNearestLanes.h"

#include <atomic>
#include <cstring>

#include "wyr/core/CpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define WYR_NEAREST_LANES 1
#endif

namespace wyr {

namespace {
std::atomic<bool> lanesAllowed{true};
}  // namespace

void allowNearestLanes(bool on) noexcept { lanesAllowed.store(on, std::memory_order_relaxed); }

bool StridedImage::fitsLanes() const noexcept {
    if (!row0 || width <= 0 || height <= 0) return false;
    const std::uint64_t s = std::uint64_t(stride < 0 ? -stride : stride);
    if (s > 0x7FFFFFFFu) return false;
    return s * std::uint64_t(height - 1) + std::uint64_t(width - 1) <= 0x7FFFFFFFu;
}

#ifdef WYR_NEAREST_LANES
namespace {

// One line, eight consecutive pixels in the lanes, stepping eight at once.
struct Line8 {
    __m256i v, mod, lft, rem, cnt;
};

__attribute__((target("avx2"))) inline bool start(SpanLine line, Line8& l) noexcept {
    int lft = 0, rem = 0;
    if (!line.leap(8, lft, rem)) return false;
    alignas(32) int v[8], mod[8];
    for (int k = 0; k < 8; ++k) {
        v[k] = line.y(), mod[k] = line.mod();
        ++line;
    }
    l.v = _mm256_load_si256(reinterpret_cast<const __m256i*>(v));
    l.mod = _mm256_load_si256(reinterpret_cast<const __m256i*>(mod));
    l.lft = _mm256_set1_epi32(lft);
    l.rem = _mm256_set1_epi32(rem);
    l.cnt = _mm256_set1_epi32(line.count());
    return true;
}

// Lanes past the span's end may wrap around: they are never stored.
__attribute__((target("avx2"))) inline void step(Line8& l) noexcept {
    l.mod = _mm256_add_epi32(l.mod, l.rem);
    l.v = _mm256_add_epi32(l.v, l.lft);
    const __m256i carry = _mm256_cmpgt_epi32(l.mod, _mm256_setzero_si256());
    l.mod = _mm256_sub_epi32(l.mod, _mm256_and_si256(l.cnt, carry));
    l.v = _mm256_sub_epi32(l.v, carry);
}

// Pixel offsets from row 0 of the clamped columns and rows.
__attribute__((target("avx2"))) inline __m256i offsets(__m256i x, __m256i y, __m256i lastX, __m256i lastY,
                                                       __m256i stride) noexcept {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(x, 8), zero), lastX);
    const __m256i r = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(y, 8), zero), lastY);
    return _mm256_add_epi32(_mm256_mullo_epi32(r, stride), c);
}

__attribute__((target("avx2"))) bool picks(std::uint32_t* out, const StridedImage& image, const SpanLine& xLine,
                                           const SpanLine& yLine, unsigned len) noexcept {
    Line8 lx, ly;
    if (!start(xLine, lx) || !start(yLine, ly)) return false;
    const __m256i lastX = _mm256_set1_epi32(image.width - 1), lastY = _mm256_set1_epi32(image.height - 1);
    const __m256i stride = _mm256_set1_epi32(int(image.stride));
    const int* base = reinterpret_cast<const int*>(image.row0);
    unsigned i = 0;
    for (; i + 8 <= len; i += 8) {
        const __m256i v = _mm256_i32gather_epi32(base, offsets(lx.v, ly.v, lastX, lastY, stride), 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v);
        step(lx);
        step(ly);
    }
    if (i < len) {
        alignas(32) std::uint32_t tail[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(tail), _mm256_i32gather_epi32(base, offsets(lx.v, ly.v, lastX, lastY, stride), 4));
        std::memcpy(out + i, tail, 4 * std::size_t(len - i));
    }
    return true;
}

}  // namespace
#endif

bool nearestLanes(std::uint32_t* out, const StridedImage& image, const SpanLine& x, const SpanLine& y,
                  unsigned len) noexcept {
#ifdef WYR_NEAREST_LANES
    static const bool avx2 = cpuHasAvx2();
    if (!avx2 || !lanesAllowed.load(std::memory_order_relaxed)) return false;
    return picks(out, image, x, y, len);
#else
    (void)out, (void)image, (void)x, (void)y, (void)len;
    return false;
#endif
}

}  // namespace wyr
