#include "wyr/compositing/BlendFunction.h"

#include <algorithm>

#include "wyr/core/LookupTables.h"

namespace wyr {

namespace {

// Byte positions of a B, G, R, A pixel.
constexpr int B = 0, G = 1, R = 2, A = 3;

inline unsigned mul(unsigned a, unsigned b) noexcept { return mulTable[a][b]; }

// Results stay bytes even for sources whose colour exceeds their alpha
// (premultiplied image data from Java is not checked).
inline std::uint8_t byteOf(unsigned v) noexcept { return static_cast<std::uint8_t>(std::min(v, 255u)); }

struct Source {
    unsigned c[3];  // indexed like the pixel: B, G, R
    unsigned a;
};

// Partial coverage scales the whole premultiplied source.
inline Source covered(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, unsigned cover) noexcept {
    if (cover >= 255) return Source{{b, g, r}, a};
    return Source{{mul(cover, b), mul(cover, g), mul(cover, r)}, mul(cover, a)};
}

}  // namespace

// Sca.Da + Dca.(1 - Sa); Da unchanged.
void blendSrcAtop(std::uint8_t* p, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                  std::uint8_t cover) noexcept {
    const Source s = covered(r, g, b, a, cover);
    const unsigned da = p[A];
    for (int i = B; i <= R; ++i) p[i] = byteOf(mul(255 - s.a, p[i]) + mul(da, s.c[i]));
}

// min(Sca.Da, Dca.Sa) + Sca.(1 - Da) + Dca.(1 - Sa); Da' = Sa + Da - Sa.Da.
void blendDarken(std::uint8_t* p, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                 std::uint8_t cover) noexcept {
    const Source s = covered(r, g, b, a, cover);
    const unsigned da = p[A];
    for (int i = B; i <= R; ++i) {
        const unsigned d = p[i];
        p[i] = byteOf(mul(255 - s.a, d) + mul(255 - da, s.c[i]) + std::min(mul(da, s.c[i]), mul(s.a, d)));
    }
    p[A] = byteOf(s.a + da - mul(s.a, da));
}

// Sca + Dca - 2.min(Sca.Da, Dca.Sa); Da' = Sa + Da - Sa.Da.
void blendDifference(std::uint8_t* p, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                     std::uint8_t cover) noexcept {
    const Source s = covered(r, g, b, a, cover);
    const unsigned da = p[A];
    for (int i = B; i <= R; ++i) {
        const unsigned d = p[i];
        // Never negative: M(x, y) <= y, so the minimum is at most Sca and at most Dca.
        p[i] = byteOf(d + s.c[i] - 2 * std::min(mul(da, s.c[i]), mul(s.a, d)));
    }
    p[A] = byteOf(s.a + da - mul(s.a, da));
}

// AGG's classic integer contrast: pushes each channel away from half the
// target alpha by the source's distance from half its alpha; alpha unchanged.
void blendContrast(std::uint8_t* p, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                   std::uint8_t cover) noexcept {
    int s[3] = {b, g, r};
    int sa = a;
    if (cover < 255) {
        for (int& v : s) v = (v * cover + 255) >> 8;
        sa = (sa * cover + 255) >> 8;
    }
    const int da = p[A];
    const int d2a = da >> 1;
    const int s2a = sa >> 1;
    for (int i = B; i <= R; ++i) {
        const int v = (((int(p[i]) - d2a) * ((s[i] - s2a) * 2 + 255)) >> 8) + d2a;
        p[i] = static_cast<std::uint8_t>(std::clamp(v, 0, da));
    }
}

}  // namespace wyr
