// Small images (icons) drawn bilinear through rotations, scales and shears:
// the whole-image sampler gives the bytes of the general span path and of the
// direct bilinear path it bypasses, for every source kind, size, position,
// clip, rule, opacity and antialiasing setting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "paint/image/ImageFixture.h"
#include "wyr/core/DenseCells.h"
#include "wyr/core/LookupTables.h"
#include "wyr/paint/image/ImageRendering.h"

namespace wyrtest {
namespace {

struct Random {
    std::uint64_t s;
    std::uint32_t next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(s >> 33);
    }
    double unit() { return next() / 2147483648.0; }  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return int(next() % std::uint32_t(n)); }
};

// Which paths draw: everything direct (the small-image sampler where it
// applies), the direct paths without it, or none (the general span path).
enum class Paths { All, WithoutSmall, None };

struct PathsScope {
    explicit PathsScope(Paths p) {
        wyr::setImageFastPaths(p != Paths::None);
        wyr::setSmallImageFastPath(p == Paths::All);
    }
    ~PathsScope() {
        wyr::setImageFastPaths(true);
        wyr::setSmallImageFastPath(true);
    }
};

std::uint32_t hashed(std::uint32_t i) {
    i ^= i >> 16;
    i *= 0x7FEB352Du;
    i ^= i >> 15;
    i *= 0x846CA68Bu;
    return i ^ (i >> 16);
}

// Premultiplied colour of alpha a (or, wild, any colour with it).
std::uint32_t pixelOf(std::uint32_t h, std::uint32_t a, bool premultiplied, bool wild) {
    if (!premultiplied || wild) return a << 24 | (h & 0xFFFFFF);
    auto c = [&](int s) { return wyr::mulTable[a][(h >> s) & 0xFF]; };
    return a << 24 | std::uint32_t(c(16)) << 16 | std::uint32_t(c(8)) << 8 | c(0);
}

// One draw: the source, where it goes and through what.
struct Case {
    int w, h;
    int kind;  // 14 native, 2 AWT straight ints, 3 AWT premultiplied ints
    bool wild;
    std::uint32_t seed;
    std::vector<double> image;     // the image's own transform
    std::vector<double> graphics;  // the graphics transform, or none
    int clip;                      // 0 none, 1 rectangle, 2 path
    int rule;
    float alpha;
    bool antiAlias;

    std::string describe() const {
        std::ostringstream o;
        o << w << "x" << h << " kind " << kind << (wild ? " wild" : "") << " seed " << seed << " clip " << clip
          << " rule " << rule << " alpha " << alpha << " aa " << antiAlias << " m";
        for (double v : image) o << " " << v;
        if (!graphics.empty()) {
            o << " g";
            for (double v : graphics) o << " " << v;
        }
        return o.str();
    }
};

constexpr int kTargetW = 64, kTargetH = 56;

std::vector<std::uint32_t> drawn(const Case& k, Paths paths) {
    PathsScope scope(paths);
    ImageCanvas src(k.w, k.h);
    std::vector<jint> ints(std::size_t(k.w) * k.h);
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            const std::uint32_t h = hashed(k.seed ^ std::uint32_t(x * 613 + y * 104729));
            std::uint32_t a = (h >> 24) & 0xFF;
            if ((h & 7) == 0) a = 255;
            if ((h & 7) == 1) a = 0;
            const std::uint32_t p = pixelOf(hashed(h), a, k.kind != 2, k.wild);
            src.set(x, y, p);
            ints[std::size_t(y) * k.w + x] = jint(p);
        }
    ImageCanvas c(kTargetW, kTargetH);
    WYR(setHint)(c.env(), nullptr, c.graphics, wyr::HINT_ANTIALIAS, k.antiAlias ? 1 : 0);
    c.fill([&](int x, int y) {
        const std::uint32_t h = hashed(std::uint32_t(x * 131 + y * 7919 + 1));
        return pixelOf(h, (h >> 24) & 0xFF, true, false);
    });
    if (k.clip == 1) c.g()->setClipRect(5, 7, 41, 33);
    if (k.clip == 2) {
        wyr::GraphicsState& s = c.g()->state();
        s.clipPath.remove_all();
        s.clipPath.move_to(2.5, 1);
        s.clipPath.line_to(61, 9.25);
        s.clipPath.line_to(21.5, 53);
        s.clipPath.close_polygon();
        s.clipBox = wyr::ClipBox{0, 0, kTargetW, kTargetH};
        s.flags &= ~(wyr::CLIP_RECT | wyr::CLIP_CURVES);
    }
    c.composite(k.rule, k.alpha);
    c.hintInterpolation(1);
    if (!k.graphics.empty()) c.transform(k.graphics);
    if (k.kind == 14) {
        c.draw(src.image, k.image);
    } else {
        std::vector<jint> info{0, k.w, k.h, 32, 4 * k.w, k.kind == 2 ? 0 : 1, k.kind};
        c.kept.push_back(k.image);
        WYR(drawAWTImage__I_3I_3D_3I)
        (c.env(), nullptr, c.graphics, c.jni.ints(info), c.jni.doubles(c.kept.back()), c.jni.ints(ints));
    }
    return c.pixels();
}

