#pragma once

#include <cstdint>
#include <memory>

#include "wyr/imageops/RowKernelsAvx2.h"
#include "wyr/imageops/RowReader.h"

namespace wyr {

// Readers of SWT image data (kind 0). Pixel values: depths 1, 2 and 4 put the
// leftmost pixel in the most significant bits of a byte; 16 is read least
// significant byte first; 24 and 32 most significant byte first. A direct
// palette maps a value v to each channel as ((v & mask) shifted left by
// shift, or right by -shift when negative, the count taken modulo 32) & 0xFF;
// an indexed one through its 0x??RRGGBB entries, black beyond the palette's
// end. Alpha, first rule that applies: the transparent pixel (raw value for
// direct, index for indexed) is 0; a global alpha other than -1 gives its low
// 8 bits; alpha data gives its byte; otherwise 255. Output is unpremultiplied.

// The colour of every value of a depth of at most 8 bits, alpha folded in:
// the table is built once per reader, so the pixel loop has no compare.
struct SwtColorTable {
    std::uint32_t entry[256];
    bool perPixelAlpha;  // alpha data applies: an entry's alpha byte is 0xFF or 0 (transparent)
};

// A direct palette's colour of a wide value, byte by byte: masking and
// shifting distribute over OR, so colour(v) is the OR of byteColor[k][byte k
// of v] (k = 0 the least significant byte), three or four loads per pixel.
struct SwtDirectTables {
    std::uint32_t byteColor[4][256];
    avx2::SwtChannel channel[3];  // red, green, blue, for the vector loop
};

// Depths 1, 2, 4: the pixels of every byte value, 8 / depth entries each (run
// b at pixel[b * 8 / depth]), so a byte is converted by one copy.
struct SwtByteRuns {
    std::uint32_t pixel[256 * 8];
};

// Indexed 16-, 24- and 32-bit pixels: the palette converted once per reader
// into finished pixels (colour, the constant alpha, the transparent index's
// alpha 0), plus one black entry at `last` that every value past the end
// reads, so the pixel loop is one unsigned compare and one load. Palettes
// longer than kMaxEntries (wide values only), or longer than both
// kSmallTable and the image's pixel count, get no table: the plain loop
// looks them up.
struct SwtIndexTable {
    static constexpr std::uint32_t kMaxEntries = 1u << 16;
    static constexpr std::uint32_t kSmallTable = 4096;
    std::unique_ptr<std::uint32_t[]> entry;  // null: no table (too long, or no memory)
    std::uint32_t last = 0;                  // entries inside the palette; entry[last] is black
    bool transparentPastEnd = false;         // a transparent value at or past `last`: compared per pixel
    bool build(const ImageDescriptor& d) noexcept;
};

class SwtDirect24Reader final : public RowReader {
public:
    explicit SwtDirect24Reader(const ImageDescriptor& d) noexcept;
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override;

private:
    SwtDirectTables tables_;
};

class SwtIndexed24Reader final : public RowReader {
public:
    explicit SwtIndexed24Reader(const ImageDescriptor& d) noexcept;
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override;

private:
    SwtIndexTable index_;
};

class SwtDirect16Reader final : public RowReader {
public:
    explicit SwtDirect16Reader(const ImageDescriptor& d) noexcept;
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override;

private:
    SwtDirectTables tables_;
};

class SwtIndexed16Reader final : public RowReader {
public:
    explicit SwtIndexed16Reader(const ImageDescriptor& d) noexcept;
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override;

private:
    SwtIndexTable index_;
};

class SwtDirect8Reader final : public RowReader {
public:
    explicit SwtDirect8Reader(const ImageDescriptor& d) noexcept;
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override;

private:
    SwtColorTable table_;
};

class SwtIndexed8Reader final : public RowReader {
public:
    explicit SwtIndexed8Reader(const ImageDescriptor& d) noexcept;
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override;

private:
    SwtColorTable table_;
};

// Depths 1, 2, 4 (through a colour table) and 32.
class SwtDirectPackedReader final : public RowReader {
public:
    explicit SwtDirectPackedReader(const ImageDescriptor& d) noexcept;
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override;

private:
    SwtColorTable table_;      // depths 1, 2, 4
    SwtByteRuns runs_;         // depths 1, 2, 4
    SwtDirectTables tables_;   // depth 32
};

class SwtIndexedPackedReader final : public RowReader {
public:
    explicit SwtIndexedPackedReader(const ImageDescriptor& d) noexcept;
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override;

private:
    SwtColorTable table_;
    SwtByteRuns runs_;     // depths 1, 2, 4
    SwtIndexTable index_;  // depth 32
};

}  // namespace wyr
