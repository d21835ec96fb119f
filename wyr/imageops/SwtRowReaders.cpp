#include "wyr/imageops/SwtRowReaders.h"

#include <cstring>
#include <new>

#include "wyr/imageops/RowAccess.h"
#include "wyr/imageops/RowKernels.h"
#include "wyr/imageops/RowKernelsAvx2.h"

// The per-pixel loops are plain shifts, masks and table loads over whole
// rows: let the compiler vectorise them whatever the build's level.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("tree-vectorize")
#endif

namespace wyr {

namespace {

using rows::store32;

// One channel of a direct palette: (v & mask) << left >> right, where one of
// the two counts is 0. Counts are taken modulo 32 on unsigned values, so any
// int shift (INT_MIN included) is defined.
struct Channel {
    std::uint32_t mask, left, right;
    Channel(int m, int shift) noexcept : mask(std::uint32_t(m)) {
        const std::uint32_t s = std::uint32_t(shift);
        left = shift < 0 ? 0 : (s & 31);
        right = shift < 0 ? ((0u - s) & 31) : 0;
    }
    std::uint32_t operator()(std::uint32_t v) const noexcept { return (((v & mask) << left) >> right) & 0xFF; }
};

struct DirectColor {
    Channel r, g, b;
    explicit DirectColor(const ImageDescriptor& d) noexcept
        : r(d.redMask, d.redShift), g(d.greenMask, d.greenShift), b(d.blueMask, d.blueShift) {}
    std::uint32_t operator()(std::uint32_t v) const noexcept { return (r(v) << 16) | (g(v) << 8) | b(v); }
};

// Indexed palette entry, black beyond the palette's end.
struct IndexedColor {
    const std::int32_t* palette;
    std::uint32_t length;
    explicit IndexedColor(const ImageDescriptor& d) noexcept
        : palette(d.palette), length(d.palette && d.paletteLength > 0 ? std::uint32_t(d.paletteLength) : 0) {}
    std::uint32_t operator()(std::uint32_t v) const noexcept {
        return v < length ? std::uint32_t(palette[v]) & 0xFFFFFF : 0;
    }
};

// The alpha rule of SWT data for one row, in its order.
struct AlphaRule {
    bool transparent;
    std::uint32_t transparentValue;
    std::uint32_t constant;          // global alpha, or 255
    const std::uint8_t* perPixel;    // this row's alpha data, when it applies

    AlphaRule(const ImageDescriptor& d, int y) noexcept
        : transparent(d.transparentPixel != -1),
          transparentValue(std::uint32_t(d.transparentPixel)),
          constant(d.alphaMode != -1 ? std::uint32_t(d.alphaMode) & 0xFF : 255),
          perPixel(d.alphaMode == -1 && d.alphaData
                       ? d.alphaData + std::size_t(std::uint32_t(y)) * rows::width(d)
                       : nullptr) {}

