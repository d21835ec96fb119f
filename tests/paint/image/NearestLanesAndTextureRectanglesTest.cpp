// Nearest picks in vector lanes and texture fills of axis-aligned rectangles
// held against the paths they bypass: the lanes against the line stepped
// pixel by pixel, and whole random draws against setImageFastPaths(false)
// (AGG's nearest generator over its clamping accessor, the rasterizer's own
// scanlines).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <random>
#include <sstream>
#include <vector>

#include "paint/image/ImageFixture.h"
#include "wyr/core/CpuFeatures.h"
#include "wyr/core/LookupTables.h"
#include "wyr/paint/image/ImageInterpolator.h"
#include "wyr/paint/image/ImageNearestLanes.h"
#include "wyr/paint/image/ImageRendering.h"

namespace wyrtest {
namespace {

struct LanesAllowed {
    explicit LanesAllowed(bool on) { wyr::allowNearestLanes(on); }
    ~LanesAllowed() { wyr::allowNearestLanes(true); }
};

std::uint32_t mixed(std::uint32_t i) {
    i ^= i >> 16;
    i *= 0x7FEB352Du;
    i ^= i >> 15;
    i *= 0x846CA68Bu;
    return i ^ (i >> 16);
}

TEST(NearestLanes, LeapingEightStepsGivesEveryEighthValue) {
    // Every range 0..d over counts 1..40 with d in -600..600 (the whole
    // small domain: remainders 1 to count, steps below and above a pixel).
    for (int count = 1; count <= 40; ++count)
        for (int d = -600; d <= 600; ++d) {
            wyr::SpanLine line(-3, -3 + d, count), leapt = line;
            int lft = 0, rem = 0;
            ASSERT_TRUE(line.leap(8, lft, rem));
            int v = leapt.y(), mod = leapt.mod();
            for (int i = 0; i <= count + 16; ++i, ++line) {
                if (i % 8 == 0) {
                    ASSERT_EQ(v, line.y()) << d << " in " << count << " step " << i;
                    ASSERT_EQ(mod, line.mod()) << d << " in " << count << " step " << i;
                    mod += rem, v += lft;
                    if (mod > 0) mod -= line.count(), ++v;
                }
            }
        }
}

// AGG's wrap of a pixel coordinate into a tiled axis (image_accessor_wrap
// with wrap_mode_repeat or wrap_mode_reflect).
int aggWrap(int v, int size, wyr::ImageEdge e) {
    const unsigned period = unsigned(e == wyr::ImageEdge::Reflect ? 2 * size : size);
    const unsigned m = (unsigned(v) + period * (0x3FFFFFFFu / period)) % period;
    return int(e == wyr::ImageEdge::Reflect && m >= unsigned(size) ? period - m - 1 : m);
}

// The per-pixel picks the lanes replace.
std::vector<std::uint32_t> picked(const wyr::StridedImage& im, wyr::SpanLine x, wyr::SpanLine y, unsigned len) {
    const bool tiled = im.x != wyr::ImageEdge::Clamp && im.y != wyr::ImageEdge::Clamp;
    std::vector<std::uint32_t> out;
    for (unsigned i = 0; i < len; ++i, ++x, ++y) {
        const int c = tiled ? aggWrap(x.y() >> 8, im.width, im.x) : std::clamp(x.y() >> 8, 0, im.width - 1);
        const int r = tiled ? aggWrap(y.y() >> 8, im.height, im.y) : std::clamp(y.y() >> 8, 0, im.height - 1);
        std::uint32_t v;
        std::memcpy(&v, im.row0 + 4 * (std::ptrdiff_t(r) * im.stride + c), 4);
        out.push_back(v);
    }
    return out;
}

TEST(NearestLanes, LanesPickWhatThePixelByPixelWalkPicks) {
    std::mt19937 rng(2701);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int taken = 0;
    for (int n = 0; n < 4000; ++n) {
        const int w = uniform(1, 70), h = uniform(1, 50), pad = uniform(0, 5);
        const bool bottomUp = n % 2;
        std::vector<std::uint32_t> pixels(std::size_t(w + pad) * h);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = mixed(std::uint32_t(i + 977 * n));
        wyr::StridedImage im;
        im.width = w, im.height = h;
        im.stride = bottomUp ? -(w + pad) : w + pad;
        im.row0 = reinterpret_cast<const std::uint8_t*>(pixels.data() + (bottomUp ? std::size_t(w + pad) * (h - 1) : 0));
        // Clamped, tiled both ways, and one axis clamped (which clamps both).
        const wyr::ImageEdge edges[] = {wyr::ImageEdge::Clamp, wyr::ImageEdge::Repeat, wyr::ImageEdge::Reflect};
        im.x = edges[n % 3], im.y = edges[(n / 3) % 3];
        ASSERT_TRUE(im.fitsLanes());
        // Ends inside, around and far outside the image, short and long
        // spans, steps of a fraction of a pixel to several pixels.
        const unsigned len = unsigned(n % 5 == 0 ? uniform(1, 9) : uniform(1, 300));
        const int reach = n % 7 == 0 ? 1 << 28 : 256 * 90;
        const wyr::SpanLine x(uniform(-reach, reach), uniform(-reach, reach), int(len));
        const wyr::SpanLine y(uniform(-reach, reach), uniform(-reach, reach), int(len));
        // Now and then only the rows a clamped span's ends bound are there.
        wyr::StridedImage whole = im;
        if (im.x == wyr::ImageEdge::Clamp && n % 2 == 0) {
            const auto rowAt = [&](long long v) { return int(std::clamp<long long>(v >> 8, 0, h - 1)); };
            im.firstRow = std::min(rowAt(y.y()), rowAt(y.end()));
            im.lastRow = std::max(rowAt(y.y()), rowAt(y.end()));
            im.row0 += 4 * im.stride * im.firstRow;
        }
        std::vector<std::uint32_t> got(len + 1, 0xDEADBEEFu);
        // Lines whose eight steps leave an int are refused (picked pixel by
        // pixel instead), and nothing is written then.
        if (!wyr::nearestLanes(got.data(), im, x, y, len)) {
            ASSERT_EQ(got, std::vector<std::uint32_t>(len + 1, 0xDEADBEEFu));
            continue;
        }
        ++taken;
        ASSERT_EQ(got[len], 0xDEADBEEFu) << "wrote past the span";
        got.pop_back();
        ASSERT_EQ(got, picked(whole, x, y, len)) << "case " << n << ": " << w << " x " << h << " len " << len
                                              << " edges " << int(im.x) << "," << int(im.y);
    }
    if (wyr::cpuHasAvx2()) {
        EXPECT_GT(taken, 3000);
    }
}

TEST(NearestLanes, OffsetsThatLeaveALaneAreRefused) {
    wyr::StridedImage im;
    std::uint32_t p = 0;
    im.row0 = reinterpret_cast<const std::uint8_t*>(&p);
    im.width = 1, im.height = 1;
    EXPECT_TRUE(im.fitsLanes());
    im.width = 40000, im.height = 60000, im.stride = -40000;
    EXPECT_FALSE(im.fitsLanes());  // 2.4e9 pixels from row 0
    im.height = 53000;
    EXPECT_TRUE(im.fitsLanes());
    im.width = 0;
    EXPECT_FALSE(im.fitsLanes());
}

// Random pixels of every alpha; premultiplied kinds also get colour above
// alpha (which the picks must clamp as the span path does).
std::uint32_t randomPixel(std::mt19937& rng, bool premultiplied) {
    const std::uint32_t h = std::uniform_int_distribution<std::uint32_t>()(rng);
    std::uint32_t a = h >> 24;
    if ((h & 7) == 0) a = 255;
    if ((h & 7) == 1) a = 0;
    if (!premultiplied || (h & 8)) return a << 24 | (h & 0xFFFFFF);
    auto c = [&](int s) { return std::uint32_t(wyr::mulTable[a][(h >> s) & 0xFF]); };
    return a << 24 | c(16) << 16 | c(8) << 8 | c(0);
}

std::uint32_t backgroundPixel(int x, int y) {
    const std::uint32_t h = mixed(std::uint32_t(x * 131 + y * 7919 + 1));
    const std::uint32_t a = (x * 37 + y * 11) & 0xFF;
    auto c = [&](int s) { return std::uint32_t(wyr::mulTable[a][(h >> s) & 0xFF]); };
    return a << 24 | c(16) << 16 | c(8) << 8 | c(0);
}

void pathClip(ImageCanvas& c, bool evenOdd) {
    wyr::GraphicsState& s = c.g()->state();
    s.clipPath.remove_all();
    s.clipPath.move_to(2.5, 1);
    s.clipPath.line_to(58, 8.25);
    s.clipPath.line_to(20.5, 44);
    s.clipPath.close_polygon();
    s.clipBox = wyr::ClipBox{0, 0, double(c.w), double(c.h)};
    s.flags &= ~(wyr::CLIP_RECT | wyr::CLIP_CURVES);
    s.fillRule = evenOdd ? wyr::FILL_EVEN_ODD : wyr::FILL_NON_ZERO;
}

// One random case: the source, the state and the drawing call, replayed
// exactly for each form of the code.
struct Case {
    std::uint32_t seed;
    int w, h, kind, rule, clip, hint;
    bool antiAlias, evenOdd;
    float alpha;
    std::vector<double> m;

