#include "wyr/imageops/KernelPass.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "wyr/core/CpuFeatures.h"
#include "wyr/imageops/GaussianKernel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define WYR_KERNEL_AVX2 1
#endif

namespace wyr {

namespace {

using Factor = GaussianKernel::Factor;

std::atomic<bool> avx2Allowed{true};

// Columns of the vertical pass taken together (one 1 KB piece of each row),
// fewer when the ring of a wide kernel would not stay small.
constexpr std::int64_t kStrip = 256;
constexpr std::int64_t kRingBudget = std::int64_t(8) << 20;
// Narrower strips (narrow regions, or kernels too wide for a ring within the
// budget) give way to one column at a time, blurred as a line.
constexpr std::int64_t kMinStrip = 8;
// Kernels from this many taps look for uniform runs in a line; a run gives
// the same output everywhere the whole kernel lies inside it.
constexpr std::int64_t kRunTaps = 32;
constexpr std::int64_t kRunGain = 64;

inline std::uint8_t clampedSum(std::uint32_t s) noexcept { return std::uint8_t(std::min<std::uint32_t>(s >> 16, 255)); }

// dst[i] = the clamped kernel sum for n channel bytes, tap t reading
// src[t * stride + i]: the integer form of the table entries.
void sumTapsScalar(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t stride, const GaussianKernel& k,
                   std::int64_t n) noexcept {
    const Factor* f = k.factors();
    const unsigned pre = k.pre();
    const std::int64_t taps = k.taps();
    for (std::int64_t i = 0; i < n; ++i) {
        const std::uint8_t* p = src + i;
        std::uint32_t s = 0;
        for (std::int64_t t = 0; t < taps; ++t, p += stride) s += (((*p * f[t].m) >> pre) + f[t].add) >> f[t].shift;
        dst[i] = clampedSum(s);
    }
}

#ifdef WYR_KERNEL_AVX2

#define WYR_AVX2 __attribute__((target("avx2")))

// V vectors of eight channels (two pixels) summed over every tap; the sums
// stay in registers, each tap's factor is loaded once for all of them.
template <int V, unsigned kPre>
WYR_AVX2 inline void blockAvx2(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t stride, const Factor* f,
                               std::int64_t taps) noexcept {
    __m256i acc[V];
#pragma GCC unroll 8
    for (int v = 0; v < V; ++v) acc[v] = _mm256_setzero_si256();
    for (std::int64_t t = 0; t < taps; ++t, src += stride) {
        const __m256i m = _mm256_set1_epi32(int(f[t].m));
        const __m256i add = _mm256_set1_epi32(int(f[t].add));
        const __m128i shift = _mm_cvtsi32_si128(int(f[t].shift));
#pragma GCC unroll 8
        for (int v = 0; v < V; ++v) {
            const __m256i x = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 8 * v)));
            __m256i p = _mm256_mullo_epi32(x, m);
            if (kPre) p = _mm256_srli_epi32(p, 1);
            acc[v] = _mm256_add_epi32(acc[v], _mm256_srl_epi32(_mm256_add_epi32(p, add), shift));
        }
    }
    // s >> 16, saturated to 255 by the two packs.
    if constexpr (V % 4 == 0) {
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
#pragma GCC unroll 2
        for (int q = 0; q < V / 4; ++q) {
            const __m256i ab = _mm256_packus_epi32(_mm256_srli_epi32(acc[4 * q], 16), _mm256_srli_epi32(acc[4 * q + 1], 16));
            const __m256i cd =
                _mm256_packus_epi32(_mm256_srli_epi32(acc[4 * q + 2], 16), _mm256_srli_epi32(acc[4 * q + 3], 16));
            const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(ab, cd), order);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32 * q), bytes);
        }
    } else {
        static_assert(V == 1);
        const __m256i s = _mm256_srli_epi32(acc[0], 16);
        const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(s, s), _mm256_packus_epi32(s, s));
        const __m128i both = _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), both);
    }
}

