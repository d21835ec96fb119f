#pragma once

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <agg_basics.h>
#include <agg_dda_line.h>
#include <agg_trans_affine.h>

namespace wyr {

// How one axis of the image continues beyond its edge.
enum class ImageEdge { Clamp, Repeat, Reflect };

// AGG's forward-adjusted dda2_line_interpolator (y1 to y2 in count steps,
// the remainder spread over the steps), stepping without a branch: whether a
// step carries depends on the data, and a mispredicted jump per axis and pixel
// cost more than the sampling itself.
class SpanLine {
public:
    SpanLine() noexcept = default;
    SpanLine(int y1, int y2, int count) noexcept
        : cnt_(count <= 0 ? 1 : count), lft_((y2 - y1) / cnt_), rem_((y2 - y1) % cnt_), mod_(rem_), y_(y1) {
        if (mod_ <= 0) {
            mod_ += count;
            rem_ += count;
            --lft_;
        }
        mod_ -= count;
    }
    // The value wraps as the lanes of SpanLine4 do: a short span's copies
    // step past its end by up to a step of 2^30 each, values no pixel reads.
    [[gnu::always_inline]] void operator++() noexcept {
        mod_ += rem_;
        const int carry = -int(mod_ > 0);
        mod_ -= cnt_ & carry;
        y_ = int(unsigned(y_) + unsigned(lft_) - unsigned(carry));
    }
    int y() const noexcept { return y_; }
    // The value count steps on from a line not stepped yet: its far end.
    long long end() const noexcept { return (long long)y_ + (long long)lft_ * cnt_ + rem_; }
    // The remainder between steps, in (-count, 0].
    int mod() const noexcept { return mod_; }
    int count() const noexcept { return cnt_; }
    // What n steps at once add (n > 0): n·lft + q to the value and r to the
    // remainder, with n·rem = q·count + r and 0 < r <= count. Starting from a
    // remainder in (-count, 0] they carry q times for sure and once more
    // exactly when one step's test would, so a copy of the line stepped this
    // way gives every n-th value of the line. False when n·count or the
    // value's stride leaves an int (the caller steps one at a time then).
    bool leap(int n, int& lft, int& rem) const noexcept {
        const long long remN = (long long)n * rem_;  // 0 < rem <= cnt
        if ((long long)n * cnt_ > 0x7FFFFFFFLL) return false;
        const long long q = (remN - 1) / cnt_;
        const long long l = (long long)n * lft_ + q;
        if (l < -0x7FFFFFFFLL || l > 0x7FFFFFFFLL) return false;
        lft = int(l);
        rem = int(remN - q * cnt_);
        return true;
    }

private:
    friend class SpanLine4;
    int cnt_ = 1, lft_ = 0, rem_ = 0, mod_ = 0, y_ = 0;
};

#if defined(__SSE2__)
// Four copies of a SpanLine, one, two and three steps apart, each stepping
// four steps at once: the values of four consecutive pixels per step, the
// same as stepping the line one pixel at a time. Four steps add 4·rem to the
// remainder; as q·cnt + r with 0 < r <= cnt they carry q times for sure and
// once more exactly when one step's test would (the remainder stays in
// (-cnt, 0] between steps, as in the line).
class SpanLine4 {
public:
    explicit SpanLine4(SpanLine line) noexcept {
        alignas(16) int y[4], mod[4];
        for (int k = 0; k < 4; ++k) {
            y[k] = line.y_, mod[k] = line.mod_;
            ++line;
        }
        y_ = _mm_load_si128(reinterpret_cast<const __m128i*>(y));
        mod_ = _mm_load_si128(reinterpret_cast<const __m128i*>(mod));
        const long long rem4 = 4LL * line.rem_;  // 0 < rem <= cnt
        const long long q = (rem4 - 1) / line.cnt_;
        rem4_ = _mm_set1_epi32(int(rem4 - q * line.cnt_));
        lft4_ = _mm_set1_epi32(int(4LL * line.lft_ + q));
        cnt_ = _mm_set1_epi32(line.cnt_);
    }
    [[gnu::always_inline]] void operator++() noexcept {
        mod_ = _mm_add_epi32(mod_, rem4_);
        y_ = _mm_add_epi32(y_, lft4_);
        const __m128i carry = _mm_cmpgt_epi32(mod_, _mm_setzero_si128());
        mod_ = _mm_sub_epi32(mod_, _mm_and_si128(cnt_, carry));
        y_ = _mm_sub_epi32(y_, carry);
    }
    __m128i y() const noexcept { return y_; }

private:
    __m128i y_, mod_, rem4_, lft4_, cnt_;
};
#endif

// span_interpolator_linear (8 subpixel bits over an affine matrix from
// device to image space) that never leaves the range its 24.8 fixed point
// holds. A span is interpolated linearly between its two ends, as AGG does,
// once each end is brought near the image: tiled axes are shifted by a whole
// number of tiles (the tile twice for reflection), which changes nothing that
// is sampled. When an end still lies far away (a huge or tiny scale, a
// clamped axis far outside the image) each pixel is mapped on its own in
// double and brought into range: reduced into one tile, or, on a clamped
// axis, limited to just beyond the image, where every sample is the edge
// pixel anyway.
class ImageInterpolator {
public:
    using trans_type = agg::trans_affine;
    enum { subpixel_shift = 8, subpixel_scale = 1 << subpixel_shift };
    static constexpr double kScale = subpixel_scale;

    // Ends of a span are interpolated only within this many pixels of 0:
    // both ends' fixed-point values and their difference then fit an int.
    static constexpr double kLinearLimit = 2097152.0;  // 2^21
    // How far beyond a clamped image a mapped pixel may lie.
    static constexpr double kClampMargin = 64.0;

