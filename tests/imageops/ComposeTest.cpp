// Compositing regions by rule and by weights, against the equations
// evaluated in double.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "imageops/RegionFixture.h"
#include "wyr/compositing/CompOp.h"
#include "wyr/imageops/WeightedCompose.h"

using namespace wyr;
using namespace wyrtest;

namespace {

// Packs blue into the lowest byte and alpha into the highest, without masking, so arguments must
// stay within 0..255: px(64, 0, 0, 128) is 0x80000040.
std::uint32_t px(unsigned b, unsigned g, unsigned r, unsigned a) { return (a << 24) | (r << 16) | (g << 8) | b; }
double ch(std::uint32_t v, int k) { return double((v >> (8 * k)) & 0xFF); }
// Product of two bytes over 255, rounded half up to a whole number. 255 acts as one, since M(255,
// x) is x for whole x; M(127, 128) is 64.
double M(double a, double b) { return std::floor(a * b / 255.0 + 0.5); }

// The rule's equation for channel k (3 = alpha), limited to 0..255.
double equation(int op, std::uint32_t s, std::uint32_t d, int k) {
    // The equations work on premultiplied bytes. With k == 3, S and D are the alphas themselves.
    const double S = ch(s, k), D = ch(d, k), Sa = ch(s, 3), Da = ch(d, 3);
    const bool alpha = k == 3;
    double v = D;
    switch (op) {
        // The test for Sa == 0 matters when colour exceeds alpha: a source of px(255, 255, 255, 0)
        // must leave D alone, whereas the general sum would add its 255.
        case COMP_OP_SRC_OVER: v = Sa == 255 ? S : Sa == 0 ? D : M(255 - Sa, D) + S; break;
        case COMP_OP_SRC_IN: v = Da == 255 ? S : Da == 0 ? 0 : M(Da, S); break;
        case COMP_OP_SRC_OUT: v = Da == 0 ? S : Da == 255 ? 0 : M(255 - Da, S); break;
        case COMP_OP_SRC_ATOP: v = alpha ? Da : M(Da, S) + M(255 - Sa, D); break;
        case COMP_OP_XOR: v = M(255 - Sa, D) + M(255 - Da, S); break;
        case COMP_OP_MULTIPLY: v = alpha ? 255 - M(255 - Da, 255 - Sa) : M(S, D) + M(255 - Sa, D) + M(255 - Da, S); break;
        case COMP_OP_SCREEN: v = S + D - M(S, D); break;
        case COMP_OP_DARKEN: v = alpha ? Sa + Da - M(Sa, Da) : S + D - std::max(M(Da, S), M(Sa, D)); break;
        case COMP_OP_LIGHTEN: v = alpha ? Sa + Da - M(Sa, Da) : S + D - std::min(M(Da, S), M(Sa, D)); break;
        // An op without a case keeps v = D, so the destination is expected to stay as it was.
        default: break;
    }
    // Sums can pass 255 when colour exceeds alpha. With S = D = 255 and both alphas 0, multiply
    // gives 255 + 255 + 255 = 765, which becomes 255.
    return std::min(std::max(v, 0.0), 255.0);
}

std::uint32_t expected(int op, std::uint32_t s, std::uint32_t d) {
    std::uint32_t out = 0;
    // equation() returns whole numbers within 0..255, so the cast loses nothing and no channel
    // spills into its neighbour.
    for (int k = 0; k < 4; ++k) out |= std::uint32_t(equation(op, s, d, k)) << (8 * k);
    return out;
}

// Source and destination pixel pairs: corners of the domain, colour above
// alpha, and seeded premultiplied pixels.
struct Pairs {
    // s[i] and d[i] belong together, so the two vectors must grow in step. There are 9 * 9 + 2000
    // = 2081 pairs.
    std::vector<std::uint32_t> s, d;
    Pairs() {
        const std::uint32_t special[] = {0, 0xFFFFFFFF, 0xFF000000, px(64, 0, 0, 128), px(255, 255, 255, 0),
                                         px(200, 10, 255, 100), px(255, 255, 255, 1), 0x80808080, 0xFF102030};
        for (auto a : special)
            for (auto b : special) {
                s.push_back(a);
                d.push_back(b);
            }
        // The fixed seed makes the pairs the same on each run, so the index in a failure message
        // can be looked up again.
        Lcg rng(99);
        for (int i = 0; i < 2000; ++i) {
            // One source in five and one destination in seven skip premultiplied(); the differing
            // periods mix both kinds, and the two coincide only when i is a multiple of 35.
            s.push_back(i % 5 ? rng.premultiplied() : rng.next());
            d.push_back(i % 7 ? rng.premultiplied() : rng.next());
        }
    }
};

// Two one-row buffers holding the pairs.
struct Pair {
    // Must be declared before the buffers: they are constructed with it, and reverse destruction
    // order keeps it alive until they are gone.
    FakeJni jni;
    PixelBuffer src, dst;
    RegionArg region;
    // The region array reads x, y, width, height, scan, rows; here it covers the whole single row,
    // so pixel i of the buffers is pair i.
    explicit Pair(const Pairs& p)
        : src(jni, int(p.s.size()), 1), dst(jni, int(p.s.size()), 1),
          region({0, 0, int(p.s.size()), 1, int(p.s.size()), 1}) {
        src.allocate();
        dst.allocate();
        for (std::size_t i = 0; i < p.s.size(); ++i) {
            src.at(int(i), 0) = p.s[i];
            dst.at(int(i), 0) = p.d[i];
        }
    }
};

}  // namespace