    avx2::SwtAlpha vector() const noexcept { return {transparent, transparentValue, constant, perPixel}; }
};

void buildTable(SwtColorTable& t, const ImageDescriptor& d, bool direct) noexcept {
    const AlphaRule a(d, 0);
    t.perPixelAlpha = a.perPixel != nullptr;
    const std::uint32_t alpha = t.perPixelAlpha ? 0xFF : a.constant;
    const DirectColor dc(d);
    const IndexedColor ic(d);
    for (std::uint32_t v = 0; v < 256; ++v) {
        const std::uint32_t rgb = direct ? dc(v) : ic(v);
        const bool clear = a.transparent && v == a.transparentValue;
        t.entry[v] = rgb | ((clear ? 0 : alpha) << 24);
    }
}

// Pixels x0 ... w - 1 of a row through a table: kDepth bits each, leftmost
// pixel in the most significant bits of a byte; x0 a multiple of the pixels
// per byte. The reference loop of depths up to 8.
template <int kDepth>
void tableRow(const SwtColorTable& t, const std::uint8_t* s, std::uint8_t* dst, std::size_t x0, std::size_t w,
              const std::uint8_t* alpha) noexcept {
    constexpr unsigned kPerByte = 8 / kDepth;
    constexpr unsigned kMask = (1u << kDepth) - 1;
    if (!alpha) {
        // Whole bytes first, each giving kPerByte pixels; then the rest.
        const std::size_t whole = w / kPerByte;
        for (std::size_t i = x0 / kPerByte; i < whole; ++i) {
            const unsigned b = s[i];
            for (unsigned k = 0; k < kPerByte; ++k)
                store32(dst + 4 * (i * kPerByte + k), t.entry[(b >> (8 - kDepth * (k + 1))) & kMask]);
        }
        for (std::size_t x = whole * kPerByte > x0 ? whole * kPerByte : x0; x < w; ++x) {
            const unsigned shift = 8 - kDepth * (unsigned(x % kPerByte) + 1);
            store32(dst + 4 * x, t.entry[(s[x / kPerByte] >> shift) & kMask]);
        }
    } else {
        for (std::size_t x = x0; x < w; ++x) {
            const unsigned shift = 8 - kDepth * (unsigned(x % kPerByte) + 1);
            const std::uint32_t e = t.entry[(s[x / kPerByte] >> shift) & kMask];
            store32(dst + 4 * x, e & (0x00FFFFFFu | (std::uint32_t(alpha[x]) << 24)));
        }
    }
}

// Alpha data over n finished pixels: each alpha byte and-ed with the pixel's.
void andAlphaRow(std::uint8_t* dst, const std::uint8_t* alpha, std::size_t n, bool vector) noexcept {
    for (std::size_t x = vector ? avx2::andAlpha(dst, alpha, n) : 0; x < n; ++x) {
        std::uint8_t* p = dst + 4 * x + 3;
        *p = std::uint8_t(*p & alpha[x]);
    }
}

// Depths 1, 2 and 4 a whole byte at a time: the byte's pixels are one run of
// the table, copied at once; alpha data is applied over the finished pixels.
// Returns the pixels done (whole bytes only).
template <int kDepth>
std::size_t runRow(const SwtByteRuns& runs, const std::uint8_t* s, std::uint8_t* dst, std::size_t w,
                   const std::uint8_t* alpha, bool vector) noexcept {
    constexpr unsigned kPerByte = 8 / kDepth;
    const std::size_t whole = w / kPerByte;
    for (std::size_t i = 0; i < whole; ++i)
        std::memcpy(dst + 4 * kPerByte * i, runs.pixel + kPerByte * s[i], 4 * kPerByte);
    const std::size_t n = whole * kPerByte;
    if (alpha) andAlphaRow(dst, alpha, n, vector);
    return n;
}

inline std::uint64_t entryPair(const SwtColorTable& t, std::uint64_t v, unsigned at) noexcept {
    return std::uint64_t(t.entry[(v >> at) & 0xFF]) | (std::uint64_t(t.entry[(v >> (at + 8)) & 0xFF]) << 32);
}

inline std::uint64_t alphaPair(std::uint64_t a, unsigned at) noexcept {
    return 0x00FFFFFF00FFFFFFull | (((a >> at) & 0xFF) << 24) | (((a >> (at + 8)) & 0xFF) << 56);
}

inline void store64(std::uint8_t* p, std::uint64_t v) noexcept { std::memcpy(p, &v, 8); }

// Depth 8 eight pixels at a time: one load of eight values, two entries per
// store, each pair stored on its own (building 32 bytes on the stack first
// would make the copy wait on narrower stores). Returns the pixels done.
std::size_t pairRow8(const SwtColorTable& t, const std::uint8_t* s, std::uint8_t* dst, std::size_t w,
                     const std::uint8_t* alpha) noexcept {
    const std::size_t n = w & ~std::size_t(7);
    std::uint64_t v, a;
    if (!alpha) {
        for (std::size_t x = 0; x < n; x += 8) {
            std::memcpy(&v, s + x, 8);
            std::uint8_t* p = dst + 4 * x;
            store64(p, entryPair(t, v, 0));
            store64(p + 8, entryPair(t, v, 16));
            store64(p + 16, entryPair(t, v, 32));
            store64(p + 24, entryPair(t, v, 48));
        }
    } else {
        for (std::size_t x = 0; x < n; x += 8) {
            std::memcpy(&v, s + x, 8);
            std::memcpy(&a, alpha + x, 8);
            std::uint8_t* p = dst + 4 * x;
            store64(p, entryPair(t, v, 0) & alphaPair(a, 0));
            store64(p + 8, entryPair(t, v, 16) & alphaPair(a, 16));
            store64(p + 16, entryPair(t, v, 32) & alphaPair(a, 32));
            store64(p + 24, entryPair(t, v, 48) & alphaPair(a, 48));
        }
    }
    return n;
}

void tableRow(const SwtColorTable& t, const SwtByteRuns* runs, int depth, const ImageDescriptor& d, int y,
              std::uint8_t* dst) noexcept {
    const std::uint8_t* s = rows::start(d, y);
    const std::size_t w = rows::width(d);
    const std::uint8_t* alpha =
        t.perPixelAlpha ? d.alphaData + std::size_t(std::uint32_t(y)) * w : nullptr;
    const RowKernels level = activeRowKernels();
    const bool fast = level != RowKernels::Reference, vector = level == RowKernels::Avx2;
    switch (depth) {
        case 1: tableRow<1>(t, s, dst, fast && runs ? runRow<1>(*runs, s, dst, w, alpha, vector) : 0, w, alpha); break;
        case 2: tableRow<2>(t, s, dst, fast && runs ? runRow<2>(*runs, s, dst, w, alpha, vector) : 0, w, alpha); break;
        case 4:
            if (vector) {
                const std::size_t n = avx2::nibbleRow(t.entry, s, dst, w);
                if (alpha) andAlphaRow(dst, alpha, n, true);
                tableRow<4>(t, s, dst, n, w, alpha);
            } else {
                tableRow<4>(t, s, dst, fast && runs ? runRow<4>(*runs, s, dst, w, alpha, vector) : 0, w, alpha);
            }
            break;
        default:
            if (vector) {
                tableRow<8>(t, s, dst, avx2::byteTableRow(t.entry, s, alpha, dst, w), w, alpha);
            } else {
                tableRow<8>(t, s, dst, fast ? pairRow8(t, s, dst, w, alpha) : 0, w, alpha);
            }
            break;
    }
}

void buildRuns(SwtByteRuns& runs, const SwtColorTable& t, int depth) noexcept {
    const unsigned perByte = 8 / unsigned(depth), mask = (1u << depth) - 1;
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned k = 0; k < perByte; ++k)
            runs.pixel[perByte * b + k] = t.entry[(b >> (8 - unsigned(depth) * (k + 1))) & mask];
}

// Pixels wider than a table can cover: colour and alpha per pixel, with the
// alpha rule resolved once per row into one of four loops.
template <bool kAlphaData, bool kTransparent, class Pixel>
void valueRow(const std::uint8_t* s, std::uint8_t* dst, std::size_t x0, std::size_t w, const AlphaRule& a,
              Pixel pixel) noexcept {
    for (std::size_t x = x0; x < w; ++x) {
        std::uint32_t v, rgb;
        pixel(s, x, v, rgb);
        std::uint32_t alpha = kAlphaData ? a.perPixel[x] : a.constant;
        if (kTransparent && v == a.transparentValue) alpha = 0;
        store32(dst + 4 * x, rgb | (alpha << 24));
    }
}

// The vector loop (when the CPU has one) takes whole groups of pixels, the
// plain loop the rest.
template <class Pixel>
void valueRow(const ImageDescriptor& d, int y, std::uint8_t* dst, Pixel pixel) noexcept {
    const std::uint8_t* s = rows::start(d, y);
    const std::size_t w = rows::width(d);
    const AlphaRule a(d, y);
    const std::size_t x0 = activeRowKernels() == RowKernels::Avx2 ? pixel.vector(s, dst, w, a) : 0;
    if (a.perPixel) {
        if (a.transparent) valueRow<true, true>(s, dst, x0, w, a, pixel);
        else valueRow<true, false>(s, dst, x0, w, a, pixel);
    } else {
        if (a.transparent) valueRow<false, true>(s, dst, x0, w, a, pixel);
        else valueRow<false, false>(s, dst, x0, w, a, pixel);
    }
}

// Pixel values: 16 bits least significant byte first, 24 and 32 most
// significant first.
inline std::uint32_t value16(const std::uint8_t* p) noexcept { return p[0] | (std::uint32_t(p[1]) << 8); }
inline std::uint32_t value24(const std::uint8_t* p) noexcept {
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}
inline std::uint32_t value32(const std::uint8_t* p) noexcept { return __builtin_bswap32(rows::load32(p)); }

// Indexed wide pixels through the reader's converted table: one unsigned
// compare sends every value past the palette to the black entry. Alpha data
// and a transparent value past the end are the only per-pixel alpha work.
template <bool kAlphaData, bool kTransparent>
inline std::uint32_t tablePixel(const std::uint32_t* e, std::uint32_t last, std::uint32_t v, const AlphaRule& a,
                                std::size_t x) noexcept {
    std::uint32_t p = e[v < last ? v : last];
    if (kAlphaData) p &= 0x00FFFFFFu | (std::uint32_t(a.perPixel[x]) << 24);
    if (kTransparent && v == a.transparentValue) p &= 0x00FFFFFFu;
    return p;
}

template <int kBytes, bool kAlphaData, bool kTransparent>
void indexRow(const SwtIndexTable& t, const std::uint8_t* s, std::uint8_t* dst, std::size_t x0, std::size_t w,
              const AlphaRule& a) noexcept {
    const std::uint32_t* e = t.entry.get();
    const std::uint32_t last = t.last;
    // A 24-bit value is loaded as four bytes, but the row's last one as
    // three: its fourth byte may lie past the data.
    const std::size_t body = kBytes == 3 ? w - 1 : w;
    for (std::size_t x = x0; x < body; ++x) {
        std::uint32_t v;
        if constexpr (kBytes == 2) v = value16(s + 2 * x);
        else if constexpr (kBytes == 3) v = value32(s + 3 * x) >> 8;
        else v = value32(s + 4 * x);
        store32(dst + 4 * x, tablePixel<kAlphaData, kTransparent>(e, last, v, a, x));
    }
    if (kBytes == 3 && x0 < w)
        store32(dst + 4 * body, tablePixel<kAlphaData, kTransparent>(e, last, value24(s + 3 * body), a, body));
}

// The table loop for the row's alpha rule; false when the reader has no
// table or runs the reference loops.
template <int kBytes>
bool indexRow(const SwtIndexTable& t, const ImageDescriptor& d, int y, std::uint8_t* dst) noexcept {
    if (!t.entry || activeRowKernels() == RowKernels::Reference) return false;
    const std::uint8_t* s = rows::start(d, y);
    const std::size_t w = rows::width(d);
    const AlphaRule a(d, y);
    std::size_t x0 = 0;
    if (activeRowKernels() == RowKernels::Avx2) {
        avx2::SwtAlpha rule = a.vector();
        rule.transparent = t.transparentPastEnd;
        x0 = avx2::indexTableRow(kBytes, t.entry.get(), t.last, rule, s, dst, w);
    }
    if (a.perPixel) {
        if (t.transparentPastEnd) indexRow<kBytes, true, true>(t, s, dst, x0, w, a);
        else indexRow<kBytes, true, false>(t, s, dst, x0, w, a);
    } else {
        if (t.transparentPastEnd) indexRow<kBytes, false, true>(t, s, dst, x0, w, a);
        else indexRow<kBytes, false, false>(t, s, dst, x0, w, a);
    }
    return true;
}

void buildDirectTables(SwtDirectTables& t, const ImageDescriptor& d) noexcept {
    const DirectColor c(d);
    for (std::uint32_t k = 0; k < 4; ++k)
        for (std::uint32_t b = 0; b < 256; ++b) t.byteColor[k][b] = c(b << (8 * k));
    const Channel* channels[3] = {&c.r, &c.g, &c.b};
    for (int i = 0; i < 3; ++i) t.channel[i] = {channels[i]->mask, channels[i]->left, channels[i]->right};
}

struct Direct16 {
    const SwtDirectTables& t;
    const avx2::SwtChannel* channels;
    std::size_t vector(const std::uint8_t* s, std::uint8_t* dst, std::size_t w, const AlphaRule& a) const noexcept {
        return avx2::directRow(2, channels, a.vector(), s, dst, w);
    }
    void operator()(const std::uint8_t* s, std::size_t x, std::uint32_t& v, std::uint32_t& rgb) const noexcept {
        const std::uint8_t* p = s + 2 * x;
        v = value16(p);
        rgb = t.byteColor[0][p[0]] | t.byteColor[1][p[1]];
    }
};
struct Direct24 {
    const SwtDirectTables& t;
    const avx2::SwtChannel* channels;
    std::size_t vector(const std::uint8_t* s, std::uint8_t* dst, std::size_t w, const AlphaRule& a) const noexcept {
        return avx2::directRow(3, channels, a.vector(), s, dst, w);
    }
    void operator()(const std::uint8_t* s, std::size_t x, std::uint32_t& v, std::uint32_t& rgb) const noexcept {
        const std::uint8_t* p = s + 3 * x;
        v = value24(p);
        rgb = t.byteColor[2][p[0]] | t.byteColor[1][p[1]] | t.byteColor[0][p[2]];
    }
};
struct Direct32 {
    const SwtDirectTables& t;
    const avx2::SwtChannel* channels;
    std::size_t vector(const std::uint8_t* s, std::uint8_t* dst, std::size_t w, const AlphaRule& a) const noexcept {
        return avx2::directRow(4, channels, a.vector(), s, dst, w);
    }
    void operator()(const std::uint8_t* s, std::size_t x, std::uint32_t& v, std::uint32_t& rgb) const noexcept {
        const std::uint8_t* p = s + 4 * x;
        v = value32(p);
        rgb = t.byteColor[3][p[0]] | t.byteColor[2][p[1]] | t.byteColor[1][p[2]] | t.byteColor[0][p[3]];
    }
};
template <int kBytes>
struct Indexed {
    IndexedColor color;
    // Palettes too long for a table: no vector loop.
    std::size_t vector(const std::uint8_t*, std::uint8_t*, std::size_t, const AlphaRule&) const noexcept { return 0; }
    void operator()(const std::uint8_t* s, std::size_t x, std::uint32_t& v, std::uint32_t& rgb) const noexcept {
        const std::uint8_t* p = s + kBytes * x;
        v = kBytes == 2 ? value16(p) : kBytes == 3 ? value24(p) : value32(p);
        rgb = color(v);
    }
};

}  // namespace

