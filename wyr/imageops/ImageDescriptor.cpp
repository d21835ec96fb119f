/*
 * Turns the arrays that describe a foreign image into an ImageDescriptor. describeForeignImage
 * checks the sizes against the row length from imageRowBytes, stores the borrowed pointers and
 * then lets describeImageData read the info ints. A failed check returns before the first store,
 * so the descriptor is then unchanged.
 */
#include "wyr/imageops/ImageDescriptor.h"

namespace wyr {

void describeImageData(ImageDescriptor& d, const std::int32_t info[7], const double* transform, bool swt) noexcept {
    d.isDirect = info[0] == 1;
    d.width = info[1];
    d.height = info[2];
    d.depth = info[3];
    d.bytesPerLine = info[4];
    d.alphaMode = info[5];
    if (swt) {
        d.kind = IMAGE_SWT;
        d.transparentPixel = info[6];
        // Mask and shift alternate, in the order red, green, blue. They are read through the
        // descriptor's own pointer, so it has to be set before this call.
        if (d.isDirect && d.palette) {
            d.redMask = d.palette[0];
            d.redShift = d.palette[1];
            d.greenMask = d.palette[2];
            d.greenShift = d.palette[3];
            d.blueMask = d.palette[4];
            d.blueShift = d.palette[5];
        }
    } else {
        d.kind = info[6];
    }
    if (transform)
        for (int i = 0; i < 6; ++i) d.transform[i] = transform[i];
}

std::int64_t imageRowBytes(int kind, int depth, std::int64_t width) noexcept {
    switch (kind) {
        case IMAGE_SWT:
            switch (depth) {
                // Adding 7 rounds up to whole bytes: 10 pixels of depth 1 take 17 / 8 = 2 bytes.
                case 1: case 2: case 4: case 8: case 16: case 24: case 32: return (width * depth + 7) / 8;
                default: return 0;
            }
        case IMAGE_INT_RGB:
        case IMAGE_INT_ARGB:
        case IMAGE_INT_ARGB_PRE:
        case IMAGE_INT_BGR:
        case IMAGE_4BYTE_ABGR:
        case IMAGE_4BYTE_ABGR_PRE:
        case IMAGE_NATIVE: return 4 * width;
        case IMAGE_3BYTE_BGR: return 3 * width;
        case IMAGE_USHORT_565:
        case IMAGE_USHORT_555: return 2 * width;
        default: return 0;
    }
}

bool describeForeignImage(ImageDescriptor& d, const ForeignImageArrays& a, const double* transform,
                          bool swt) noexcept {
    if (!a.info || a.infoLength < 7 || !a.data) return false;
    const std::int32_t* info = a.info;
    const std::int64_t width = info[1], height = info[2], bytesPerLine = info[4];
    if (width < 1 || width > kMaxImageSide || height < 1 || height > kMaxImageSide) return false;

    const int kind = swt ? IMAGE_SWT : info[6];
    if (!swt && (kind < IMAGE_INT_RGB || kind > IMAGE_USHORT_555)) return false;
    const std::int64_t rowBytes = imageRowBytes(kind, info[3], width);
    if (rowBytes <= 0 || bytesPerLine < rowBytes) return false;
    // The last row needs no padding: 3 rows of 12 bytes at a distance of 16 need 2 * 16 + 12 = 44
    // bytes.
    if (a.dataBytes < (height - 1) * bytesPerLine + rowBytes) return false;

    const bool direct = info[0] == 1;
    if (swt) {
        if (!a.palette || a.paletteLength < 0 || (direct && a.paletteLength < 6)) return false;
        if (a.alphaData && a.alphaDataLength < width * height) return false;
    }

    d.data = static_cast<const std::uint8_t*>(a.data);
    if (swt) {
        d.palette = a.palette;
        // The length is capped, not cut to its low bits, so a huge palette cannot turn into a
        // negative count.
        d.paletteLength = a.paletteLength > 0x7FFFFFFF ? 0x7FFFFFFF : int(a.paletteLength);
        d.alphaData = a.alphaData;
    } else {
        // Clearing these keeps a reused descriptor from pointing at the arrays of an earlier SWT
        // image.
        d.palette = nullptr;
        d.paletteLength = 0;
        d.alphaData = nullptr;
    }
    describeImageData(d, info, transform, swt);
    return true;
}

}  // namespace wyr
