#include "wyr/imageops/ChannelLookup.h"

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

template <bool Premultiplied>
void lookupRows(const Region& r, const PlacedTables& t, bool keepR, bool keepG, bool keepB) noexcept {
    for (int j = 0; j < r.height; ++j) {
        std::uint32_t* __restrict p = r.row(j);
        for (int i = 0; i < r.width; ++i) {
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
            p[i] = t.a[a] | t.r[cr] | t.g[cg] | t.b[cb];
        }
    }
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
    if (premultiplied) lookupRows<true>(r, placed, !t.red, !t.green, !t.blue);
    else lookupRows<false>(r, placed, false, false, false);
}

}  // namespace wyr
