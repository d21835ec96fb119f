/*
 * Fills two tables indexed by operation number, one with a function that blends a single pixel,
 * the other with a pair of loops that blend a span of one colour or a span with a colour per
 * pixel. The blend function is a template argument of the loops, so each table row is its own
 * instantiation with no indirect call per pixel. Solid loops receive a premultiplied colour, while
 * colour loops premultiply straight colours themselves. Where a row has a vector loop, that loop
 * is offered the span first and returns false to decline it, and the plain loop over the same
 * function then does the work.
 */
#include "wyr/compositing/CompOpTable.h"

#include <cstring>
#include <type_traits>

#include <agg_pixfmt_rgba.h>

#include "wyr/core/LookupTables.h"
#include "wyr/compositing/BlendModeSpans.h"
#include "wyr/compositing/BlendOps.h"
#include "wyr/compositing/ConstantSourceSpans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wyr {

namespace {

// AGG's blend functions for 8-bit channels in the B, G, R, A byte order.
template <template <class, class> class Op>
constexpr BlendFunction agg8 = &Op<agg::rgba8, agg::order_bgra>::blend_pix;

static_assert(std::is_same_v<BlendFunction, agg::comp_op_table_rgba<agg::rgba8, agg::order_bgra>::comp_op_func_type>,
              "the blend function type must match AGG's");

// The integer rules as blend functions.
template <class Op>
void integer(std::uint8_t* p, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
             std::uint8_t cover) noexcept {
    Op::blend(p, r, g, b, a, cover);
}
using namespace blendops;
// The Separable group leaves the pixel alone when alpha times coverage is zero and limits each
// colour to the new alpha. Plus with alpha 128 on alpha 200 at full coverage sums to 328 and is
// cut to 255.
constexpr BlendFunction kPlus = integer<Separable<Plus>>;
constexpr BlendFunction kMultiply = integer<Separable<Multiply>>;
constexpr BlendFunction kScreen = integer<Separable<Screen>>;
constexpr BlendFunction kLighten = integer<Separable<Lighten>>;
constexpr BlendFunction kExclusion = integer<Separable<Exclusion>>;
constexpr BlendFunction kOverlay = integer<Separable<Overlay>>;
constexpr BlendFunction kHardLight = integer<Separable<HardLight>>;
// On a target with alpha 0 these three store the source scaled by the coverage: a channel of 200
// at coverage 128 becomes (25600 + 127) / 255 = 100.
constexpr BlendFunction kColorDodge = integer<SourceOnClear<ColorDodge>>;
constexpr BlendFunction kColorBurn = integer<SourceOnClear<ColorBurn>>;
constexpr BlendFunction kSoftLight = integer<SourceOnClear<SoftLight>>;
constexpr BlendFunction kDstOver = integer<PorterDuff<DstOver>>;
constexpr BlendFunction kXor = integer<PorterDuff<Xor>>;
// The Interpolating group has no early return for a transparent source, because such a source
// still changes the target. Clear at coverage 128 takes a byte of 200 to 200 * 127 / 255, rounded
// to 100; at coverage 0 the target's weight is 255 * 255 and the byte comes back unchanged.
constexpr BlendFunction kClear = integer<Interpolating<Clear>>;
constexpr BlendFunction kSrc = integer<Interpolating<Src>>;
constexpr BlendFunction kSrcIn = integer<Interpolating<SrcIn>>;
constexpr BlendFunction kDstIn = integer<Interpolating<DstIn>>;
constexpr BlendFunction kSrcOut = integer<Interpolating<SrcOut>>;
constexpr BlendFunction kDstOut = integer<Interpolating<DstOut>>;
constexpr BlendFunction kDstAtop = integer<Interpolating<DstAtop>>;

// The span loops, over a function known at compile time (inlined where its
// body is visible).
template <BlendFunction F>
void solidSpan(std::uint8_t* p, unsigned len, PremultipliedColor s, const std::uint8_t* covers,
               std::uint8_t cover) noexcept {
    // A coverage array takes precedence and cover is then ignored; the pixel format passes 0 for
    // it in that case.
    if (covers) {
        for (unsigned i = 0; i < len; ++i, p += 4) F(p, s.r, s.g, s.b, s.a, covers[i]);
    } else {
        for (unsigned i = 0; i < len; ++i, p += 4) F(p, s.r, s.g, s.b, s.a, cover);
    }
}

// The same, with a vector loop first for runs at one coverage.
template <BlendFunction F, class Fast>
void fastSolidSpan(std::uint8_t* p, unsigned len, PremultipliedColor s, const std::uint8_t* covers,
                   std::uint8_t cover) noexcept {
    // Fast::run knows one coverage only, so a span with an array skips it. True means the whole
    // span is done; on false the pixels must still be untouched, since the plain loop starts again
    // at p and would blend them twice.
    if (!covers && Fast::run(p, len, s, cover)) return;
    solidSpan<F>(p, len, s, covers, cover);
}

template <BlendFunction F>
void colorSpan(std::uint8_t* p, unsigned len, const agg::rgba8* colors, bool premultiplied, const std::uint8_t* covers,
               std::uint8_t cover) noexcept {
    for (unsigned i = 0; i < len; ++i, p += 4) {
        const agg::rgba8& c = colors[i];
        const std::uint8_t k = covers ? covers[i] : cover;
        if (premultiplied) {
            F(p, c.r, c.g, c.b, c.a, k);
        } else {
            const std::uint8_t* m = mulTable[c.a];
            F(p, m[c.r], m[c.g], m[c.b], c.a, k);
        }
    }
}

// Src with a colour per pixel: at full coverage the pixel becomes the
// premultiplied colour (the rule's function gives exactly that), so those
// pixels are stored, four at a time where four in a row are fully covered;
// the others blend through the function.
void srcColorSpan(std::uint8_t* p, unsigned len, const agg::rgba8* colors, bool premultiplied,
                  const std::uint8_t* covers, std::uint8_t cover) noexcept {
    static_assert(sizeof(agg::rgba8) == 4, "colours are four bytes R, G, B, A");
    // Blends pixel i alone; the mixed groups of four and the tail both go through it.
    auto one = [&](unsigned i) {
        const agg::rgba8& c = colors[i];
        std::uint8_t* q = p + std::size_t(i) * 4;
        const std::uint8_t k = covers ? covers[i] : cover;
        // Row 255 multiplies by one, so premultiplied bytes pass unchanged and both kinds of
        // colour share the lines below.
        const std::uint8_t* m = mulTable[premultiplied ? 255 : c.a];
        // At 255 the rule's weight for the old pixel is (255 - 255) * 255 = 0 and the sum 255 * c
        // * 255 divides back to c, so the target need not be read.
        if (k == 255) {
            q[0] = m[c.b], q[1] = m[c.g], q[2] = m[c.r], q[3] = c.a;
            return;
        }
        kSrc(q, m[c.r], m[c.g], m[c.b], c.a, k);
    };
    unsigned i = 0;
#if defined(__SSE2__)
    // The vector loop stores colours as loaded, so they must be premultiplied already; a single
    // coverage below 255 leaves no pixel to store whole.
    if (premultiplied && (covers || cover == 255)) {
        const __m128i greenAlpha = _mm_set1_epi32(int(0xFF00FF00u));
        for (; i + 4 <= len; i += 4) {
            // All ones stands for four full coverages, so without an array every group takes the
            // store. Coverages 255, 255, 254, 255 fail the comparison and go pixel by pixel.
            std::uint32_t four = 0xFFFFFFFFu;
            if (covers) std::memcpy(&four, covers + i, 4);
            if (four != 0xFFFFFFFFu) {
                for (unsigned j = 0; j < 4; ++j) one(i + j);
                continue;
            }
            // R, G, B, A bytes to B, G, R, A: red and blue change places.
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colors + i));
            // Green and alpha sit in the same place in both orders. For a lane 0x80402010, rb is
            // 0x00400010, the two shifts give 0x00100040, and joining green and alpha gives
            // 0x80102040.
            const __m128i rb = _mm_andnot_si128(greenAlpha, v);
            const __m128i swapped = _mm_or_si128(_mm_srli_epi32(rb, 16), _mm_slli_epi32(rb, 16));
            const __m128i bgra = _mm_or_si128(_mm_and_si128(v, greenAlpha), swapped);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + std::size_t(i) * 4), bgra);
        }
    }