// The channels of whole vectors; returns how many were done.
template <unsigned kPre>
WYR_AVX2 std::int64_t sumTapsAvx2(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t stride, const Factor* f,
                                  std::int64_t taps, std::int64_t n) noexcept {
    std::int64_t i = 0;
    for (; i + 64 <= n; i += 64) blockAvx2<8, kPre>(dst + i, src + i, stride, f, taps);
    for (; i + 8 <= n; i += 8) blockAvx2<1, kPre>(dst + i, src + i, stride, f, taps);
    return i;
}

#endif  // WYR_KERNEL_AVX2

void sumTaps(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t stride, const GaussianKernel& k,
             std::int64_t n) noexcept {
    std::int64_t done = 0;
#ifdef WYR_KERNEL_AVX2
    static const bool avx2 = cpuHasAvx2();
    if (avx2 && avx2Allowed.load(std::memory_order_relaxed)) {
        done = k.pre() ? sumTapsAvx2<1>(dst, src, stride, k.factors(), k.taps(), n)
                       : sumTapsAvx2<0>(dst, src, stride, k.factors(), k.taps(), n);
    }
#endif
    if (done < n) sumTapsScalar(dst + done, src + done, stride, k, n - done);
}

// The output of a window lying wholly inside a run of one pixel value.
class UniformOutput {
public:
    explicit UniformOutput(const GaussianKernel& k) noexcept : k_(k) {}
    std::uint32_t of(std::uint32_t pixel) noexcept {
        if (known_ && pixel == in_) return out_;
        std::uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
            const unsigned v = (pixel >> (8 * c)) & 0xFF;
            std::uint32_t s = 0;
            for (std::int64_t t = 0; t < k_.taps(); ++t) s += k_.entry(t, v);
            out |= std::uint32_t(clampedSum(s)) << (8 * c);
        }
        known_ = true;
        in_ = pixel;
        out_ = out;
        return out;
    }

private:
    const GaussianKernel& k_;
    bool known_ = false;
    std::uint32_t in_ = 0, out_ = 0;
};

// out[p] for p in [radius, length - radius): the kernel over `line`, the
// values before the pass (out may not be line).
void kernelLine(std::uint32_t* out, const std::uint32_t* line, std::int64_t length, const GaussianKernel& k,
                std::int64_t radius, UniformOutput& uniform) noexcept {
    auto compute = [&](std::int64_t from, std::int64_t to) {
        if (from < to)
            sumTaps(reinterpret_cast<std::uint8_t*>(out + from), reinterpret_cast<const std::uint8_t*>(line + from - radius),
                    4, k, 4 * (to - from));
    };
    std::int64_t next = radius;
    if (k.taps() >= kRunTaps) {
        for (std::int64_t i = 0; i < length;) {
            std::int64_t j = i + 1;
            while (j < length && line[j] == line[i]) ++j;
            if (j - i >= k.taps() + kRunGain) {
                const std::int64_t a = i + radius, b = j - radius;
                compute(next, a);
                std::fill(out + a, out + b, uniform.of(line[i]));
                next = b;
            }
            i = j;
        }
    }
    compute(next, length - radius);
}

void horizontalKernelPass(const Region& r, const GaussianKernel& k, std::int64_t radius) noexcept {
    const std::int64_t width = r.width;
    std::unique_ptr<std::uint32_t[]> line(new (std::nothrow) std::uint32_t[std::size_t(width)]);
    if (!line) return;
    UniformOutput uniform(k);
    for (int j = 0; j < r.height; ++j) {
        std::uint32_t* row = r.row(j);
        std::memcpy(line.get(), row, std::size_t(width) * 4);
        kernelLine(row, line.get(), width, k, radius, uniform);
    }
}

// Regions narrower than a strip: each column copied out, blurred as a line
// and its blurred positions copied back.
void columnKernelPass(const Region& r, const GaussianKernel& k, std::int64_t radius) noexcept {
    const std::int64_t height = r.height;
    std::unique_ptr<std::uint32_t[]> line(new (std::nothrow) std::uint32_t[std::size_t(2 * height)]);
    if (!line) return;
    std::uint32_t* in = line.get();
    std::uint32_t* out = in + height;
    UniformOutput uniform(k);
    for (int c = 0; c < r.width; ++c) {
        for (std::int64_t y = 0; y < height; ++y) in[y] = r.row(int(y))[c];
        kernelLine(out, in, height, k, radius, uniform);
        for (std::int64_t y = radius; y < height - radius; ++y) r.row(int(y))[c] = out[y];
    }
}