bool SwtIndexTable::build(const ImageDescriptor& d) noexcept {
    const IndexedColor color(d);
    std::uint32_t n = color.length;
    if (d.depth == 16 && n > 0x10000) n = 0x10000;  // entries no 16-bit value reaches
    if (n > kMaxEntries) return false;
    // A table larger than the image costs more to build than the lookups it saves.
    const std::uint64_t pixels = std::uint64_t(rows::width(d)) * std::uint64_t(d.height > 0 ? d.height : 0);
    if (n > kSmallTable && n > pixels) return false;
    entry.reset(new (std::nothrow) std::uint32_t[std::size_t(n) + 1]);
    if (!entry) return false;
    const AlphaRule a(d, 0);
    const std::uint32_t alpha = (a.perPixel ? 0xFFu : a.constant) << 24;
    for (std::uint32_t v = 0; v < n; ++v) entry[v] = color(v) | alpha;
    entry[n] = alpha;  // black: every value past the end
    last = n;
    if (a.transparent) {
        if (a.transparentValue < n) entry[a.transparentValue] &= 0x00FFFFFFu;
        else transparentPastEnd = true;
    }
    return true;
}

SwtDirect24Reader::SwtDirect24Reader(const ImageDescriptor& d) noexcept { buildDirectTables(tables_, d); }

