// Google Benchmark cases for every compositing rule: a translucent fill of
// the whole 1024 x 1024 canvas (one span per row) and of a large circle
// (anti-aliased edges: a coverage per pixel there), drawn by wyr and by
// Cairo with the same operator in the same program. The canvas is cleared
// to opaque white outside the timing, so every iteration starts alike.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "CairoClear.h"
#include "Scenes.h"
#include "wyr/compositing/ConstantSourceSpans.h"
#include "WyrCanvas.h"
#include "support/Entries.h"

#define WYR(name) Java_com_brenk_wyr_internal_WYR_##name

using namespace wyrbench;

namespace {

struct RuleCase {
    const char* name;
    int wyrRule;  // the rule code setComposite takes
    cairo_operator_t cairo;
};

const RuleCase kRules[] = {
    {"clear", 1, CAIRO_OPERATOR_CLEAR},
    {"src", 2, CAIRO_OPERATOR_SOURCE},
    {"src_over", 3, CAIRO_OPERATOR_OVER},
    {"dst_over", 4, CAIRO_OPERATOR_DEST_OVER},
    {"src_in", 5, CAIRO_OPERATOR_IN},
    {"dst_in", 6, CAIRO_OPERATOR_DEST_IN},
    {"src_out", 7, CAIRO_OPERATOR_OUT},
    {"dst_out", 8, CAIRO_OPERATOR_DEST_OUT},
    {"src_atop", 10, CAIRO_OPERATOR_ATOP},
    {"dst_atop", 11, CAIRO_OPERATOR_DEST_ATOP},
    {"xor", 12, CAIRO_OPERATOR_XOR},
    {"plus", 13, CAIRO_OPERATOR_ADD},
    {"multiply", 15, CAIRO_OPERATOR_MULTIPLY},
    {"screen", 16, CAIRO_OPERATOR_SCREEN},
    {"overlay", 17, CAIRO_OPERATOR_OVERLAY},
    {"darken", 18, CAIRO_OPERATOR_DARKEN},
    {"lighten", 19, CAIRO_OPERATOR_LIGHTEN},
    {"color_dodge", 20, CAIRO_OPERATOR_COLOR_DODGE},
    {"color_burn", 21, CAIRO_OPERATOR_COLOR_BURN},
    {"hard_light", 22, CAIRO_OPERATOR_HARD_LIGHT},
    {"soft_light", 23, CAIRO_OPERATOR_SOFT_LIGHT},
    {"difference", 24, CAIRO_OPERATOR_DIFFERENCE},
    {"exclusion", 25, CAIRO_OPERATOR_EXCLUSION},
};
constexpr int kRuleCount = int(sizeof kRules / sizeof kRules[0]);

const Shapes& ruleShapes() {
    static const Shapes s = makeShapes();
    return s;
}

// A translucent background, premultiplied: over an opaque canvas dst-over
// changes nothing, and wyr then stores nothing.
constexpr std::uint32_t kTranslucent = 0x80204060;

// range(0): the rule's index; range(1): 0 the whole canvas, 1 the circle.
void ruleWyr(benchmark::State& state, std::uint32_t background = kBackground) {
    const RuleCase& rule = kRules[state.range(0)];
    const bool circle = state.range(1) != 0;
    WyrCanvas c(ruleShapes());
    WYR(setPaint)(c.env(), nullptr, c.graphics(), jint(kBlendFillColour));
    c.composite(rule.wyrRule, 1.0f);
    for (auto _ : state) {
        state.PauseTiming();
        c.clear(background);
        state.ResumeTiming();
        if (circle) {
            c.fillCirclePath();
        } else {
            c.fillRect(0, 0, kCanvasSize, kCanvasSize);
        }
    }
    state.SetLabel(std::string("wyr ") + rule.name + (circle ? ", circle" : ", canvas") +
                   (background == kBackground ? "" : ", translucent"));
}

void ruleCairo(benchmark::State& state, std::uint32_t background = kBackground) {
    const RuleCase& rule = kRules[state.range(0)];
    const bool circle = state.range(1) != 0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCanvasSize, kCanvasSize);
    cairo_t* cr = cairo_create(surface);
    const std::uint32_t c = kBlendFillColour;
    for (auto _ : state) {
        state.PauseTiming();
        cairoClearTo(cr, background);
        state.ResumeTiming();
        cairo_set_operator(cr, rule.cairo);
        cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                              (c >> 24) / 255.0);
        if (circle) {
            cairo_arc(cr, kClipCx, kClipCy, kClipR, 0, 2 * 3.141592653589793);
        } else {
            cairo_rectangle(cr, 0, 0, kCanvasSize, kCanvasSize);
        }
        cairo_fill(cr);
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetLabel(std::string("cairo ") + rule.name + (circle ? ", circle" : ", canvas") +
                   (background == kBackground ? "" : ", translucent"));
}