TEST(ComposeByRule, EveryRuleMatchesItsEquation) {
    const Pairs pairs;
    for (int rule : {INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                     25, 26, 27, INT_MAX}) {
        // compose writes its result into the destination, so each rule needs freshly filled
        // buffers.
        Pair p(pairs);
        WYR(compose__III_3I_3I)(p.jni.env(), nullptr, rule, p.src.handle, p.dst.handle, p.region.in(p.jni),
                                p.region.in(p.jni));
        // The expected op comes from compOpForRule itself, so this loop checks the arithmetic of
        // the op a rule maps to. The next test ties rule 3 to fixed source-over bytes.
        const int op = compOpForRule(rule);
        for (std::size_t i = 0; i < pairs.s.size(); ++i)
            ASSERT_EQ(p.dst.at(int(i), 0), expected(op, pairs.s[i], pairs.d[i]))
                << "rule " << rule << " source " << std::hex << pairs.s[i] << " destination " << pairs.d[i];
        EXPECT_TRUE(p.jni.balanced());
    }
}

TEST(ComposeByRule, ByteCasesAndRegionOverlap) {
    FakeJni jni;
    // Neither buffer is allocated here; the colours given are what their pixels must hold once
    // compose has obtained the memory.
    PixelBuffer src(jni, 10, 10, jint(px(64, 0, 0, 128))), dst(jni, 20, 5, jint(0xFFFFFFFF));
    WYR(compose__III_3I_3I)(jni.env(), nullptr, 3, src.handle, dst.handle, RegionArg({0, 0, 10, 10, 10, 10}).in(jni),
                            RegionArg({0, 0, 20, 5, 20, 5}).in(jni));
    ASSERT_TRUE(src.hasPixels() && dst.hasPixels());
    int changed = 0;
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 20; ++i) {
            const std::uint32_t v = dst.at(i, j);
            // Source-over by hand: blue is M(127, 255) + 64 = 191, green and red are 127 + 0, and
            // alpha is 127 + 128 = 255.
            if (i < 10) EXPECT_EQ(v, px(191, 127, 127, 255));
            else EXPECT_EQ(v, 0xFFFFFFFFu);
            changed += v != 0xFFFFFFFFu;
        }
    // Regions of 10 x 10 and 20 x 5 share 10 x 5 = 50 pixels; the rest of the destination must
    // stay white.
    EXPECT_EQ(changed, 50);
    // src_atop onto a fully transparent pixel leaves it transparent; rules 1
    // and 2 change nothing.
    PixelBuffer clear(jni, 1, 1, 0);
    RegionArg one({0, 0, 1, 1, 1, 1});
    for (int rule : {10, 1, 2}) WYR(compose__III_3I_3I)(jni.env(), nullptr, rule, src.handle, clear.handle, one.in(jni), one.in(jni));
    EXPECT_EQ(clear.at(0, 0), 0u);
    EXPECT_TRUE(jni.balanced());
}