void SwtDirect24Reader::convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (rows::inside(y, dst, d)) valueRow(d, y, dst, Direct24{tables_, tables_.channel});
}

SwtIndexed24Reader::SwtIndexed24Reader(const ImageDescriptor& d) noexcept { index_.build(d); }

void SwtIndexed24Reader::convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (rows::inside(y, dst, d) && !indexRow<3>(index_, d, y, dst)) valueRow(d, y, dst, Indexed<3>{IndexedColor(d)});
}

SwtDirect16Reader::SwtDirect16Reader(const ImageDescriptor& d) noexcept { buildDirectTables(tables_, d); }

void SwtDirect16Reader::convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (rows::inside(y, dst, d)) valueRow(d, y, dst, Direct16{tables_, tables_.channel});
}

SwtIndexed16Reader::SwtIndexed16Reader(const ImageDescriptor& d) noexcept { index_.build(d); }

void SwtIndexed16Reader::convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (rows::inside(y, dst, d) && !indexRow<2>(index_, d, y, dst)) valueRow(d, y, dst, Indexed<2>{IndexedColor(d)});
}

SwtDirect8Reader::SwtDirect8Reader(const ImageDescriptor& d) noexcept { buildTable(table_, d, true); }

void SwtDirect8Reader::convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (rows::inside(y, dst, d)) tableRow(table_, nullptr, 8, d, y, dst);
}

