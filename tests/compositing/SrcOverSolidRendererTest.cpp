// Anti-aliased solid src-over fills blend each row's spans in one pass. Every
// byte must be the per-pixel rule's: the row kernels over the whole domain of
// alpha, coverage and destination bytes, every length, start and room at the
// row's end; the renderer against AGG's solid scanline renderer over the pixel
// format on hand-made scanlines; and whole drawing calls with the pass on and
// off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_p.h>
#include <agg_scanline_u.h>

#include "geometry/GeoFixture.h"
#include "wyr/core/CpuFeatures.h"
#include "wyr/core/LookupTables.h"
#include "wyr/compositing/SrcOverSolidRenderer.h"

using namespace wyrtest;

namespace {

using wyr::mulTable;
using Kernel = wyr::srcoversolid::RowKernel;

// The rule, written out: alpha = M(Sa, c); 0 leaves the pixel, 255 stores the
// colour, otherwise D = M(255 - alpha, D) + M(alpha, S) and
// A = A + alpha - M(alpha, A).
void rule(std::uint8_t* p, const agg::rgba8& s, unsigned cover) {
    const unsigned alpha = mulTable[s.a][cover];
    if (alpha == 0) return;
    if (alpha == 255) {
        p[0] = s.b, p[1] = s.g, p[2] = s.r, p[3] = 255;
        return;
    }
    const unsigned src[3] = {s.b, s.g, s.r};
    for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(std::min(255u, unsigned(mulTable[255 - alpha][p[c]]) + mulTable[alpha][src[c]]));
    p[3] = std::uint8_t(p[3] + alpha - mulTable[alpha][p[3]]);
}

std::vector<std::pair<const char*, Kernel>> kernels() {
    std::vector<std::pair<const char*, Kernel>> k{{"scalar", wyr::srcoversolid::scalar},
                                                  {"sse2", wyr::srcoversolid::sse2},
                                                  {"chosen", wyr::srcoversolid::best()}};
    if (wyr::cpuHasAvx2()) k.push_back({"avx2", wyr::srcoversolid::avx2});
    return k;
}

}  // namespace

// Every source alpha meets every coverage at every destination byte in each
// channel: row r of 256 pixels gives pixel i the coverage i and destination
// bytes that run through all 256 values as r does.
TEST(SrcOverSolidRows, EveryKernelFollowsThePixelRuleOverTheWholeDomain) {
    constexpr unsigned kLen = 256;
    std::vector<std::uint8_t> covers(kLen + 8, 0);
    for (unsigned i = 0; i < kLen; ++i) covers[i] = std::uint8_t(i);
    std::vector<std::uint8_t> start(4 * kLen), expected(4 * kLen), got(4 * kLen);
    for (unsigned sa = 0; sa < 256; ++sa) {
        const agg::rgba8 colour(std::uint8_t(sa * 7 + 3), std::uint8_t(255 - sa), std::uint8_t(sa * 37), std::uint8_t(sa));
        const wyr::SolidLanes lanes(colour);
        for (unsigned r = 0; r < 256; ++r) {
            for (unsigned i = 0; i < kLen; ++i) {
                start[4 * i + 0] = std::uint8_t(i + r);
                start[4 * i + 1] = std::uint8_t(3 * i + 7 * r);
                start[4 * i + 2] = std::uint8_t(11 * i + 5 * r);
                start[4 * i + 3] = std::uint8_t(i + 3 * r);
            }
            expected = start;
            for (unsigned i = 0; i < kLen; ++i) rule(&expected[4 * i], colour, covers[i]);
            for (const auto& [name, kernel] : kernels()) {
                got = start;
                kernel(got.data(), kLen, covers.data(), lanes, kLen);
                ASSERT_EQ(got, expected) << name << " alpha " << sa << " row " << r;
            }
        }
    }
}

