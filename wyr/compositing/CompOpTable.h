#pragma once

#include <cstdint>

#include <agg_color_rgba.h>

#include "wyr/core/Pixel.h"
#include "wyr/compositing/BlendFunction.h"
#include "wyr/compositing/CompOp.h"

namespace wyr {

// The blend function of every CompOp, indexed by CompOp. AGG's own table can
// not be used: it leaves out minus and contrast, so its positions from 13 on
// are not AGG's operation numbers.
extern const BlendFunction compOpTable[COMP_OP_COUNT];

// An operation over a run of pixels (bytes B, G, R, A) with one premultiplied
// source colour: a coverage per pixel (covers) or, without covers, cover for
// every pixel.
using SolidSpanFunction = void (*)(std::uint8_t* pixels, unsigned len, PremultipliedColor source,
                                   const std::uint8_t* covers, std::uint8_t cover);
// The same with a source colour per pixel, straight unless premultiplied.
using ColorSpanFunction = void (*)(std::uint8_t* pixels, unsigned len, const agg::rgba8* colors, bool premultiplied,
                                   const std::uint8_t* covers, std::uint8_t cover);

// The span loops of every CompOp: each pixel gets exactly what compOpTable
// gives it, without a call per pixel.
struct CompOpSpans {
    SolidSpanFunction solid;
    ColorSpanFunction colors;
};
extern const CompOpSpans compOpSpanTable[COMP_OP_COUNT];

}  // namespace wyr