SwtIndexed8Reader::SwtIndexed8Reader(const ImageDescriptor& d) noexcept { buildTable(table_, d, false); }

void SwtIndexed8Reader::convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (rows::inside(y, dst, d)) tableRow(table_, nullptr, 8, d, y, dst);
}

SwtDirectPackedReader::SwtDirectPackedReader(const ImageDescriptor& d) noexcept {
    if (d.depth == 32) {
        buildDirectTables(tables_, d);
    } else {
        buildTable(table_, d, true);
        buildRuns(runs_, table_, d.depth);
    }
}

void SwtDirectPackedReader::convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (!rows::inside(y, dst, d)) return;
    if (d.depth == 32)
        valueRow(d, y, dst, Direct32{tables_, tables_.channel});
    else
        tableRow(table_, &runs_, d.depth, d, y, dst);
}

SwtIndexedPackedReader::SwtIndexedPackedReader(const ImageDescriptor& d) noexcept {
    if (d.depth != 32) {
        buildTable(table_, d, false);
        buildRuns(runs_, table_, d.depth);
    } else {
        index_.build(d);
    }
}

void SwtIndexedPackedReader::convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept {
    if (!rows::inside(y, dst, d)) return;
    if (d.depth == 32) {
        if (!indexRow<4>(index_, d, y, dst)) valueRow(d, y, dst, Indexed<4>{IndexedColor(d)});
    } else {
        tableRow(table_, &runs_, d.depth, d, y, dst);
    }
}

}  // namespace wyr
