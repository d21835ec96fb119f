/*
 * Convolves the rows or columns of a region in place with a kernel of 2 * radius + 1 taps.
 * gaussianPass checks the radius, builds the kernel and picks the direction. Both directions set
 * the original pixels aside, as a copy of the row or a ring of rows, because the output overwrites
 * the input. A tap is a table lookup by channel byte, giving a product with 16 fraction bits.
 * Tabulated kernels sum all taps of a byte at once through sumAllTaps; others add one tap at a
 * time with addTap and finish with storeSums.
 */
#include "wyr/imageops/KernelPass.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "wyr/imageops/GaussianKernel.h"

namespace wyr {

namespace {

// Columns of the vertical pass taken together (one 1 KB piece of each row).
constexpr std::int64_t kStrip = 256;

// acc[i] += row[src[i]] over n channel bytes: one tap over a run of pixels.
inline void addTap(std::uint32_t* acc, const std::uint8_t* src, const std::uint32_t* row, std::int64_t n) noexcept {
    for (std::int64_t i = 0; i < n; ++i) acc[i] += row[src[i]];
}

// dst[i] = the clamped sum over the taps of rows[t][src[t][i]], for n channel
// bytes: the whole sum of one channel stays in a register. Short kernels get
// their tap count at compile time, so the loop over taps unrolls.
template <int Taps>
void sumTaps(std::uint8_t* dst, const std::uint8_t* const* src, const std::uint32_t* const* rows, std::int64_t taps,
             std::int64_t n) noexcept {
    if constexpr (Taps > 0) {
        // Local copies: stores through dst (bytes) could alias the arrays.
        const std::uint8_t* from[Taps];
        const std::uint32_t* table[Taps];
        for (int t = 0; t < Taps; ++t) {
            from[t] = src[t];
            table[t] = rows[t];
        }
        for (std::int64_t i = 0; i < n; ++i) {
            std::uint32_t s = 0;
            for (int t = 0; t < Taps; ++t) s += table[t][from[t][i]];
            // The clamp comes before the cast: a sum of 0x01000200 shifts down to 256, which the
            // cast alone would store as 0.
            dst[i] = std::uint8_t(std::min<std::uint32_t>(s >> 16, 255));
        }
    } else {
        // Tabulated kernels have at most kTabulatedTaps taps.
        const std::uint8_t* from[GaussianKernel::kTabulatedTaps];
        const std::uint32_t* table[GaussianKernel::kTabulatedTaps];
        // The minimum keeps the copies inside the two local arrays whatever count is passed.
        const std::int64_t count = std::min(taps, GaussianKernel::kTabulatedTaps);
        for (std::int64_t t = 0; t < count; ++t) {
            from[t] = src[t];
            table[t] = rows[t];
        }
        for (std::int64_t i = 0; i < n; ++i) {
            std::uint32_t s = 0;
            for (std::int64_t t = 0; t < count; ++t) s += table[t][from[t][i]];
            dst[i] = std::uint8_t(std::min<std::uint32_t>(s >> 16, 255));
        }
    }
}

void sumAllTaps(std::uint8_t* dst, const std::uint8_t* const* src, const std::uint32_t* const* rows, std::int64_t taps,
                std::int64_t n) noexcept {
    // The tap count is 2 * radius + 1, so these cases are the radii 1 to 4; the 0 form takes its
    // count at run time.
    switch (taps) {
        case 3: return sumTaps<3>(dst, src, rows, taps, n);
        case 5: return sumTaps<5>(dst, src, rows, taps, n);
        case 7: return sumTaps<7>(dst, src, rows, taps, n);
        case 9: return sumTaps<9>(dst, src, rows, taps, n);
        default: return sumTaps<0>(dst, src, rows, taps, n);
    }
}

inline void storeSums(std::uint8_t* dst, const std::uint32_t* acc, std::int64_t n) noexcept {
    for (std::int64_t i = 0; i < n; ++i) dst[i] = std::uint8_t(std::min<std::uint32_t>(acc[i] >> 16, 255));
}

void horizontalKernelPass(const Region& r, const GaussianKernel& k, std::int64_t radius) noexcept {
    // gaussianPass has made sure that at least one output remains. Width 10 and radius 2 give 6
    // outputs, or 24 channel bytes.
    const std::int64_t width = r.width, outputs = width - 2 * radius, channels = 4 * outputs;
    std::unique_ptr<std::uint32_t[]> line(new (std::nothrow) std::uint32_t[std::size_t(width)]);
    std::unique_ptr<std::uint32_t[]> acc(new (std::nothrow) std::uint32_t[std::size_t(channels)]);
    if (!line || !acc) return;
    std::uint32_t spare[256];
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.get());
    // Tabulated kernels: per tap the table row and where its pixels start.
    std::unique_ptr<const std::uint8_t*[]> src;
    std::unique_ptr<const std::uint32_t*[]> rows;
    if (k.tabulated()) {
        src.reset(new (std::nothrow) const std::uint8_t*[std::size_t(k.taps())]);
        rows.reset(new (std::nothrow) const std::uint32_t*[std::size_t(k.taps())]);
        if (!src || !rows) return;
        for (std::int64_t t = 0; t < k.taps(); ++t) {
            // The first output is pixel radius, so its tap t reads pixel t and the middle tap
            // reads the pixel itself. The scratch line stays at one address, so these pointers
            // serve all rows.
            src[t] = bytes + 4 * t;
            rows[t] = k.row(t, spare);
        }
    }
    for (int j = 0; j < r.height; ++j) {
        std::uint32_t* row = r.row(j);
        std::memcpy(line.get(), row, std::size_t(width) * 4);
        auto* out = reinterpret_cast<std::uint8_t*>(row + radius);
        if (k.tabulated()) {
            sumAllTaps(out, src.get(), rows.get(), k.taps(), channels);
            continue;
        }
        // The accumulator starts from zero on each row, since addTap only adds.
        std::memset(acc.get(), 0, std::size_t(channels) * 4);
        // Each table is used up before the next is requested, so a single spare buffer is enough.
        for (std::int64_t t = 0; t < k.taps(); ++t) addTap(acc.get(), bytes + 4 * t, k.row(t, spare), channels);
        storeSums(out, acc.get(), channels);
    }
}

void verticalKernelPass(const Region& r, const GaussianKernel& k, std::int64_t radius) noexcept {
    const std::int64_t height = r.height, taps = k.taps();
    // The last `taps` rows of the strip as they were before the pass.
    std::unique_ptr<std::uint32_t[]> ring(new (std::nothrow) std::uint32_t[std::size_t(taps * kStrip)]);
    std::uint32_t acc[4 * kStrip];
    std::uint32_t spare[256];
    if (!ring) return;
    std::unique_ptr<const std::uint8_t*[]> src;
    std::unique_ptr<const std::uint32_t*[]> rows;
    if (k.tabulated()) {
        src.reset(new (std::nothrow) const std::uint8_t*[std::size_t(taps)]);
        rows.reset(new (std::nothrow) const std::uint32_t*[std::size_t(taps)]);
        if (!src || !rows) return;
        for (std::int64_t t = 0; t < taps; ++t) rows[t] = k.row(t, spare);
    }
    // Strips are independent of each other, and the last takes what is left: width 600 is done as
    // 256, 256 and 88 columns.
    for (std::int64_t c = 0; c < r.width; c += kStrip) {
        const std::int64_t n = std::min<std::int64_t>(kStrip, r.width - c), channels = 4 * n;
        // Row y shares its slot with row y - taps. With radius 2 and 5 taps, row 7 replaces row 2,
        // whose last use was for output row 4.
        auto slot = [&](std::int64_t y) { return ring.get() + (y % taps) * kStrip; };
        // Loads all but the last row of the first window; the loop below adds one row per output.
        for (std::int64_t y = 0; y < 2 * radius; ++y) std::memcpy(slot(y), r.row(int(y)) + c, std::size_t(n) * 4);
        for (std::int64_t p = radius; p < height - radius; ++p) {
            // Row p + radius is still original here, as outputs have only reached row p - 1. It
            // must be saved before later outputs overwrite it.
            std::memcpy(slot(p + radius), r.row(int(p + radius)) + c, std::size_t(n) * 4);
            auto* out = reinterpret_cast<std::uint8_t*>(r.row(int(p)) + c);
            if (k.tabulated()) {
                // The ring turns with each output row, so the pointers are set again to pair tap t
                // with row p - radius + t.
                for (std::int64_t t = 0; t < taps; ++t)
                    src[t] = reinterpret_cast<const std::uint8_t*>(slot(p - radius + t));
                sumAllTaps(out, src.get(), rows.get(), taps, channels);
                continue;
            }
            std::memset(acc, 0, std::size_t(channels) * 4);
            for (std::int64_t t = 0; t < taps; ++t)
                addTap(acc, reinterpret_cast<const std::uint8_t*>(slot(p - radius + t)), k.row(t, spare), channels);
            storeSums(out, acc, channels);
        }
    }
}

}  // namespace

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

}  // namespace wyr
