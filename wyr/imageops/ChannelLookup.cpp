#include "wyr/imageops/ChannelLookup.h"

#include <memory>
#include <new>

#include "wyr/core/LookupTables.h"

namespace wyr {

namespace {

// The identity, standing in for a missing table: one loop serves all cases.
constexpr tables::Line identity = [] {
    tables::Line t{};
    for (int i = 0; i < 256; ++i) t.v[i] = std::uint8_t(i);
    return t;
}();

// Each table widened to the channel's place in the pixel, so that a pixel is
// four loads and three ors.
struct PlacedTables {
    std::uint32_t r[256], g[256], b[256], a[256];
    PlacedTables(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue,
                 const std::uint8_t* alpha) noexcept {
        for (int i = 0; i < 256; ++i) {
            r[i] = std::uint32_t(red[i]) << 16;
            g[i] = std::uint32_t(green[i]) << 8;
            b[i] = blue[i];
            a[i] = std::uint32_t(alpha[i]) << 24;
        }
    }
};

// Without an alpha table, alpha is kept by a mask instead of a fourth load.
template <bool Premultiplied, bool AlphaTable>
void lookupRows(const Region& r, const PlacedTables& t, bool keepR, bool keepG, bool keepB) noexcept {
    for (int j = 0; j < r.height; ++j) {
        std::uint32_t* __restrict p = r.row(j);
        const int n = r.width;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t v = p[i];
            const unsigned a = v >> 24;
            unsigned cr = (v >> 16) & 0xFF, cg = (v >> 8) & 0xFF, cb = v & 0xFF;
            if (Premultiplied && a < 255) {
                const std::uint8_t* d = divTable[a];
                // A channel without a table keeps its premultiplied value.
                cr = keepR ? cr : d[cr];
                cg = keepG ? cg : d[cg];
                cb = keepB ? cb : d[cb];
            }
            p[i] = (AlphaTable ? t.a[a] : v & 0xFF000000u) | t.r[cr] | t.g[cg] | t.b[cb];
        }
    }
}

template <bool Premultiplied>
void lookupRows(const Region& r, const PlacedTables& t, bool alphaTable, bool keepR, bool keepG, bool keepB) noexcept {
    if (alphaTable) lookupRows<Premultiplied, true>(r, t, keepR, keepG, keepB);
    else lookupRows<Premultiplied, false>(r, t, keepR, keepG, keepB);
}

// For premultiplied pixels, each colour table composed with divTable: entry
// [a][c] is the table's byte for colour c at alpha a (entry 255 reads the
// table at c, since opaque colour is not divided). The index a·256 + c is
// then a shift and a mask of the pixel, and a pixel is three byte reads and
// one placed read, as fast as straight lookups. Building a composed table
// costs about as much as 64 K pixels, so small regions keep the direct path.
constexpr std::size_t kComposedEntries = 256 * 256;

void composeWithDivision(std::uint8_t* out, const std::uint8_t* table) noexcept {
    for (int a = 0; a < 255; ++a)
        for (int c = 0; c < 256; ++c) out[a * 256 + c] = table[divTable[a][c]];
    for (int c = 0; c < 256; ++c) out[255 * 256 + c] = table[c];
}

void keepPremultiplied(std::uint8_t* out) noexcept {
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) out[a * 256 + c] = std::uint8_t(c);
}

// Opaque pixels, most of a real picture, take the placed tables (row 255 of
// a composed table is the table itself), which stay in the first-level cache
// where the 64 K composed tables do not. On mostly translucent pictures the
// test costs more than it saves; there every pixel reads the composed tables.
template <bool AlphaTable, bool OpaqueShortcut>
void composedRows(const Region& r, const PlacedTables& placed, const std::uint8_t* red, const std::uint8_t* green,
                  const std::uint8_t* blue) noexcept {
    for (int j = 0; j < r.height; ++j) {
        std::uint32_t* __restrict p = r.row(j);
        const int n = r.width;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t v = p[i];
            const std::uint32_t alpha = AlphaTable ? placed.a[v >> 24] : v & 0xFF000000u;
            if (OpaqueShortcut && v >= 0xFF000000u) {
                p[i] = alpha | placed.r[(v >> 16) & 0xFF] | placed.g[(v >> 8) & 0xFF] | placed.b[v & 0xFF];
                continue;
            }
            const std::uint32_t alphaRow = (v >> 16) & 0xFF00u;
            p[i] = alpha | (std::uint32_t(red[v >> 16]) << 16) | (std::uint32_t(green[alphaRow | ((v >> 8) & 0xFF)]) << 8) |
                   blue[alphaRow | (v & 0xFF)];
        }
    }
}