// Rotation t, scales sx, sy, shear k, then a move to (x, y).
std::vector<double> affine(double t, double sx, double sy, double k, double x, double y) {
    const double c = std::cos(t), s = std::sin(t);
    // [c -s; s c] · [sx k·sx; 0 sy]
    return {c * sx, s * sx, c * k * sx - s * sy, s * k * sx + c * sy, x, y};
}

const int kRules[] = {3, 2, 4, 5, 6, 7, 8, 10, 11, 12, 13, 15};
const int kKinds[][2] = {{14, 0}, {2, 0}, {3, 0}, {3, 1}};

Case randomCase(Random& r, std::uint32_t i) {
    Case k;
    // Mostly icon sizes, now and then past the sampler's limit.
    k.w = 1 + r.below(r.below(8) == 0 ? 60 : 40);
    k.h = 1 + r.below(r.below(8) == 0 ? 60 : 40);
    const int* kind = kKinds[r.below(4)];
    k.kind = kind[0];
    k.wild = kind[1] != 0;
    k.seed = i * 2654435761u + 17;
    const double t = r.below(6) == 0 ? r.below(4) * 1.5707963267948966 : r.range(0, 6.283185307179586);
    const double s = r.below(5) == 0 ? r.range(0.05, 0.6) : r.range(0.6, 2.5);
    const double sy = r.below(3) == 0 ? s * r.range(0.5, 1.5) : s;
    const double shear = r.below(4) == 0 ? r.range(-0.8, 0.8) : 0;
    k.image = affine(t, r.below(7) == 0 ? -s : s, sy, shear, r.range(-20, kTargetW + 10), r.range(-20, kTargetH + 10));
    if (r.below(5) == 0) k.graphics = affine(r.range(-0.3, 0.3), r.range(0.7, 1.4), r.range(0.7, 1.4), 0, r.range(-3, 3), r.range(-3, 3));
    k.clip = r.below(3);
    k.rule = r.below(3) ? 3 : kRules[r.below(12)];
    const float alphas[] = {1.0f, 1.0f, 0.5f, 0.25f, 0.9f};
    k.alpha = alphas[r.below(5)];
    k.antiAlias = r.below(4) != 0;
    return k;
}

TEST(SmallImageSampling, RandomIconsEqualTheSpanPathAndTheDirectPath) {
    Random r{0x1C0115};
    for (std::uint32_t i = 0; i < 3000; ++i) {
        const Case k = randomCase(r, i);
        const std::vector<std::uint32_t> small = drawn(k, Paths::All);
        ASSERT_EQ(small, drawn(k, Paths::None)) << "case " << i << ": " << k.describe();
        ASSERT_EQ(small, drawn(k, Paths::WithoutSmall)) << "case " << i << ": " << k.describe();
        // A quad inside the clip box has its cells summed in place: the same
        // coverage as through the guard and the cell list.
        wyr::denseCellsAllowed() = false;
        const std::vector<std::uint32_t> listed = drawn(k, Paths::All);
        wyr::denseCellsAllowed() = true;
        ASSERT_EQ(small, listed) << "case " << i << " with the cell list: " << k.describe();
    }
}

// Matrices at the edges of what the interpolator steps linearly: far-away
// image positions, extreme magnification and reduction, near-singular and
// mirrored matrices. Spans it cannot step go to the general generator.
TEST(SmallImageSampling, ExtremeMatricesEqualTheSpanPath) {
    const std::vector<std::vector<double>> matrices = {
        {4000, 300, -300, 4000, -60000, -50000},      // a few image pixels fill the target
        {0.01, 0.003, -0.003, 0.01, 30.25, 20.5},     // the image inside one device pixel
        {1e-7, 1, -1, 1e-7, 40.5, 3.25},              // 90 degrees, nearly exact
        {1, 1e-9, 1e-9, 1, 10.5, 10.5},               // all but axis-aligned
        {0.7, 0.7, 0.7, 0.7000001, 20, 10},           // nearly singular
        {-1.3, 0.2, 0.1, -1.1, 50.75, 40.5},          // mirrored on both axes
        {3e5, 1e5, -1e5, 3e5, -3e6, 2e6},             // huge, far outside
        {0.96, 0.28, -0.28, 0.96, 1e7, -1e7},         // far outside the target
    };
    const int kinds[][2] = {{14, 0}, {2, 0}, {3, 1}};
    for (const auto& m : matrices)
        for (const auto& kind : kinds)
            for (int size : {1, 2, 16, 33})
                for (bool aa : {true, false}) {
                    Case k{size, size + 1, kind[0], kind[1] != 0, std::uint32_t(size * 7 + 3), m, {}, 0, 3, 1.0f, aa};
                    ASSERT_EQ(drawn(k, Paths::All), drawn(k, Paths::None)) << k.describe();
                }
}

}  // namespace
}  // namespace wyrtest
