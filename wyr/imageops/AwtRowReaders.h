#pragma once

#include "wyr/imageops/RowReader.h"

namespace wyr {

// Readers of the AWT BufferedImage layouts (kinds 1 to 9). Ints and shorts are
// little-endian and may sit at any byte offset (bytesPerLine need not be a
// multiple of the element size).

// Kind 1: int 0x??RRGGBB, alpha forced to 255.
class IntRgbReader final : public RowReader {
public:
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override;
};

// Kinds 2 and 3: int 0xAARRGGBB, already this library's byte order; read in
// place when no opacity has to be applied.
class IntArgbReader final : public RowReader {
public:
    bool prepare(float opacity) const noexcept override;
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override;
};

// Kind 4: int 0x??BBGGRR, alpha forced to 255.
class IntBgrReader final : public RowReader {
public:
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override;
};

// Kind 5: bytes B, G, R.
class ThreeByteBgrReader final : public RowReader {
public:
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override;
};

// Kinds 6 and 7: bytes A, B, G, R.
class FourByteAbgrReader final : public RowReader {
public:
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override;
};

// Kind 8: 5-6-5 shorts. The low bits of each channel stay 0 (white reads as
// 248, 252, 248), not filled by replicating the high bits.
class Ushort565Reader final : public RowReader {
public:
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override;
};

// Kind 9: 5-5-5 shorts, bit 15 ignored, low bits 0.
class Ushort555Reader final : public RowReader {
public:
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override;
};

}  // namespace wyr
