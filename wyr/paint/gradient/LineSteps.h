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
    }

    // The line as k lanes (k <= 8) at the next k positions, each to be
    // stepped k positions at a time with lft and rem; needs k positions left.
    struct Lanes {
        std::int32_t y[8], mod[8];
        int lft, rem, cnt;
    };
    bool lanes(unsigned k, Lanes& out) const noexcept {
        const std::int64_t kr = std::int64_t(k) * rem_;
        const std::int64_t a = (kr - 1) / cnt_;  // rem = kr - a·count in (0, count]
        const std::int64_t lft = std::int64_t(k) * lft_ + a;
        if (lft <= -(std::int64_t(1) << 30) || lft >= (std::int64_t(1) << 30)) return false;
        out.lft = int(lft);
        out.rem = int(kr - a * cnt_);
        out.cnt = cnt_;
        int y = y_, m = mod_;
        for (unsigned j = 0; j < k; ++j) {
            out.y[j] = y, out.mod[j] = m;
            if (j + 1 < k) step(y, m);
        }
        return true;
    }
    // Continues from a lane's state (its position being the next one).
    void seek(int y, int mod) noexcept { y_ = y, mod_ = mod; }

    // Writes the next n values (the first call starts with y1) and moves past
    // them; at most count values in all, so that the line is never stepped
    // beyond y2.
    void fill(std::int32_t* out, unsigned n) noexcept {
        unsigned i = 0;
#if defined(__SSE2__)
        Lanes l;
        if (n >= 8 && lanes(4, l)) {
            __m128i vy = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.y));
            __m128i vm = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.mod));
            const __m128i rem = _mm_set1_epi32(l.rem), lft = _mm_set1_epi32(l.lft), cnt = _mm_set1_epi32(l.cnt);
            for (; i + 4 <= n; i += 4) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), vy);
                // Lanes past the end may wrap; only values before it are stored.
                vm = _mm_add_epi32(vm, rem);
                vy = _mm_add_epi32(vy, lft);
                const __m128i carry = _mm_cmpgt_epi32(vm, _mm_setzero_si128());
                vm = _mm_sub_epi32(vm, _mm_and_si128(carry, cnt));
                vy = _mm_sub_epi32(vy, carry);
            }
            seek(_mm_cvtsi128_si32(vy), _mm_cvtsi128_si32(vm));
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
};

}  // namespace wyr