#endif
    // Takes the last three pixels at most after the vector loop, or the whole span where that loop
    // did not run.
    for (; i < len; ++i) one(i);
}

// A colour per pixel through the Porter-Duff rule's vector loop: the runs of
// eight or more fully covered premultiplied colours; the rest pixel by pixel.
template <BlendFunction F, class Fast>
void fullCoverColorSpan(std::uint8_t* p, unsigned len, const agg::rgba8* colors, bool premultiplied,
                        const std::uint8_t* covers, std::uint8_t cover) noexcept {
    static_assert(sizeof(agg::rgba8) == 4, "colours are four bytes R, G, B, A");
    auto bytes = [&](unsigned i) { return reinterpret_cast<const std::uint8_t*>(colors + i); };
    // Fast::colours takes neither a coverage nor a flag for straight colours, so both cases must
    // be settled before it is called.
    if (!premultiplied || (!covers && cover != 255)) {
        colorSpan<F>(p, len, colors, premultiplied, covers, cover);
        return;
    }
    if (!covers) {
        if (!Fast::colours(p, bytes(0), len)) colorSpan<F>(p, len, colors, premultiplied, covers, cover);
        return;
    }
    unsigned i = 0;
    // Each pass finds a fully covered run [i, j) and, if that is not taken by the vector loop, the
    // partly covered pixels [j, k) after it. With 3 full, 2 partial and 10 full coverages, the
    // first pass blends five pixels in one plain call and the second hands ten to the vector loop.
    // If j equals i, covers[i] is below 255 and k moves past it, so every pass advances.
    while (i < len) {
        unsigned j = i;
        while (j < len && covers[j] == 255) ++j;
        if (j - i >= 8 && Fast::colours(p + std::size_t(i) * 4, bytes(i), j - i)) {
            i = j;
            continue;
        }
        unsigned k = j;
        while (k < len && covers[k] != 255) ++k;
        // Starts at i, not j, so a run that was too short or was declined is blended here too.
        colorSpan<F>(p + std::size_t(i) * 4, k - i, colors + i, premultiplied, covers + i, cover);
        i = k;
    }
}

