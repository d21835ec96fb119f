#include "wyr/paint/image/ImageRowCache.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "wyr/core/LookupTables.h"

namespace wyr {

namespace {
// The smallest window: rows met in order need little more than the kernel.
constexpr unsigned kMinWindow = 11;
}  // namespace

unsigned ImageRowCache::opacityOf(float x) noexcept {
    if (!(x < 1.0f)) return 255;  // NaN too
    if (!(x > 0.0f)) return 0;
    return unsigned(std::floor(double(x) * 255.0 + 0.5));
}

ImageRowCache::ImageRowCache(const ImageDescriptor& d, const Options& o) noexcept : d_(d) {
    if (d.width > 0 && d.height > 0 && d.data) {
        reader_ = sharedRowReader(d);
        if (!reader_) {
            owned_.reset(createRowReader(d));
            reader_ = owned_.get();
        }
    }
    init(o);
}

ImageRowCache::ImageRowCache(const ImageDescriptor& d, const Options& o, std::unique_ptr<RowReader> reader) noexcept
    : d_(d), owned_(std::move(reader)), reader_(owned_.get()) {
    init(o);
}

ImageRowCache::~ImageRowCache() = default;

void ImageRowCache::init(const Options& o) noexcept {
    // An empty image or one without pixels draws nothing, before any window
    // is sized (its width divides below).
    if (!reader_ || d_.width <= 0 || d_.height <= 0 || !d_.data) return;
    width_ = d_.width;
    height_ = d_.height;
    opacity_ = opacityOf(o.opacity);
    const bool sourcePre = sourcePremultiplied(d_);
    premultiplyRows_ = o.premultiply && !sourcePre;
    premultiplied_ = sourcePre || premultiplyRows_;
    rowBytes_ = std::max(reader_->rowBytes(d_), std::size_t(width_) * 4);

    const bool readable = d_.kind == IMAGE_INT_ARGB || d_.kind == IMAGE_INT_ARGB_PRE || d_.kind == IMAGE_NATIVE;
    if (readable && !o.snapshot && !premultiplyRows_ && !reader_->prepare(o.opacity)) {
        inPlace_ = true;
        ok_ = true;
        return;
    }

    if (o.snapshot) {
        snapshot_ = true;
        firstRow_ = std::clamp(o.firstRow, 0, height_ - 1);
        const int last = std::clamp(o.lastRow, firstRow_, height_ - 1);
        slots_ = unsigned(last - firstRow_ + 1);
    } else {
        slots_ = windowSlots(o);
        // Positions of repeated rows start far from 0: the window may slide
        // back over as many tiles as a draw can cross.
        wrapRows_ = o.wrapRows && slots_ < unsigned(height_);
        if (wrapRows_) windowLo_ = std::uint64_t(height_) << 32;
    }
    const std::size_t bytes = std::size_t(slots_) * rowBytes_;
    if (bytes / rowBytes_ != slots_) return;
    memory_.reset(new (std::nothrow) std::uint8_t[bytes]);
    valid_.reset(new (std::nothrow) bool[slots_]());
    if (!memory_ || !valid_) return;
    if (snapshot_) {
        // Everything the draw can reach, read before the first pixel is written.
        for (unsigned i = 0; i < slots_; ++i) convert(firstRow_ + int(i), slot(i));
    }
    ok_ = true;
}

unsigned ImageRowCache::windowSlots(const Options& o) const noexcept {
    const unsigned h = unsigned(height_);
    // Small images are kept whole.
    if (1024u / unsigned(width_) >= h) return h;
    // Tiles read every row once per tile: keep them all when that is affordable.
    if (o.tiled && std::size_t(h) * rowBytes_ <= kTiledBudget) return h;
    // Otherwise the window covers what one span reaches and what the next
    // one reaches beyond it (twice the reach); a draw that does not meet rows
    // in order gets every row.
    const double reach = o.spanRows;
    if (!(reach >= 0) || !(reach * 2 < double(h))) return h;
    return std::min(h, std::max(kMinWindow, unsigned(std::ceil(reach * 2))));
}

const std::uint8_t* ImageRowCache::cachedRow(int yRow) noexcept {
    if (snapshot_) {
        int i = yRow - firstRow_;
        if (i < 0) i = 0;
        if (unsigned(i) >= slots_) i = int(slots_) - 1;
        return slot(unsigned(i));
    }
    // The window holds row positions lo .. lo + N - 1; position u is row
    // u mod height and lives in slot u mod N, and a valid slot always holds
    // a position of the window: positions leaving the window lose their
    // slot's valid flag. Without wrapping a position is its row.
    const std::uint64_t n = slots_;
    const std::uint64_t lo = windowLo_;
    const std::uint64_t hi = lo + n;
    std::uint64_t y = std::uint64_t(yRow);
    if (wrapRows_) {
        // Repeated rows: row 0 follows row height - 1. Take the copy of the
        // row nearest the window, ahead of it or behind, so that a span
        // crossing the seam slides the window instead of jumping.
        const std::uint64_t h = std::uint64_t(height_);
        const std::uint64_t ahead = (y + h - lo % h) % h;
        y = lo + ahead;
        if (ahead >= n && h - ahead < ahead - n + 1) y = lo - (h - ahead);
    }
    if (y >= hi || y < lo) {
        const std::uint64_t k = y >= hi ? y - hi + 1 : lo - y;
        if (k < n) {
            // Slide: the k positions at the far end leave.
            for (std::uint64_t i = 0; i < k; ++i) valid_[(y >= hi ? lo + i : hi - 1 - i) % n] = false;
            windowLo_ = y >= hi ? lo + k : lo - k;
        } else {
            // A jump: start over with the row in the middle.
            std::fill_n(valid_.get(), std::size_t(n), false);
            windowLo_ = y > n / 2 ? y - n / 2 : 0;
        }
    }
    const std::size_t s = std::size_t(y % n);
    std::uint8_t* buffer = slot(unsigned(s));
    if (!valid_[s]) {
        convert(wrapRows_ ? int(y % std::uint64_t(height_)) : int(y), buffer);
        valid_[s] = true;
    }
    return buffer;
}

void ImageRowCache::convert(int y, std::uint8_t* dst) noexcept {
    reader_->convertRow(y, dst, d_);
    ++conversions_;
    const std::size_t n = std::size_t(width_);
    if (premultiplyRows_) {
        for (std::size_t i = 0; i < n; ++i, dst += 4) {
            const std::uint8_t* m = mulTable[dst[3]];
            dst[0] = m[dst[0]], dst[1] = m[dst[1]], dst[2] = m[dst[2]];
        }
        dst -= 4 * n;
    }
    if (opacity_ == 255) return;
    const unsigned o = opacity_;
    for (std::size_t i = 0; i < n; ++i, dst += 4) {
        if (o == 0) {
            dst[3] = 0;
            if (premultiplied_) dst[0] = dst[1] = dst[2] = 0;
            continue;
        }
        const unsigned a = (dst[3] * o + 255) >> 8;
        dst[3] = std::uint8_t(a);
        if (!premultiplied_) continue;
        for (int c = 0; c < 3; ++c) dst[c] = a ? std::uint8_t((dst[c] * o + 255) >> 8) : 0;
    }
}

}  // namespace wyr
