#include "wyr/imageops/BlurPlan.h"

#include <cmath>

namespace wyr {

const double kSqrtTwoPi = std::sqrt(2.0 * 3.14159265358979323846);
const double kBoxFactor = 0.75 * kSqrtTwoPi;

double sampledGaussian(double k, double sigma) noexcept {
    constexpr double kE = 2.718281828459045;
    // e^0 without 0 / (2 sigma^2), which is NaN once sigma^2 underflows.
    if (k == 0) return 1 / (sigma * kSqrtTwoPi);
    return std::pow(kE, -(k * k) / (2 * sigma * sigma)) / (sigma * kSqrtTwoPi);
}

bool blursAlong(double sigma) noexcept { return std::isfinite(sigma) && sigma > 0; }

std::int64_t blurRadius(double sigma, bool exact, std::int64_t lineLength) noexcept {
    if (!blursAlong(sigma)) return 0;
    if (usesBoxes(sigma, exact)) return boxSet(sigma).margin;

    // The first radius whose kernel (2r + 1 taps) is wider than the line.
    const std::int64_t tooWide = lineLength < 1 ? 1 : (lineLength + 1) / 2;
    const double g0 = sampledGaussian(0, sigma);
    double a = 0.5 * g0;
    if (a >= 0.499) return 0;
    // The terms only shrink: if even tooWide terms of g(0) can not reach the
    // threshold, the kernel is wider than the line whatever the loop finds.
    if (a + double(tooWide) * g0 < 0.499) return tooWide;
    std::int64_t count = 0;
    for (std::int64_t k = 0;; ++k) {
        a += sampledGaussian(double(k), sigma);
        ++count;
        if (a >= 0.499 || count >= tooWide) return count;
    }
}

BoxSet boxSet(double sigma) noexcept {
    BoxSet s;
    const double dd = std::floor(sigma * kBoxFactor + 0.5);
    // NaN and infinity are rejected before; huge values saturate.
    const std::int64_t d = dd >= double(kHugeBox) ? kHugeBox : std::int64_t(dd);
    const std::int64_t h = d / 2;
    s.d = d;
    if (d % 2 == 1) {
        s.boxes[0] = {0, d, h};
        s.boxes[1] = {h, d, h};
        s.boxes[2] = {d - 2, d, h};
        s.margin = h + d - 2;
    } else {
        s.boxes[0] = {0, d, h};
        s.boxes[1] = {h, d, h - 1};
        s.boxes[2] = {d - 1, d + 1, h};
        s.margin = h + d - 1;
    }
    return s;
}

}  // namespace wyr