// The same, with a vector loop first for a colour per pixel.
template <BlendFunction F, class Fast>
void fastColorSpan(std::uint8_t* p, unsigned len, const agg::rgba8* colors, bool premultiplied,
                   const std::uint8_t* covers, std::uint8_t cover) noexcept {
    // This vector loop gets the premultiplied flag and the coverages as well, so it decides itself
    // which spans it accepts.
    if (Fast::colors(p, len, colors, premultiplied, covers, cover)) return;
    colorSpan<F>(p, len, colors, premultiplied, covers, cover);
}

// The solid loop comes first and the colour loop second, both over the same F.
template <BlendFunction F>
constexpr CompOpSpans spans = {solidSpan<F>, colorSpan<F>};
template <BlendFunction F, class Fast>
constexpr CompOpSpans colourSpans = {fastSolidSpan<F, Fast>, fullCoverColorSpan<F, Fast>};
template <BlendFunction F, class Fast>
constexpr CompOpSpans fastSpans = {fastSolidSpan<F, Fast>, colorSpan<F>};
template <BlendFunction F, class Fast, class FastColors>
constexpr CompOpSpans fasterSpans = {fastSolidSpan<F, Fast>, fastColorSpan<F, FastColors>};

}  // namespace

// The position is the operation's number, so the order must follow CompOp. The function here must
// be the one its row in compOpSpanTable uses: vertical colour spans blend through this table and
// horizontal ones through the other, and they have to give the same bytes.
const BlendFunction compOpTable[COMP_OP_COUNT] = {
    kClear,        // COMP_OP_CLEAR
    kSrc,          // COMP_OP_SRC
    agg8<agg::comp_op_rgba_dst>,          // COMP_OP_DST
    agg8<agg::comp_op_rgba_src_over>,     // COMP_OP_SRC_OVER (the pixel format blends it itself)
    kDstOver,                             // COMP_OP_DST_OVER
    kSrcIn,       // COMP_OP_SRC_IN
    kDstIn,       // COMP_OP_DST_IN
    kSrcOut,      // COMP_OP_SRC_OUT
    kDstOut,      // COMP_OP_DST_OUT
    blendSrcAtop,                         // COMP_OP_SRC_ATOP
    kDstAtop,     // COMP_OP_DST_ATOP
    kXor,                                 // COMP_OP_XOR
    kPlus,                                // COMP_OP_PLUS
    agg8<agg::comp_op_rgba_minus>,        // COMP_OP_MINUS
    kMultiply,                            // COMP_OP_MULTIPLY
    kScreen,                              // COMP_OP_SCREEN
    kOverlay,      // COMP_OP_OVERLAY
    blendDarken,                          // COMP_OP_DARKEN
    kLighten,                             // COMP_OP_LIGHTEN
    kColorDodge,                          // COMP_OP_COLOR_DODGE
    kColorBurn,                           // COMP_OP_COLOR_BURN
    kHardLight,   // COMP_OP_HARD_LIGHT
    kSoftLight,                           // COMP_OP_SOFT_LIGHT
    blendDifference,                      // COMP_OP_DIFFERENCE
    kExclusion,                           // COMP_OP_EXCLUSION
    blendContrast,                        // COMP_OP_CONTRAST
};

