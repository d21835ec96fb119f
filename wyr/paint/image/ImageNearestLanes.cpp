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
    const int first = lastRow < firstRow ? 0 : firstRow, last = lastRow < firstRow ? height - 1 : lastRow;
    if (first < 0 || last >= height) return false;
    const std::uint64_t s = std::uint64_t(stride < 0 ? -stride : stride);
    if (s > 0x7FFFFFFFu) return false;
    return s * std::uint64_t(last - first) + std::uint64_t(width - 1) <= 0x7FFFFFFFu;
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

// One axis: its size and what its edge needs.
struct Axis8 {
    __m256i first, last, size, size2;
    __m256 inverse;  // 1 / the period (size, or twice it for reflection)
};

// first .. last: the pixels there (a clamped axis is clamped into them).
__attribute__((target("avx2"))) inline Axis8 axis(int size, ImageEdge e, int first, int last) noexcept {
    Axis8 a;
    a.first = _mm256_set1_epi32(first);
    a.last = _mm256_set1_epi32(last);
    a.size = _mm256_set1_epi32(size);
    a.size2 = _mm256_set1_epi32(2 * size);
    a.inverse = _mm256_set1_ps(1.0f / float(e == ImageEdge::Reflect ? 2 * size : size));
    return a;
}

// v mod p for |v| below 2^22: the float quotient is within one of the true
// one, so one correction each way gives the exact remainder.
__attribute__((target("avx2"))) inline __m256i remainder(__m256i v, __m256i p, __m256 inverse) noexcept {
    const __m256 q = _mm256_floor_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(v), inverse));
    __m256i r = _mm256_sub_epi32(v, _mm256_mullo_epi32(_mm256_cvttps_epi32(q), p));
    r = _mm256_add_epi32(r, _mm256_and_si256(p, _mm256_cmpgt_epi32(_mm256_setzero_si256(), r)));
    r = _mm256_sub_epi32(r, _mm256_andnot_si256(_mm256_cmpgt_epi32(p, r), p));
    return r;
}

// Pixel column (row) of the fixed-point coordinates v on an axis, counted
// from the axis's first pixel there. The clamp into first .. last is the
// image's own clamp on a clamped axis, a no-op for every lane inside the
// span on a tiled one; lanes past the span's end (whose values may have
// wrapped around) are kept inside the pixels there by it.
template <ImageEdge E>
__attribute__((target("avx2"))) inline __m256i pixelOf(__m256i v, const Axis8& a) noexcept {
    __m256i c = _mm256_srai_epi32(v, 8);
    if constexpr (E == ImageEdge::Repeat) c = remainder(c, a.size, a.inverse);
    if constexpr (E == ImageEdge::Reflect) {
        const __m256i m = remainder(c, a.size2, a.inverse);
        const __m256i mirrored = _mm256_sub_epi32(_mm256_sub_epi32(a.size2, m), _mm256_set1_epi32(1));
        c = _mm256_blendv_epi8(mirrored, m, _mm256_cmpgt_epi32(a.size, m));
    }
    return _mm256_sub_epi32(_mm256_min_epi32(_mm256_max_epi32(c, a.first), a.last), a.first);
}

// Pixel offsets from row 0 of the columns and rows.
template <ImageEdge EX, ImageEdge EY>
__attribute__((target("avx2"))) inline __m256i offsets(__m256i x, __m256i y, const Axis8& ax, const Axis8& ay,
                                                       __m256i stride) noexcept {
    return _mm256_add_epi32(_mm256_mullo_epi32(pixelOf<EY>(y, ay), stride), pixelOf<EX>(x, ax));
}

template <ImageEdge EX, ImageEdge EY>
__attribute__((target("avx2"))) bool picks(std::uint32_t* out, const StridedImage& image, const SpanLine& xLine,
                                           const SpanLine& yLine, unsigned len) noexcept {
    Line8 lx, ly;
    if (!start(xLine, lx) || !start(yLine, ly)) return false;
    const bool allRows = image.lastRow < image.firstRow;
    const Axis8 ax = axis(image.width, EX, 0, image.width - 1);
    const Axis8 ay = axis(image.height, EY, allRows ? 0 : image.firstRow, allRows ? image.height - 1 : image.lastRow);
    const __m256i stride = _mm256_set1_epi32(int(image.stride));
    const int* base = reinterpret_cast<const int*>(image.row0);
    unsigned i = 0;
    // The offsets leave the lanes for eight scalar loads: on the Zen 5 this
    // was measured on they beat one gather by about a tenth, and they are
    // never slow where gathers are.
    alignas(32) int off[8];
    for (; i + 8 <= len; i += 8) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(off), offsets<EX, EY>(lx.v, ly.v, ax, ay, stride));
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) std::memcpy(out + i + k, base + off[k], 4);
        step(lx);
        step(ly);
    }
    if (i < len) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(off), offsets<EX, EY>(lx.v, ly.v, ax, ay, stride));
        for (unsigned k = 0; k < len - i; ++k) std::memcpy(out + i + k, base + off[k], 4);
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
    using E = ImageEdge;
    if (image.x == E::Clamp || image.y == E::Clamp) return picks<E::Clamp, E::Clamp>(out, image, x, y, len);
    if (image.lastRow >= image.firstRow) return false;  // a tiled axis needs every row
    // Twice a side must fit a lane, and stay exact as a float divisor.
    if (image.width > (1 << 22) || image.height > (1 << 22)) return false;
    if (image.x == E::Repeat)
        return image.y == E::Repeat ? picks<E::Repeat, E::Repeat>(out, image, x, y, len)
                                    : picks<E::Repeat, E::Reflect>(out, image, x, y, len);
    return image.y == E::Repeat ? picks<E::Reflect, E::Repeat>(out, image, x, y, len)
                                : picks<E::Reflect, E::Reflect>(out, image, x, y, len);
#else
    (void)out, (void)image, (void)x, (void)y, (void)len;
    return false;
#endif
}

}  // namespace wyr