TEST(ComposeByWeights, MatchesTheEquationForEveryWeightSet) {
    const Pairs pairs;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        // The array as passed in. It may hold more than four entries: the row ending in 99 expects
        // the fifth to be ignored.
        std::vector<float> k;
        float k1, k2, k3, k4;  // as used: NaN 0, k1..k3 in [0, 1], k4 as given
    } cases[] = {
        {{0, 1, 0, 0}, 0, 1, 0, 0},          {{0, .5f, .5f, 0}, 0, .5f, .5f, 0},     {{1, 0, 0, 0}, 1, 0, 0, 0},
        {{0, 1, 0, -.5f}, 0, 1, 0, -.5f},    {{.3f, .2f, .7f, .1f}, .3f, .2f, .7f, .1f},
        {{2, -1, 1, 1e30f}, 1, 0, 1, 1e30f}, {{nan, nan, nan, nan}, 0, 0, 0, 0},
        {{0, 1, 1, -1e30f}, 0, 1, 1, -1e30f}, {{0, 0, 0, 2.5f, 99}, 0, 0, 0, 2.5f},
        {{1, 1, 1, -3.01f}, 1, 1, 1, -3.01f}, {{1, 1, 1, -4}, 1, 1, 1, -4},          {{1, .5f, 1, -2.5f}, 1, .5f, 1, -2.5f},
        {{1, 1, 1, 3.01f}, 1, 1, 1, 3.01f},
    };
    for (const auto& c : cases) {
        Pair p(pairs);
        std::vector<float> k = c.k;
        WYR(compose__II_3I_3I_3F)(p.jni.env(), nullptr, p.src.handle, p.dst.handle, p.region.in(p.jni),
                                  p.region.in(p.jni), p.jni.floats(k));
        // The scaling is done in float, then 0.5 is added and the fraction dropped towards zero.
        // So .5f gives 128 but -.5f gives -127, not -128; adding 0.5 and taking the floor would
        // differ for negative offsets.
        const double K1 = std::trunc(double(c.k1 * 255) + 0.5), K2 = std::trunc(double(c.k2 * 255) + 0.5),
                     K3 = std::trunc(double(c.k3 * 255) + 0.5), K4 = std::trunc(double(c.k4 * 255) + 0.5);
        for (std::size_t i = 0; i < pairs.s.size(); ++i) {
            std::uint32_t want = 0;
            for (int ch_ = 0; ch_ < 4; ++ch_) {
                const double S = ch(pairs.s[i], ch_), D = ch(pairs.d[i], ch_);
                // The order of rounding counts: K1 * S is rounded before it meets D, and the other
                // products are rounded separately. K4 is added as it is. Halves of 255 and 255
                // give 128 + 128 = 256, so even an average can need the limit.
                const double v = M(M(K1, S), D) + M(K2, S) + M(K3, D) + K4;
                // The limit has to come before the cast: with an offset of 1e30 the sum does not
                // fit an unsigned integer, and that conversion is undefined.
                want |= std::uint32_t(std::min(std::max(v, 0.0), 255.0)) << (8 * ch_);
            }
            ASSERT_EQ(p.dst.at(int(i), 0), want) << "weights " << c.k[0] << " " << c.k[1] << " " << c.k[2] << " "
                                                 << c.k[3] << " pixel " << i;
        }
        EXPECT_TRUE(p.jni.balanced());
    }
    // (0, 1, 0, 0) copies; (0, .5, .5, 0) averages.
    Pair p(pairs);
    std::vector<float> copy{0, 1, 0, 0};
    WYR(compose__II_3I_3I_3F)(p.jni.env(), nullptr, p.src.handle, p.dst.handle, p.region.in(p.jni), p.region.in(p.jni),
                              p.jni.floats(copy));
    // K2 is 255 and the other weights are 0, so M(255, S) returns S in all four channels, even
    // where colour exceeds alpha.
    EXPECT_EQ(p.dst.all(), pairs.s);
}