void verticalKernelPass(const Region& r, const GaussianKernel& k, std::int64_t radius) noexcept {
    const std::int64_t height = r.height, taps = k.taps();
    const std::int64_t strip = std::min({kStrip, std::int64_t(r.width), kRingBudget / (8 * taps)});
    if (strip < kMinStrip) return columnKernelPass(r, k, radius);
    // The rows of the strip as they were before the pass, each in slot
    // y mod taps and again `taps` slots later: the window of every output
    // row is one run of slots.
    std::unique_ptr<std::uint32_t[]> ring(new (std::nothrow) std::uint32_t[std::size_t(2 * taps * strip)]);
    if (!ring) return;
    for (std::int64_t c = 0; c < r.width; c += strip) {
        const std::int64_t n = std::min<std::int64_t>(strip, r.width - c);
        auto put = [&](std::int64_t y) {
            const std::uint32_t* from = r.row(int(y)) + c;
            std::uint32_t* slot = ring.get() + (y % taps) * strip;
            std::memcpy(slot, from, std::size_t(n) * 4);
            std::memcpy(slot + taps * strip, from, std::size_t(n) * 4);
        };
        for (std::int64_t y = 0; y < 2 * radius; ++y) put(y);
        for (std::int64_t p = radius; p < height - radius; ++p) {
            put(p + radius);
            const auto* window = reinterpret_cast<const std::uint8_t*>(ring.get() + ((p - radius) % taps) * strip);
            sumTaps(reinterpret_cast<std::uint8_t*>(r.row(int(p)) + c), window, std::ptrdiff_t(strip) * 4, k, 4 * n);
        }
    }
}

}  // namespace

void allowKernelPassAvx2(bool on) noexcept { avx2Allowed.store(on, std::memory_order_relaxed); }

void gaussianPass(const Region& r, std::int64_t radius, double sigma, bool horizontal) noexcept {
    const std::int64_t length = horizontal ? r.width : r.height;
    // The kernel has to fit along the blurred direction: radius 3 needs at least 7 pixels.
    if (radius < 1 || 2 * radius + 1 > length) return;
    GaussianKernel kernel;
    // If the kernel cannot be built, the region stays as it was.
    if (!kernel.build(radius, sigma)) return;
    if (horizontal) horizontalKernelPass(r, kernel, radius);
    else verticalKernelPass(r, kernel, radius);
}

void gaussianPassByTable(const Region& r, std::int64_t radius, double sigma, bool horizontal) noexcept {
    const std::int64_t length = horizontal ? r.width : r.height;
    if (radius < 1 || 2 * radius + 1 > length) return;
    GaussianKernel k;
    if (!k.build(radius, sigma)) return;
    const std::int64_t taps = k.taps();
    std::unique_ptr<std::uint32_t[]> table(new (std::nothrow) std::uint32_t[std::size_t(taps) * 256]);
    std::unique_ptr<std::uint32_t[]> line(new (std::nothrow) std::uint32_t[std::size_t(length)]);
    if (!table || !line) return;
    for (std::int64_t t = 0; t < taps; ++t) {
        std::uint32_t* row = table.get() + 256 * t;
        const std::uint32_t* from = k.row(t, row);
        if (from != row) std::memcpy(row, from, 1024);
    }
    const int lines = horizontal ? r.height : r.width;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](std::int64_t i) -> std::uint32_t& { return horizontal ? r.row(l)[i] : r.row(int(i))[l]; };
        for (std::int64_t i = 0; i < length; ++i) line[i] = at(i);
        for (std::int64_t p = radius; p < length - radius; ++p) {
            std::uint32_t v = 0;
            for (int c = 0; c < 4; ++c) {
                std::uint32_t s = 0;
                for (std::int64_t t = 0; t < taps; ++t) s += table[256 * t + ((line[p - radius + t] >> (8 * c)) & 0xFF)];
                v |= std::uint32_t(clampedSum(s)) << (8 * c);
            }
            at(p) = v;
        }
    }
}

}  // namespace wyr