    std::string describe() const {
        std::ostringstream o;
        o << "seed " << seed << " image " << w << "x" << h << " kind " << kind << " rule " << rule << " clip " << clip
          << " hint " << hint << " aa " << antiAlias << " even-odd " << evenOdd << " alpha " << alpha << " m";
        for (double v : m) o << " " << v;
        return o.str();
    }
};

constexpr int kCanvasW = 64, kCanvasH = 48;

// The image transform: rotations, scales, shears, flips and fractional
// offsets, with the image reaching past the canvas now and then.
std::vector<double> randomTransform(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    const double angle = u(rng) * 6.283185307179586;
    const double sx = 0.3 + 2.7 * u(rng), sy = u(rng) < 0.3 ? sx : 0.3 + 2.7 * u(rng);
    const double shear = u(rng) < 0.3 ? (u(rng) - 0.5) : 0;
    const double ca = std::cos(angle), sa = std::sin(angle);
    std::vector<double> m = {sx * ca, sx * sa, sy * (-sa + shear * ca), sy * (ca + shear * sa),
                             u(rng) * kCanvasW - 10, u(rng) * kCanvasH - 10};
    if (u(rng) < 0.15) m[0] = -m[0], m[1] = -m[1];  // flipped
    if (u(rng) < 0.1) m = {1.3, 0, 0, 0.8, m[4], m[5]};  // axis-aligned
    return m;
}

std::vector<std::uint32_t> drawCase(const Case& k, bool fast, bool lanes) {
    LanesAllowed allowed(lanes);
    wyr::setImageFastPaths(fast);
    std::mt19937 rng(k.seed);
    ImageCanvas src(k.w, k.h);
    std::vector<jint> ints(std::size_t(k.w) * k.h);
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            const std::uint32_t p = randomPixel(rng, k.kind != 2);
            src.set(x, y, p);
            ints[std::size_t(y) * k.w + x] = jint(p);
        }
    ImageCanvas c(kCanvasW, kCanvasH);
    c.fill(backgroundPixel);
    WYR(setHint)(c.env(), nullptr, c.graphics, wyr::HINT_ANTIALIAS, k.antiAlias ? 1 : 0);
    c.g()->state().fillRule = k.evenOdd ? wyr::FILL_EVEN_ODD : wyr::FILL_NON_ZERO;
    if (k.clip == 1) c.g()->setClipRect(7, 5, 41, 33);
    if (k.clip == 2) pathClip(c, k.evenOdd);
    c.composite(k.rule, k.alpha);
    c.hintInterpolation(k.hint);
    if (k.kind == 14) {
        c.draw(src.image, k.m);
    } else {
        std::vector<jint> info{0, k.w, k.h, 32, 4 * k.w, k.kind == 2 ? 0 : 1, k.kind};
        c.kept.push_back(k.m);
        WYR(drawAWTImage__I_3I_3D_3I)
        (c.env(), nullptr, c.graphics, c.jni.ints(info), c.jni.doubles(c.kept.back()), c.jni.ints(ints));
    }
    wyr::setImageFastPaths(true);
    return c.pixels();
}

TEST(NearestLanes, RandomNearestDrawsEqualTheSpanPath) {
    std::mt19937 rng(0x27);
    auto pick = [&](std::initializer_list<int> v) {
        return *(v.begin() + std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng));
    };
    for (int n = 0; n < 1500; ++n) {
        Case k;
        k.seed = std::uint32_t(n * 7919 + 1);
        k.w = std::uniform_int_distribution<int>(1, 45)(rng);
        k.h = std::uniform_int_distribution<int>(1, 35)(rng);
        k.kind = pick({14, 14, 14, 2, 3});
        k.rule = pick({3, 3, 3, 2, 4, 5, 10, 12, 13, 1});
        k.clip = pick({0, 0, 1, 2});
        k.hint = pick({0, 0, 0, 20});
        k.antiAlias = n % 3 != 0;
        k.evenOdd = n % 5 == 0;
        k.alpha = n % 6 == 0 ? 0.5f : 1.0f;  // faded rows are converted: the lanes stand aside
        k.m = randomTransform(rng);
        const std::vector<std::uint32_t> want = drawCase(k, false, false);
        ASSERT_EQ(drawCase(k, true, true), want) << k.describe();
        ASSERT_EQ(drawCase(k, true, false), want) << "without lanes: " << k.describe();
    }
}