// Rows of full coverage take the kernels' own step (a store for an opaque
// colour, one multiply for a translucent one): every alpha there, over every
// destination byte, and beside partly covered pixels.
TEST(SrcOverSolidRows, FullyCoveredStepsFollowThePixelRule) {
    constexpr unsigned kLen = 64;
    std::vector<std::uint8_t> covers(kLen + 8, 0);
    for (unsigned i = 0; i < kLen; ++i) covers[i] = (i >= 8 && i < 56) || i == 60 ? 255 : std::uint8_t(i * 9 + 1);
    std::vector<std::uint8_t> start(4 * kLen);
    for (unsigned sa = 0; sa < 256; ++sa) {
        const agg::rgba8 colour(std::uint8_t(sa + 100), std::uint8_t(sa * 3), std::uint8_t(255 - sa / 2), std::uint8_t(sa));
        const wyr::SolidLanes lanes(colour);
        for (unsigned d = 0; d < 256; d += 4) {
            for (unsigned i = 0; i < 4 * kLen; ++i) start[i] = std::uint8_t(d + i * 13);
            std::vector<std::uint8_t> expected = start;
            for (unsigned i = 0; i < kLen; ++i) rule(&expected[4 * i], colour, covers[i]);
            for (const auto& [name, kernel] : kernels()) {
                std::vector<std::uint8_t> got = start;
                kernel(got.data(), kLen, covers.data(), lanes, kLen);
                ASSERT_EQ(got, expected) << name << " alpha " << sa << " destination " << d;
            }
        }
    }
}

// Every length up to a few vector widths from every start within a vector,
// with the row ending right after the pixels or up to nine pixels later: the
// pixels get the rule's bytes, those past them (which a kernel may rewrite
// when the row has room) keep theirs, and nothing past the row's end or the
// coverage's padding is touched (exact-size buffers, for the sanitizers).
TEST(SrcOverSolidRows, EveryLengthStartAndRowEndTouchesOnlyItsPixels) {
    std::mt19937 rng(26);
    for (const auto& [name, kernel] : kernels()) {
        for (unsigned start = 0; start < 8; ++start)
            for (unsigned len = 1; len <= 40; ++len)
                for (unsigned extra = 0; extra <= 9; ++extra) {
                    const unsigned room = len + extra;
                    const agg::rgba8 colour{std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()),
                                            std::uint8_t(rng() % 3 == 0 ? 255 : rng())};
                    const wyr::SolidLanes lanes(colour);
                    std::vector<std::uint8_t> covers(len + 8, 0);
                    for (unsigned i = 0; i < len; ++i) covers[i] = rng() % 3 == 0 ? 255 : std::uint8_t(rng());
                    std::vector<std::uint8_t> px(4 * (start + room));
                    for (auto& b : px) b = std::uint8_t(rng());
                    std::vector<std::uint8_t> expected = px;
                    for (unsigned i = 0; i < len; ++i) rule(&expected[4 * (start + i)], colour, covers[i]);
                    kernel(&px[4 * start], len, covers.data(), lanes, room);
                    ASSERT_EQ(px, expected) << name << " start " << start << " length " << len << " room " << room;
                }
    }
}