// Also in CompOp order. A vector loop must match its row's function byte for byte, as either may
// blend a given pixel depending on span length and coverage. The src row is written out because
// its colour loop is not a template; dst, src-over, minus and contrast use the plain loops only.
const CompOpSpans compOpSpanTable[COMP_OP_COUNT] = {
    fastSpans<kClear, constantspans::Clear>,
    {fastSolidSpan<kSrc, constantspans::Src>, srcColorSpan},
    spans<agg8<agg::comp_op_rgba_dst>>,
    spans<agg8<agg::comp_op_rgba_src_over>>,
    colourSpans<kDstOver, constantspans::DstOver>,
    colourSpans<kSrcIn, constantspans::SrcIn>,
    colourSpans<kDstIn, constantspans::DstIn>,
    colourSpans<kSrcOut, constantspans::SrcOut>,
    colourSpans<kDstOut, constantspans::DstOut>,
    colourSpans<blendSrcAtop, constantspans::SrcAtop>,
    colourSpans<kDstAtop, constantspans::DstAtop>,
    colourSpans<kXor, constantspans::Xor>,
    colourSpans<kPlus, constantspans::Plus>,
    spans<agg8<agg::comp_op_rgba_minus>>,
    fasterSpans<kMultiply, constantspans::Multiply, blendspans::MultiplyColors>,
    fasterSpans<kScreen, constantspans::Screen, blendspans::ScreenColors>,
    fasterSpans<kOverlay, blendspans::Overlay, blendspans::OverlayColors>,
    fasterSpans<blendDarken, blendspans::Darken, blendspans::DarkenColors>,
    fasterSpans<kLighten, blendspans::Lighten, blendspans::LightenColors>,
    fasterSpans<kColorDodge, blendspans::ColorDodge, blendspans::ColorDodgeColors>,
    fasterSpans<kColorBurn, blendspans::ColorBurn, blendspans::ColorBurnColors>,
    fasterSpans<kHardLight, blendspans::HardLight, blendspans::HardLightColors>,
    fasterSpans<kSoftLight, blendspans::SoftLight, blendspans::SoftLightColors>,
    fasterSpans<blendDifference, blendspans::Difference, blendspans::DifferenceColors>,
    fasterSpans<kExclusion, blendspans::Exclusion, blendspans::ExclusionColors>,
    spans<blendContrast>,
};

}  // namespace wyr
