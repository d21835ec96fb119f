#pragma once

#include <cstdint>

namespace wyr {

// One compositing step on one target pixel (bytes B, G, R, A, premultiplied):
// r, g, b are the premultiplied source channels, a the source alpha, cover
// the coverage 0..255.
using BlendFunction = void (*)(std::uint8_t* pixel, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                               std::uint8_t a, std::uint8_t cover);

// The operations this library computes itself, all 8-bit through mulTable:
// AGG's src-atop mixes green into blue, its darken and difference work in
// floating point, and its contrast is not compiled in.
void blendSrcAtop(std::uint8_t* pixel, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                  std::uint8_t cover) noexcept;
void blendDarken(std::uint8_t* pixel, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                 std::uint8_t cover) noexcept;
void blendDifference(std::uint8_t* pixel, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                     std::uint8_t cover) noexcept;
void blendContrast(std::uint8_t* pixel, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                   std::uint8_t cover) noexcept;

}  // namespace wyr
