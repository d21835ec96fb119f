/*
 * Spreads a gradient's stops over the colour table in one walk. prev and next are the colours at
 * the ends of the current segment; an entry inside it gets their mix, an entry beyond it takes
 * next and moves on to the following stop. Once the last stop is passed, its colour fills the
 * rest.
 */
#include "wyr/paint/gradient/GradientTable.h"

#include <cmath>
#include <cstdint>

#include "wyr/compositing/ExtraAlpha.h"

namespace wyr {

namespace {

// a + (b − a)·t/256 with the division rounding down, also when b < a.
std::uint8_t mix(std::uint8_t a, std::uint8_t b, int t) noexcept {
    const int d = (int(b) - int(a)) * t;
    // With a = 10, b = 7, t = 128, d is -384: this adds -2 and gives 8, where plain division would
    // add -1 and give 9.
    return std::uint8_t(int(a) + (d >= 0 ? d / 256 : -((-d + 255) / 256)));
}

StraightColor mix(const StraightColor& a, const StraightColor& b, int t) noexcept {
    return StraightColor(mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t));
}

}  // namespace

void buildGradientTable(const GradientPaint& paint, float extraAlpha, StraightColor table[GRADIENT_TABLE_SIZE]) noexcept {
    const int n = paint.count();
    const std::int32_t* stops = paint.stops();
    auto color = [&](int k) {
        StraightColor c = paint.colors()[k];
        c.a = fadedAlpha(c.a, extraAlpha);
        return c;
    };

    if (n == 1) {
        const StraightColor only = color(0);
        for (int i = 0; i < GRADIENT_TABLE_SIZE; ++i) table[i] = only;
        return;
    }

    // With prev equal to next, the entries up to a first stop above 0 get its plain colour.
    StraightColor prev = color(0), next = prev;
    int k = 0;
    std::int64_t pos = stops[0];
    if (pos == 0) {
        k = 1;
        pos = stops[1];
        next = color(1);
    }
    std::int64_t prevPos = 0;
    std::int64_t len = pos;
    for (int i = 0; i < GRADIENT_TABLE_SIZE; ++i) {
        // Repeated or falling stops make len zero or negative; they skip the division and take one
        // entry each.
        if (len > 0 && i <= pos) {
            double t = std::floor(double(i - prevPos) / double(len) * 256.0 + 0.5);
            t = t < 0 ? 0 : (t > 256 ? 256 : t);
            table[i] = mix(prev, next, int(t));
            continue;
        }
        // Passing a stop: its colour takes this entry and starts the next segment.
        prev = next;
        table[i] = next;
        if (++k == n) {
            for (int j = i + 1; j < GRADIENT_TABLE_SIZE; ++j) table[j] = next;
            return;
        }
        next = color(k);
        prevPos = pos;
        pos = stops[k];
        len = pos - prevPos;
    }
}

}  // namespace wyr