    ImageInterpolator(const agg::trans_affine& deviceToImage, int width, int height, ImageEdge x, ImageEdge y) noexcept
        : m_(deviceToImage), axis_{Axis(width, x), Axis(height, y)} {}

    const trans_type& transformer() const noexcept { return m_; }

    void begin(double x, double y, unsigned len) noexcept {
        double x1 = x, y1 = y;
        m_.transform(&x1, &y1);
        double x2 = x + len, y2 = y;
        m_.transform(&x2, &y2);
        const double sx = axis_[0].shift(x1), sy = axis_[1].shift(y1);
        x1 -= sx, x2 -= sx, y1 -= sy, y2 -= sy;
        linear_ = inLinearRange(x1) && inLinearRange(x2) && inLinearRange(y1) && inLinearRange(y2);
        if (linear_) {
            lx_ = SpanLine(agg::iround(x1 * kScale), agg::iround(x2 * kScale), int(len));
            ly_ = SpanLine(agg::iround(y1 * kScale), agg::iround(y2 * kScale), int(len));
            return;
        }
        px_ = x;
        py_ = y;
    }

    [[gnu::always_inline]] void operator++() noexcept {
        if (linear_) {
            ++lx_;
            ++ly_;
        } else {
            px_ += 1.0;
        }
    }

    [[gnu::always_inline]] void coordinates(int* x, int* y) const noexcept {
        if (linear_) {
            *x = lx_.y();
            *y = ly_.y();
            return;
        }
        double ix = px_, iy = py_;
        m_.transform(&ix, &iy);
        *x = agg::iround(axis_[0].bring(ix) * kScale);
        *y = agg::iround(axis_[1].bring(iy) * kScale);
    }

    // Whether the last span was interpolated (for tests).
    bool linear() const noexcept { return linear_; }
    // The two lines of a linear span, for loops that step them as locals.
    const SpanLine& xLine() const noexcept { return lx_; }
    const SpanLine& yLine() const noexcept { return ly_; }

private:
    struct Axis {
        Axis(int size, ImageEdge e) noexcept
            : size(double(size)), edge(e), period(e == ImageEdge::Repeat ? double(size) : 2.0 * double(size)) {}

        // A whole number of tiles that brings v into the first tile.
        double shift(double v) const noexcept {
            if (edge == ImageEdge::Clamp || !std::isfinite(v)) return 0;
            return v - reduced(v);
        }
        double reduced(double v) const noexcept {
            double r = std::fmod(v, period);  // exact
            if (r < 0) r += period;
            return r < period ? r : 0;
        }
        // One pixel's coordinate, brought within reach of the image.
        double bring(double v) const noexcept {
            if (!std::isfinite(v)) return 0;
            if (edge == ImageEdge::Clamp)
                return v < -kClampMargin ? -kClampMargin : (v > size + kClampMargin ? size + kClampMargin : v);
            const double r = reduced(v);
            // A reflected tile mirrors about its middle; the kernels are
            // symmetric, so the mirrored point samples the same.
            return edge == ImageEdge::Reflect && r > size ? period - r : r;
        }

        double size;
        ImageEdge edge;
        double period;
    };

    static bool inLinearRange(double v) noexcept { return v > -kLinearLimit && v < kLinearLimit; }

    agg::trans_affine m_;
    Axis axis_[2];
    bool linear_ = true;
    SpanLine lx_, ly_;
    double px_ = 0, py_ = 0;
};

// Starts the interpolator on a span and hands sample a step that gives each
// pixel's coordinates in turn: along the two lines kept as locals (in
// registers; the output could alias them in memory as far as the compiler
// knows) when the transform is linear, through the interpolator otherwise.
template <class Sample>
[[gnu::always_inline]] inline void walkSpan(ImageInterpolator& in, int x, int y, unsigned len, Sample&& sample) {
    in.begin(x + 0.5, y + 0.5, len);
    if (in.linear()) {
        SpanLine lx = in.xLine(), ly = in.yLine();
        sample([&](int& xh, int& yh) {
            xh = lx.y(), yh = ly.y();
            ++lx, ++ly;
        });
    } else {
        sample([&](int& xh, int& yh) {
            in.coordinates(&xh, &yh);
            ++in;
        });
    }
}

// A linear span in chunks of Chunk pixels: each chunk's coordinates first
// (the two lines step on their own, four lanes at a time where SSE2 is
// there), then chunk(offset, xs, ys, n) samples its n pixels.
template <unsigned Chunk, class Sample>
[[gnu::always_inline]] inline void walkChunks(ImageInterpolator& in, unsigned len, Sample&& chunk) {
    static_assert(Chunk % 4 == 0, "the arrays hold whole fours");
    alignas(16) int xs[Chunk], ys[Chunk];
#if defined(__SSE2__)
    SpanLine4 lx(in.xLine()), ly(in.yLine());
    for (unsigned i = 0; i < len; i += Chunk) {
        const unsigned n = std::min(Chunk, len - i);
        for (unsigned k = 0; k < n; k += 4) {
            _mm_store_si128(reinterpret_cast<__m128i*>(xs + k), lx.y());
            _mm_store_si128(reinterpret_cast<__m128i*>(ys + k), ly.y());
            ++lx, ++ly;
        }
        chunk(i, xs, ys, n);
    }
#else
    SpanLine lx = in.xLine(), ly = in.yLine();
    for (unsigned i = 0; i < len; i += Chunk) {
        const unsigned n = std::min(Chunk, len - i);
        for (unsigned k = 0; k < n; ++k) {
            xs[k] = lx.y(), ys[k] = ly.y();
            ++lx, ++ly;
        }
        chunk(i, xs, ys, n);
    }
#endif
}

}  // namespace wyr