namespace {

struct Pixels {
    int w, h;
    std::vector<std::uint8_t> bytes;
    wyr::RowBuffer rows;
    wyr::BlendPixelFormat format;
    agg::renderer_base<wyr::BlendPixelFormat> base;
    Pixels(int w_, int h_, const std::vector<std::uint8_t>& init)
        : w(w_), h(h_), bytes(init), rows(bytes.data(), unsigned(w_), unsigned(h_), 4 * w_),
          format(rows, wyr::COMP_OP_SRC_OVER, false), base(format) {}
};

// A random row of spans as the sweep adds them: edge cells, runs of cells and
// runs of one coverage, adjacent or apart, some starting left of the row, some
// running past its end, long ones past the renderer's batch.
template <class Scanline>
void randomRow(Scanline& sl, std::mt19937& rng, int w, int y, std::vector<std::uint8_t>& cells) {
    sl.reset_spans();
    int x = -20 + int(rng() % 30);
    const int pieces = 1 + int(rng() % 6);
    for (int k = 0; k < pieces && x < w + 20; ++k) {
        const unsigned kind = rng() % 4;
        unsigned len = 1 + rng() % (rng() % 8 == 0 ? 700 : 24);
        if (x + int(len) > w + 20) len = unsigned(w + 20 - x);
        if (kind == 0) {
            sl.add_cell(x, rng() % 4 == 0 ? 255 : 1 + rng() % 255);
            len = 1;
        } else if (kind == 1) {
            cells.resize(len);
            for (auto& c : cells) c = rng() % 4 == 0 ? 255 : std::uint8_t(1 + rng() % 255);
            sl.add_cells(x, len, cells.data());
        } else {
            sl.add_span(x, len, rng() % 2 ? 255 : 1 + rng() % 255);
        }
        x += int(len) + (rng() % 3 == 0 ? int(1 + rng() % 9) : 0);
    }
    sl.finalize(y);
}

template <class Scanline>
void renderersAgree(const char* what) {
    std::mt19937 rng(2027);
    std::vector<std::uint8_t> cells;
    for (int round = 0; round < 3000; ++round) {
        const int w = 1 + int(rng() % 900), h = 3;
        std::vector<std::uint8_t> init(std::size_t(4) * w * h);
        for (auto& b : init) b = std::uint8_t(rng());
        Pixels ours(w, h, init), agg(w, h, init);
        if (rng() % 3 == 0) {
            const int x1 = int(rng() % w), x2 = x1 + int(rng() % (w - x1 + 1));
            ours.base.clip_box(x1, 0, x2, h - 1);
            agg.base.clip_box(x1, 0, x2, h - 1);
        }
        const agg::rgba8 colour{std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()),
                                std::uint8_t(rng() % 4 == 0 ? 255 : rng() % 9 == 0 ? 0 : rng())};
        const auto all = kernels();
        const auto& [name, kernel] = all[std::size_t(rng() % all.size())];
        wyr::SrcOverSolidRenderer solid(ours.base, colour, kernel);
        agg::renderer_scanline_aa_solid<agg::renderer_base<wyr::BlendPixelFormat>> reference(agg.base);
        reference.color(colour);
        Scanline sl;
        sl.reset(-40, w + 40);
        const int y = int(rng() % (h + 2)) - 1;  // a row off either end too
        randomRow(sl, rng, w, y, cells);
        if (sl.num_spans() == 0) continue;
        solid.render(sl);
        reference.render(sl);
        ASSERT_EQ(ours.bytes, agg.bytes) << what << " " << name << " round " << round << " width " << w;
    }
}

}  // namespace

TEST(SrcOverSolidRenderer, PackedRowsGiveTheBytesOfTheSpanBySpanRenderer) {
    renderersAgree<agg::scanline32_p8>("packed");
}

TEST(SrcOverSolidRenderer, PerPixelRowsGiveTheBytesOfTheSpanBySpanRenderer) {
    renderersAgree<agg::scanline32_u8>("per-pixel");
}