// Rotated, scaled and sheared textures sampled nearest, tiled every way
// (and untiled), over rectangles, ovals and paths, under clips, rules and
// opacities: the lanes, the pixel-by-pixel wrap they replace and AGG's
// generator over its wrapping accessor give the same bytes.
TEST(NearestLanes, RandomNearestTextureFillsEqualTheSpanPath) {
    std::mt19937 rng(0x2727);
    std::uniform_real_distribution<double> u(0, 1);
    auto pick = [&](std::initializer_list<int> v) {
        return *(v.begin() + std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng));
    };
    for (int n = 0; n < 900; ++n) {
        const int tw = std::uniform_int_distribution<int>(1, 40)(rng), th = std::uniform_int_distribution<int>(1, 30)(rng);
        const int repeat = pick({0x0101, 0x0202, 0x0102, 0x0201, 0x0100});
        const int rule = pick({3, 3, 2, 4, 12, 13});
        const int clip = pick({0, 1, 2});
        const int shape = pick({0, 1, 2});
        const int hint = pick({0, 0, 0, 25});
        const float alpha = n % 5 == 0 ? 0.5f : 1.0f;
        std::vector<double> anchor = randomTransform(rng);
        if (n % 9 == 4) anchor[4] += 3e5, anchor[5] -= 7e5;  // far from the origin: whole tiles shifted off
        const bool evenOdd = n % 4 == 0;
        const std::uint32_t seed = std::uint32_t(n * 7717 + 5);
        auto run = [&](bool fast, bool lanes) {
            LanesAllowed allowed(lanes);
            wyr::setImageFastPaths(fast);
            std::mt19937 px(seed);
            ImageCanvas src(tw, th);
            for (int j = 0; j < th; ++j)
                for (int i = 0; i < tw; ++i) src.set(i, j, randomPixel(px, true));
            ImageCanvas c(kCanvasW, kCanvasH);
            c.fill(backgroundPixel);
            c.g()->state().fillRule = evenOdd ? wyr::FILL_EVEN_ODD : wyr::FILL_NON_ZERO;
            if (clip == 1) c.g()->setClipRect(6, 4, 50, 40);
            if (clip == 2) pathClip(c, evenOdd);
            c.composite(rule, alpha);
            c.hintInterpolation(hint);
            c.texture(src.image, repeat, anchor);
            if (shape == 0) WYR(fillRect)(c.env(), nullptr, c.graphics, 1, 2, 60, 44);
            if (shape == 1) WYR(fillOval)(c.env(), nullptr, c.graphics, 3, 1, 55, 45);
            if (shape == 2) c.rect(0.5, 1.25, 63.5, 46.75);
            wyr::setImageFastPaths(true);
            return c.pixels();
        };
        const std::vector<std::uint32_t> want = run(false, false);
        ASSERT_EQ(run(true, true), want) << "case " << n << " tile " << tw << "x" << th << std::hex << " repeat "
                                         << repeat << std::dec << " rule " << rule << " clip " << clip;
        ASSERT_EQ(run(true, false), want) << "without lanes: case " << n;
    }
}

