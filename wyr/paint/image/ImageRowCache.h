#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "wyr/imageops/ImageDescriptor.h"
#include "wyr/imageops/RowReader.h"

namespace wyr {

// Rows of an image in the target byte layout (B, G, R, A), for one draw.
// Foreign layouts, faded rows and rows that must be premultiplied are
// converted into a window of slots, each row at most once while it stays in
// the window; 32-bit rows that need none of that are read in place.
//
// row(y) always returns width pixels: y is clamped into the image, and every
// slot's memory is allocated before drawing starts, so a draw never meets a
// missing row halfway (ok() is false instead and nothing is drawn).
class ImageRowCache {
public:
    struct Options {
        // The composite's extra alpha; rows are faded by it (NaN counts as 1).
        float opacity = 1.0f;
        // Straight-alpha sources are premultiplied in the cache (filters mix
        // neighbours, which is only right for premultiplied colour).
        bool premultiply = false;
        // Image rows one device span can reach, the sampling kernel included;
        // infinite or NaN when the draw does not meet rows in order.
        double spanRows = 1;
        // The rows are read again for every tile: keep them all when they fit.
        bool tiled = false;
        // Rows repeat: row 0 follows row height - 1 (a window that does not
        // hold every row counts positions modulo the height).
        bool wrapRows = false;
        // The source is the target: copy rows firstRow..lastRow before
        // anything is drawn, so that the draw reads an untouched picture.
        bool snapshot = false;
        int firstRow = 0;
        int lastRow = -1;
    };

    // Rows kept whole when the image is tiled, in bytes.
    static constexpr std::size_t kTiledBudget = std::size_t(64) << 20;

    // The descriptor must have been validated and must outlive the cache.
    ImageRowCache(const ImageDescriptor& d, const Options& o) noexcept;
    ImageRowCache(const ImageDescriptor& d, const Options& o, std::unique_ptr<RowReader> reader) noexcept;
    ImageRowCache(const ImageRowCache&) = delete;
    ImageRowCache& operator=(const ImageRowCache&) = delete;
    ~ImageRowCache();

    // False when the layout has no reader, the image is empty or the rows'
    // memory could not be had: nothing may be drawn.
    bool ok() const noexcept { return ok_; }

    // Row y (clamped into 0 .. height - 1), width pixels of 4 bytes.
    const std::uint8_t* row(int y) noexcept {
        if (y < 0) y = 0;
        if (y >= height_) y = height_ - 1;
        if (inPlace_) return inPlaceRow(y);
        return cachedRow(y);
    }

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    // Whether the colours of the rows are premultiplied by their alpha.
    bool premultiplied() const noexcept { return premultiplied_; }
    unsigned opacity() const noexcept { return opacity_; }
    bool inPlace() const noexcept { return inPlace_; }
    // Slots of the window (0 when rows are read in place).
    unsigned slotCount() const noexcept { return slots_; }
    // How many consecutive rows stay valid together: pointers to rows
    // y .. y + rowsHeld() - 1 (modulo the height when the rows wrap), asked
    // for in any order, all stay usable until another row is asked for.
    // Every row when rows are read in place or copied whole before the draw.
    unsigned rowsHeld() const noexcept { return inPlace_ || snapshot_ ? ~0u : slots_; }
    // Whether asking for a row costs no conversion (read in place or copied
    // before the draw): rows may be asked for that no pixel samples.
    bool rowsFree() const noexcept { return inPlace_ || snapshot_; }
    // Whether the window counts rows modulo the height (Options::wrapRows,
    // when not every row is kept).
    bool wrapsRows() const noexcept { return wrapRows_; }
    // Rows converted so far.
    std::uint64_t conversions() const noexcept { return conversions_; }

    // ⌊x·255 + 0.5⌋ for x in [0, 1]; NaN and values above 1 give 255.
    static unsigned opacityOf(float x) noexcept;
    // Whether a descriptor's pixels count as premultiplied.
    static bool sourcePremultiplied(const ImageDescriptor& d) noexcept { return d.kind != 0 && d.alphaMode == 1; }

private:
    void init(const Options& o) noexcept;
    unsigned windowSlots(const Options& o) const noexcept;
    const std::uint8_t* inPlaceRow(int y) const noexcept {
        const std::size_t r = d_.kind == IMAGE_NATIVE ? std::size_t(height_ - 1 - y) : std::size_t(y);
        return d_.data + r * std::size_t(d_.bytesPerLine);
    }
    const std::uint8_t* cachedRow(int y) noexcept;
    void convert(int y, std::uint8_t* dst) noexcept;
    std::uint8_t* slot(unsigned i) noexcept { return memory_.get() + std::size_t(i) * rowBytes_; }

    const ImageDescriptor& d_;
    std::unique_ptr<RowReader> owned_;  // a reader made for this draw
    RowReader* reader_ = nullptr;       // owned_, or a shared one
    int width_ = 0;
    int height_ = 0;
    unsigned opacity_ = 255;
    bool premultiplyRows_ = false;
    bool premultiplied_ = false;
    bool inPlace_ = false;
    bool ok_ = false;
    bool snapshot_ = false;
    int firstRow_ = 0;
    std::size_t rowBytes_ = 0;
    unsigned slots_ = 0;
    bool wrapRows_ = false;
    std::uint64_t windowLo_ = 0;
    std::unique_ptr<std::uint8_t[]> memory_;
    std::unique_ptr<bool[]> valid_;
    std::uint64_t conversions_ = 0;
};

}  // namespace wyr