// range(2): 0 wyr, 1 Cairo; the two engines run one after the other for
// each rule and shape, so their ratio is taken close together in time.
void BM_Rule(benchmark::State& state) {
    if (state.range(2) == 0) {
        ruleWyr(state);
    } else {
        ruleCairo(state);
    }
}

void ruleArgs(benchmark::internal::Benchmark* b) {
    for (int shape = 0; shape < 2; ++shape)
        for (int i = 0; i < kRuleCount; ++i)
            for (int engine = 0; engine < 2; ++engine) b->Args({i, shape, engine});
}
BENCHMARK(BM_Rule)->Apply(ruleArgs)->Unit(benchmark::kMicrosecond);

// The same on a translucent canvas (range(0) the rule, range(1) the shape,
// range(2) the engine), for the rules whose cost depends on the target's
// alpha: dst-over, dst-atop, xor.
void BM_RuleTranslucent(benchmark::State& state) {
    if (state.range(2) == 0) {
        ruleWyr(state, kTranslucent);
    } else {
        ruleCairo(state, kTranslucent);
    }
}
BENCHMARK(BM_RuleTranslucent)
    ->Args({3, 0, 0})->Args({3, 0, 1})->Args({9, 0, 0})->Args({9, 0, 1})->Args({10, 0, 0})->Args({10, 0, 1})
    ->Unit(benchmark::kMicrosecond);

// wyr's rules with the constant-source loops held to their SSE2 form (4
// pixels a step), beside BM_Rule's AVX2 form on a processor that has it.
void BM_RuleSse2(benchmark::State& state) {
    wyr::constantspans::allowAvx2(false);
    ruleWyr(state);
    wyr::constantspans::allowAvx2(true);
}
BENCHMARK(BM_RuleSse2)->ArgsProduct({benchmark::CreateDenseRange(0, kRuleCount - 1, 1), {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The limits of the whole-canvas rows in the same run: a memset (clear, src
// and opaque fills write the canvas once) and a memcpy (src-over and the
// other rules read and write it once) of one canvas worth of bytes.
// range(0): 0 memset, 1 memcpy, 2 a fill with non-temporal (streaming)
// stores, which bypass the cache, 3 one byte add in place (a read and a
// write of every byte, as every rule but clear and src does); range(1): 0 ordinary pages, 1 2 MiB pages
// (as wyr lays out its canvases).
void BM_RuleMemory(benchmark::State& state) {
    constexpr std::size_t kBytes = std::size_t(4) * kCanvasSize * kCanvasSize, kPage = std::size_t(2) << 20;
    const bool large = state.range(1) != 0;
    const std::size_t rounded = (kBytes + kPage - 1) / kPage * kPage;
    auto get = [&]() -> char* {
        void* p = large ? std::aligned_alloc(kPage, rounded) : std::malloc(kBytes);
        if (p && large) madvise(p, rounded, MADV_HUGEPAGE);
        return static_cast<char*>(p);
    };
    char* a = get();
    char* b = get();
    if (!a || !b) {
        std::free(a);
        std::free(b);
        state.SkipWithError("no memory");
        return;
    }
    std::memset(a, 1, kBytes);
    std::memset(b, 2, kBytes);
    const bool copy = state.range(0) == 1, stream = state.range(0) == 2, inPlace = state.range(0) == 3;
    for (auto _ : state) {
        if (copy) {
            std::memcpy(b, a, kBytes);
        } else if (inPlace) {
#if defined(__SSE2__)
            // Every byte read and written back in place, the least work a
            // rule over the whole canvas does.
            const __m128i v = _mm_set1_epi8(1);
            for (std::size_t i = 0; i < kBytes; i += 32) {
                __m128i* q = reinterpret_cast<__m128i*>(b + i);
                _mm_storeu_si128(q, _mm_add_epi8(_mm_loadu_si128(q), v));
                _mm_storeu_si128(q + 1, _mm_add_epi8(_mm_loadu_si128(q + 1), v));
            }
#else
            for (std::size_t i = 0; i < kBytes; ++i) b[i] = char(b[i] + 1);
#endif
        } else if (stream) {
#if defined(__SSE2__)
            const __m128i v = _mm_set1_epi8(0x5A);
            for (std::size_t i = 0; i < kBytes; i += 64) {
                __m128i* q = reinterpret_cast<__m128i*>(b + i);
                _mm_stream_si128(q, v);
                _mm_stream_si128(q + 1, v);
                _mm_stream_si128(q + 2, v);
                _mm_stream_si128(q + 3, v);
            }
            _mm_sfence();
#else
            std::memset(b, 0x5A, kBytes);
#endif
        } else {
            std::memset(b, 0x5A, kBytes);
        }
        benchmark::ClobberMemory();
    }
    std::free(a);
    std::free(b);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
    state.SetLabel(std::string(copy ? "memcpy" : stream ? "streaming fill" : inPlace ? "in-place add" : "memset") +
                   " of one canvas" +
                   (large ? ", 2 MiB pages" : ""));
}
BENCHMARK(BM_RuleMemory)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
