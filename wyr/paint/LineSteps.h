#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wyr {

// The values of AGG's forward-adjusted dda2_line_interpolator(y1, y2, count),
// position by position, with its very arithmetic, written out several at a
// time. Stepping one position depends on the one before (a chain of adds and
// a compare per pixel); here four lanes step four positions each, which is
// the same line: four single steps add 4·lft plus the carries of 4·rem, i.e.
// lft4 = 4·lft + a and rem4 with 4·rem = a·count + rem4, 0 < rem4 <= count,
// and a lane carries exactly when its remainder passes zero.
//
// y1 and y2 within ±2^30 (the interpolator's fixed point), count >= 1.
class LineSteps {
public:
    LineSteps(int y1, int y2, unsigned count) noexcept
        : cnt_(int(count)), lft_((y2 - y1) / cnt_), rem_((y2 - y1) % cnt_), mod_(rem_), y_(y1) {
        if (mod_ <= 0) {
            mod_ += cnt_;
            rem_ += cnt_;
            --lft_;
        }
        mod_ -= cnt_;
        const std::int64_t four = 4 * std::int64_t(rem_);
        const std::int64_t a = (four - 1) / cnt_;  // rem4 = four - a·count in (0, count]
        rem4_ = four - a * cnt_;
        const std::int64_t lft4 = 4 * std::int64_t(lft_) + a;
        lanes_ = lft4 > -(std::int64_t(1) << 30) && lft4 < (std::int64_t(1) << 30);
        lft4_ = lanes_ ? int(lft4) : 0;
    }

    // Writes the next n values (the first call starts with y1) and moves past
    // them; at most count values in all, so that the line is never stepped
    // beyond y2.
    void fill(std::int32_t* out, unsigned n) noexcept {
        unsigned i = 0;
#if defined(__SSE2__)
        if (lanes_ && n >= 8) {
            alignas(16) std::int32_t ys[4], ms[4];
            int y = y_, m = mod_;
            for (int j = 0; j < 4; ++j) {
                ys[j] = y, ms[j] = m;
                step(y, m);
            }
            __m128i vy = _mm_load_si128(reinterpret_cast<const __m128i*>(ys));
            __m128i vm = _mm_load_si128(reinterpret_cast<const __m128i*>(ms));
            const __m128i rem = _mm_set1_epi32(int(rem4_)), lft = _mm_set1_epi32(lft4_), cnt = _mm_set1_epi32(cnt_);
            for (; i + 4 <= n; i += 4) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), vy);
                // Lanes past the end may wrap; only values before it are stored.
                vm = _mm_add_epi32(vm, rem);
                vy = _mm_add_epi32(vy, lft);
                const __m128i carry = _mm_cmpgt_epi32(vm, _mm_setzero_si128());
                vm = _mm_sub_epi32(vm, _mm_and_si128(carry, cnt));
                vy = _mm_sub_epi32(vy, carry);
            }
            y_ = _mm_cvtsi128_si32(vy);
            mod_ = _mm_cvtsi128_si32(vm);
        }
#endif
        for (; i < n; ++i) {
            out[i] = y_;
            step(y_, mod_);
        }
    }

private:
    void step(int& y, int& m) const noexcept {
        m += rem_;
        y += lft_;
        if (m > 0) {
            m -= cnt_;
            ++y;
        }
    }

    int cnt_, lft_, rem_, mod_, y_;
    std::int64_t rem4_ = 0;
    int lft4_ = 0;
    bool lanes_ = false;
};

}  // namespace wyr