// Three products of 255 sum to 765: an offset of exactly -3 leaves 1 of
// them (K4 = -764), anything from about -3.002 on leaves nothing, however far
// past the limit the weight goes; likewise 0 with a positive offset of 1.
TEST(ComposeByWeights, OffsetsAtAndPastTheirLimitKeepTheEquationsBytes) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        // k2 and k3 are fixed at 1 below. For the 0x00010101 row, alpha sums to 254 + 255 + 254 =
        // 763, and 763 - 764 is limited to 0, while the colours keep 765 - 764 = 1.
        float k1, k4;
        std::uint32_t s, d, want;
    } cases[] = {
        {1, -3.0f, 0xFFFFFFFF, 0xFFFFFFFF, 0x01010101},  {1, -3.001f, 0xFFFFFFFF, 0xFFFFFFFF, 0x01010101},
        {1, -3.002f, 0xFFFFFFFF, 0xFFFFFFFF, 0x00000000}, {1, -3.01f, 0xFFFFFFFF, 0xFFFFFFFF, 0x00000000},
        {1, -4.0f, 0xFFFFFFFF, 0xFFFFFFFF, 0x00000000},   {1, -100.0f, 0xFFFFFFFF, 0xFFFFFFFF, 0x00000000},
        {1, -inf, 0xFFFFFFFF, 0xFFFFFFFF, 0x00000000},    {1, -3.0f, 0xFFFFFFFF, 0xFEFFFFFF, 0x00010101},
        {0, 3.0f, 0, 0, 0xFFFFFFFF},                      {0, 3.01f, 0, 0, 0xFFFFFFFF},
        {0, 100.0f, 0, 0, 0xFFFFFFFF},                    {0, inf, 0, 0, 0xFFFFFFFF},
        {0, 0.998f, 0, 0, 0xFEFEFEFE},                    {0, -0.002f, 0x01010101, 0x01010101, 0x02020202},
    };
    for (const auto& c : cases) {
        const float k[4] = {c.k1, 1, 1, c.k4};
        const WeightedCompose wc(k);
        // The scalar path is checked first against the written bytes, so a kernel failing alone
        // points to its vector code.
        EXPECT_EQ(wc.pixel(c.s, c.d), c.want) << "k4 " << c.k4;
        // The vector kernels give the same bytes (eight pixels: two vectors).
        for (auto kernel : {&WeightedCompose::applySse2, &WeightedCompose::applyAvx2}) {
            // Running AVX2 instructions on a processor without them would crash the test, so that
            // kernel is skipped there.
            if (kernel == &WeightedCompose::applyAvx2 && !WeightedCompose::hasAvx2()) continue;
            std::vector<std::uint32_t> src(8, c.s), dst(8, c.d);
            // The regions only point into src and dst, so both vectors must outlive the kernel
            // call and must not be resized before it.
            Region rs{}, rd{};
            rs.pixels = src.data();
            rd.pixels = dst.data();
            rs.width = rd.width = 8;
            rs.height = rd.height = 1;
            rs.scan = rd.scan = 8;
            rs.rows = rd.rows = 1;
            (wc.*kernel)(rs, rd);
            EXPECT_EQ(dst, std::vector<std::uint32_t>(8, c.want)) << "k4 " << c.k4;
        }
    }
}

TEST(Compose, SameBufferShortWeightsAndBadRegionsDoNothing) {
    FakeJni jni;
    PixelBuffer a(jni, 4, 4, jint(0x80402010)), b(jni, 4, 4, jint(0xFF808080));
    a.allocate();
    b.allocate();
    // Taken once both buffers have memory, as the reference for all the calls below.
    const auto before = b.all();
    RegionArg whole({0, 0, 4, 4, 4, 4});
    std::vector<float> w{0, 1, 0, 0}, shortW{0, 1, 0};
    // A buffer can not be composited onto itself.
    WYR(compose__III_3I_3I)(jni.env(), nullptr, 3, b.handle, b.handle, whole.in(jni), whole.in(jni));
    WYR(compose__II_3I_3I_3F)(jni.env(), nullptr, b.handle, b.handle, whole.in(jni), whole.in(jni), jni.floats(w));
    // Three weights are one too few; the next call passes no array at all.
    WYR(compose__II_3I_3I_3F)(jni.env(), nullptr, a.handle, b.handle, whole.in(jni), whole.in(jni), jni.floats(shortW));
    WYR(compose__II_3I_3I_3F)(jni.env(), nullptr, a.handle, b.handle, whole.in(jni), whole.in(jni), nullptr);
    // In turn: width 5 exceeds scan 4, y 4 starts past the last of 4 rows, scan is 0, x + width
    // overflows an int, and the array is too short.
    for (std::vector<jint> bad : std::vector<std::vector<jint>>{
             {0, 0, 5, 4, 4, 4}, {0, 4, 1, 1, 4, 4}, {0, 0, 1, 1, 0, 4}, {INT_MAX, 0, INT_MAX, 1, INT_MAX, 1}, {1}}) {
        WYR(compose__III_3I_3I)(jni.env(), nullptr, 3, a.handle, b.handle, jni.ints(bad), whole.in(jni));
        WYR(compose__III_3I_3I)(jni.env(), nullptr, 3, a.handle, b.handle, whole.in(jni), jni.ints(bad));
        WYR(compose__II_3I_3I_3F)(jni.env(), nullptr, a.handle, b.handle, jni.ints(bad), whole.in(jni), jni.floats(w));
    }
    WYR(compose__III_3I_3I)(jni.env(), nullptr, 3, 0, b.handle, whole.in(jni), whole.in(jni));
    WYR(compose__III_3I_3I)(jni.env(), nullptr, 3, a.handle, b.handle, nullptr, whole.in(jni));
    // The regions and weights of the next call are valid and would copy a over b, so only the
    // failed pin can keep b unchanged.
    jni.failPin(2);  // the weights
    WYR(compose__II_3I_3I_3F)(jni.env(), nullptr, a.handle, b.handle, whole.in(jni), whole.in(jni), jni.floats(w));
    // One comparison covers all the calls. Had rule 3 run from a, for example, blue 128 would have
    // become M(127, 128) + 16 = 80.
    EXPECT_EQ(b.all(), before);
    EXPECT_TRUE(jni.balanced());
}