namespace {

struct Shape {
    int kind;  // 0 triangle fill, 1 oval, 2 polyline stroke, 3 curved path fill, 4 rectangle
    std::vector<double> transform;
    int clip;  // 0 none, 1 rectangle, 2 path with hard edges, 3 path with soft edges
    bool aa, nonZero;
    float extraAlpha, pen;
    int rule;  // mostly src-over, whose fills take the row pass; the others must not change
    std::uint32_t argb;
    JPath path;
    double x, y, w, h;
};

Shape randomShape(std::mt19937& rng, int w, int h) {
    std::uniform_real_distribution<double> u(0, 1);
    Shape s;
    s.kind = int(rng() % 5);
    switch (rng() % 4) {
        case 0: s.transform = {1, 0, 0, 1, 0, 0}; break;
        case 1: s.transform = {1, 0, 0, 1, u(rng) * 4 - 2, u(rng) * 4 - 2}; break;
        case 2: s.transform = {0.8, 0.6, -0.6, 0.8, 30, -10}; break;
        default: s.transform = {1.5, 0.2, -0.3, 0.7, 3, 5}; break;
    }
    s.clip = int(rng() % 4);
    s.aa = rng() % 6 != 0;
    s.nonZero = rng() % 2;
    static const float alphas[] = {1.0f, 1.0f, 0.5f, 0.25f, 0.0f, 0.999f};
    s.extraAlpha = alphas[rng() % 6];
    static const int rules[] = {3, 3, 3, 3, 3, 2, 4, 10, 15, 24};
    s.rule = rules[rng() % 10];
    s.pen = float(0.3 + 6 * u(rng) * u(rng));
    static const std::uint32_t colours[] = {0xFF2060A0u, 0x80FF0000u, 0x01FFFFFFu, 0x00123456u, 0xFE00FF00u};
    s.argb = rng() % 3 ? colours[rng() % 5] : std::uint32_t(rng());
    s.x = -20 + (w + 20) * u(rng), s.y = -20 + (h + 20) * u(rng);
    s.w = 0.2 + 90 * u(rng) * u(rng), s.h = 0.2 + 90 * u(rng) * u(rng);
    const int n = 3 + int(rng() % 8);
    s.path.move(s.x + s.w * u(rng), s.y + s.h * u(rng));
    for (int i = 0; i < n; ++i) {
        const double px = s.x + s.w * u(rng), py = s.y + s.h * u(rng);
        if (s.kind == 3 && rng() % 2)
            s.path.quad(s.x + s.w * u(rng), s.y + s.h * u(rng), px, py);
        else
            s.path.line(px, py);
        if (s.kind == 0 && i == 1) break;  // three corners
    }
    if (s.kind != 2) s.path.close();
    return s;
}

void draw(Canvas& cv, Shape& s, int w, int h) {
    antiAlias(cv, s.aa);
    WYR(setHint)(cv.env(), nullptr, cv.graphics, wyr::HINT_CLIP_ANTIALIAS, s.clip == 3);
    if (s.clip == 1) {
        std::vector<jdouble> r = {w * 0.1, h * 0.15, w * 0.85, h * 0.9};
        WYR(setClip)(cv.env(), nullptr, cv.graphics, 4, nullptr, cv.jni.doubles(r), JNI_TRUE);
    } else if (s.clip >= 2) {
        JPath clip;
        const double cx = w / 2.0, cy = h / 2.0, r = h * 0.45;
        clip.move(cx + r, cy).quad(cx + r, cy + r, cx, cy + r).quad(cx - r, cy + r, cx - r, cy)
            .quad(cx - r, cy - r, cx, cy - r).quad(cx + r, cy - r, cx + r, cy).close();
        setClipPath(cv, clip, true);
    }
    setTransform(cv, s.transform);
    WYR(setPaint)(cv.env(), nullptr, cv.graphics, jint(s.argb));
    WYR(setComposite)(cv.env(), nullptr, cv.graphics, s.rule, s.extraAlpha);
    WYR(setStroke)(cv.env(), nullptr, cv.graphics, s.pen, 1, 1, 10.0f, nullptr, 0.0f);
    wyr::Graphics& g = *cv.g();
    switch (s.kind) {
        case 1: g.fillOval(s.x, s.y, s.w, s.h); break;
        case 2: drawPath(cv, s.path, s.nonZero, wyr::SHAPE_STROKE); break;
        case 4: g.fillRect(s.x, s.y, s.w, s.h); break;
        default: drawPath(cv, s.path, s.nonZero, wyr::SHAPE_FILL); break;
    }
}

}  // namespace

// Whole drawing calls: random triangles, ovals, strokes, curved paths and
// rectangles at fractional positions, partly off the canvas, under transforms,
// with no, rectangle and path clips (hard and soft edges), both filling rules,
// anti-aliasing on and off, extra alpha, a few other rules beside src-over
// and colours from transparent to opaque, drawn over one another on a translucent canvas, with the row pass
// and with the span-by-span path.
TEST(SrcOverSolidRenderer, DrawingCallsGiveTheSpanBySpanBytes) {
    constexpr int kW = 150, kH = 90;
    std::mt19937 rng(126);
    int differing = 0, firstCase = -1, drawn = 0;
    for (int i = 0; i < 3000; ++i) {
        Canvas rows(kW, kH, jint(0x80406080)), spans(kW, kH, jint(0x80406080));
        for (int k = 0; k < 4; ++k) {
            Shape s = randomShape(rng, kW, kH);
            draw(rows, s, kW, kH);
            wyr::setSrcOverSolidRowsAllowed(false);
            draw(spans, s, kW, kH);
            wyr::setSrcOverSolidRowsAllowed(true);
        }
        bool same = true;
        for (int y = 0; y < kH && same; ++y)
            same = std::memcmp(rows.data()->renderingBuffer().row_ptr(y), spans.data()->renderingBuffer().row_ptr(y),
                               4 * kW) == 0;
        if (!same && firstCase < 0) firstCase = i;
        differing += !same;
        drawn += changedPixels(rows, kW, kH, 0x80406080u) > 0;
    }
    EXPECT_EQ(differing, 0) << "first differing case " << firstCase;
    EXPECT_GT(drawn, 2000);  // the rest lie outside the clip or draw nothing
}