// Texture fills of rectangles: random tiles (narrow and wide, opaque or
// not), anchors (whole, for the 1:1 path, and fractional or rotated, for
// sampling), wraps, rules, opacities, clips and graphics transforms that
// keep the rectangle axis-aligned or not, through fillRect.
TEST(TextureRectangles, RandomTextureFillsEqualTheRasterizedPath) {
    std::mt19937 rng(0x2701);
    std::uniform_real_distribution<double> u(0, 1);
    auto pick = [&](std::initializer_list<int> v) {
        return *(v.begin() + std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng));
    };
    for (int n = 0; n < 1200; ++n) {
        const int tw = pick({1, 3, 8, 31, 32, 45, 70}), th = pick({1, 2, 5, 17});
        const int repeat = pick({0x0101, 0x0202, 0x0102, 0x0201, 0x0100, 0});
        const int rule = pick({3, 3, 2, 4, 6, 12, 13});
        const int clip = pick({0, 1, 1, 2});
        const int hint = pick({0, 0, 1, 10});
        const bool opaque = n % 2 == 0, antiAlias = n % 3 != 0, evenOdd = n % 4 == 0;
        const float alpha = n % 5 == 0 ? 0.5f : 1.0f;
        std::vector<double> anchor = {1, 0, 0, 1, double(pick({0, 3, -7, 40})), double(pick({0, 2, -5}))};
        if (n % 4 == 1) anchor = {1.25, 0.2, -0.2, 1.25, u(rng) * 9, u(rng) * 5};
        if (n % 8 == 3) anchor[4] += 0.5;
        std::vector<double> gt = {1, 0, 0, 1, 0, 0};
        if (n % 6 == 2) gt = {1.5, 0, 0, 0.75, 2.25, -1.5};  // still axis-aligned
        if (n % 6 == 4) gt = {0, 1, -1, 0, 60, 0};            // 90 degrees: corners in another order
        if (n % 12 == 5) gt = {0.96, 0.28, -0.28, 0.96, 4, -3};  // rotated: the rasterizer
        const double x = u(rng) * 30 - 4, y = u(rng) * 20 - 4, w = u(rng) * 50 + 0.5, h = u(rng) * 40 + 0.5;
        const std::uint32_t seed = std::uint32_t(n * 104729 + 3);
        auto run = [&](bool fast) {
            wyr::setImageFastPaths(fast);
            std::mt19937 px(seed);
            ImageCanvas src(tw, th);
            for (int j = 0; j < th; ++j)
                for (int i = 0; i < tw; ++i) {
                    std::uint32_t p = randomPixel(px, true);
                    if (opaque && !(j == th - 1 && i == tw / 2 && n % 3 == 0)) p |= 0xFF000000u;
                    src.set(i, j, p);
                }
            ImageCanvas c(kCanvasW, kCanvasH);
            c.fill(backgroundPixel);
            WYR(setHint)(c.env(), nullptr, c.graphics, wyr::HINT_ANTIALIAS, antiAlias ? 1 : 0);
            c.g()->state().fillRule = evenOdd ? wyr::FILL_EVEN_ODD : wyr::FILL_NON_ZERO;
            c.transform(gt);
            if (clip == 1) c.g()->setClipRect(6, 4, 50, 40);
            if (clip == 2) pathClip(c, evenOdd);
            c.composite(rule, alpha);
            c.hintInterpolation(hint);
            c.texture(src.image, repeat, anchor);
            WYR(fillRect)(c.env(), nullptr, c.graphics, jint(x), jint(y), jint(w), jint(h));
            wyr::setImageFastPaths(true);
            return c.pixels();
        };
        ASSERT_EQ(run(true), run(false)) << "case " << n << " tile " << tw << "x" << th << std::hex << " repeat "
                                         << repeat << std::dec << " rule " << rule << " clip " << clip << " hint "
                                         << hint << " alpha " << alpha << " aa " << antiAlias;
    }
}

}  // namespace
}  // namespace wyrtest
