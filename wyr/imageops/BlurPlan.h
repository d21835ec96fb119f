#pragma once

#include <cstdint>

namespace wyr {

// How a Gaussian blur is carried out along one axis: three running-sum boxes
// (standard deviation 2 and up), or a sampled kernel below that or on request.

// sqrt(2 pi) and the box-size factor 3 sqrt(2 pi) / 4.
extern const double kSqrtTwoPi;
extern const double kBoxFactor;

// The sampled Gaussian at offset k: e^(-k^2 / (2 sigma^2)) / (sigma sqrt(2 pi)),
// the exponential taken as a power of e.
double sampledGaussian(double k, double sigma) noexcept;

// Whether a standard deviation blurs at all: NaN, zero, negative and infinite
// ones leave their direction untouched.
bool blursAlong(double sigma) noexcept;

// Whether the three boxes (rather than the kernel) carry out the blur.
inline bool usesBoxes(double sigma, bool exact) noexcept { return !exact && sigma >= 2; }

// The kernel radius for sigma (kernel form) or the reach of the three boxes.
// 0: nothing to blur. The kernel search stops once the kernel is wider than a
// line of lineLength pixels, returning that radius (> (lineLength - 1) / 2): a
// kernel that wide changes nothing. The reach saturates at kHugeReach.
std::int64_t blurRadius(double sigma, bool exact, std::int64_t lineLength) noexcept;

// One running-sum box: windows of `size` pixels starting at `start` and up,
// each written `offset` pixels after the window's first pixel.
struct Box {
    std::int64_t start = 0, size = 0, offset = 0;
    bool operator==(const Box&) const = default;
};

// The three boxes of a standard deviation of 2 or more, and the margin they
// leave unfinished at both ends of a line.
struct BoxSet {
    std::int64_t d = 0;  // the box size before the parity rule
    Box boxes[3];
    std::int64_t margin = 0;
};

// Box sizes beyond any line: computed in double and saturated here, so that a
// huge deviation gives boxes that fit no line instead of an overflow.
constexpr std::int64_t kHugeBox = std::int64_t(1) << 40;
constexpr std::int64_t kHugeReach = 3 * kHugeBox;

BoxSet boxSet(double sigma) noexcept;

// Whether a box runs on lines of `length` pixels: a box wider than the line
// (including both of its start margins) is skipped, and so is one that would
// write outside its windows.
inline bool boxFits(const Box& b, std::int64_t length) noexcept {
    return b.size >= 1 && b.start >= 0 && b.offset >= 0 && b.offset < b.size && length >= b.size + 2 * b.start;
}

}  // namespace wyr