// Whether at least one pixel in eight of a sample spread over the region
// (32 rows, 32 columns each, shifted from row to row so that no regular
// pattern of the picture hides from it) is opaque: then the shortcut pays.
bool mostlyOpaqueEnough(const Region& r) noexcept {
    constexpr int kSamples = 32;
    int opaque = 0;
    for (int sj = 0; sj < kSamples; ++sj) {
        const std::uint32_t* p = r.row(int(std::int64_t(r.height) * sj / kSamples));
        for (int si = 0; si < kSamples; ++si) {
            const int i = int((std::int64_t(r.width) * si / kSamples + 5 * sj) % r.width);
            opaque += p[i] >= 0xFF000000u;
        }
    }
    return opaque * 8 >= kSamples * kSamples;
}

template <bool AlphaTable>
void composedRows(const Region& r, const PlacedTables& placed, const std::uint8_t* red, const std::uint8_t* green,
                  const std::uint8_t* blue) noexcept {
    if (mostlyOpaqueEnough(r)) composedRows<AlphaTable, true>(r, placed, red, green, blue);
    else composedRows<AlphaTable, false>(r, placed, red, green, blue);
}

// False when the region is small or memory is short; then nothing is done.
bool lookupComposed(const Region& r, const ChannelTables& t, const PlacedTables& placed) noexcept {
    const std::uint8_t* colour[3] = {t.red, t.green, t.blue};
    int distinct = 0;
    bool anyMissing = false;
    for (int k = 0; k < 3; ++k) {
        if (!colour[k]) anyMissing = true;
        else if (!(k > 0 && colour[k] == colour[k - 1]) && !(k > 1 && colour[k] == colour[0])) ++distinct;
    }
    if (distinct == 0) return false;
    if (std::uint64_t(r.width) * std::uint64_t(r.height) < std::uint64_t(distinct) * kComposedEntries) return false;
    const int count = distinct + (anyMissing ? 1 : 0);
    std::unique_ptr<std::uint8_t[]> store(new (std::nothrow) std::uint8_t[count * kComposedEntries]);
    if (!store) return false;
    const std::uint8_t* composed[3] = {};
    int used = 0;
    std::uint8_t* kept = nullptr;
    if (anyMissing) {
        kept = store.get() + std::size_t(used++) * kComposedEntries;
        keepPremultiplied(kept);
    }
    for (int k = 0; k < 3; ++k) {
        if (!colour[k]) composed[k] = kept;
        else if (k > 0 && colour[k] == colour[k - 1]) composed[k] = composed[k - 1];
        else if (k > 1 && colour[k] == colour[0]) composed[k] = composed[0];
        else {
            std::uint8_t* out = store.get() + std::size_t(used++) * kComposedEntries;
            composeWithDivision(out, colour[k]);
            composed[k] = out;
        }
    }
    if (t.alpha) composedRows<true>(r, placed, composed[0], composed[1], composed[2]);
    else composedRows<false>(r, placed, composed[0], composed[1], composed[2]);
    return true;
}

}  // namespace

void lookupRegion(const Region& r, const ChannelTables& t, bool premultiplied) noexcept {
    if (!t.red && !t.green && !t.blue && !t.alpha) return;
    const std::uint8_t* id = identity.v;
    const std::uint8_t* red = t.red ? t.red : id;
    const std::uint8_t* green = t.green ? t.green : id;
    const std::uint8_t* blue = t.blue ? t.blue : id;
    const std::uint8_t* alpha = t.alpha ? t.alpha : id;
    const PlacedTables placed(red, green, blue, alpha);
    const bool alphaTable = t.alpha != nullptr;
    if (!premultiplied) lookupRows<false>(r, placed, alphaTable, false, false, false);
    else if (!lookupComposed(r, t, placed)) lookupRows<true>(r, placed, alphaTable, !t.red, !t.green, !t.blue);
}

}  // namespace wyr
