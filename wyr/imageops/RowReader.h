#pragma once

#include <cstddef>
#include <cstdint>

#include "wyr/imageops/ImageDescriptor.h"

namespace wyr {

// Turns rows of one pixel layout into this library's layout: width pixels of
// four bytes B, G, R, A. Readers neither premultiply nor un-premultiply;
// whether the bytes count as premultiplied follows from the descriptor's kind
// and alphaMode.
//
// A reader is made for one descriptor by createRowReader and may keep what it
// derived from it (the indexed readers keep a 256-entry colour table): pass
// that same descriptor, unchanged, to every convertRow. The descriptor must
// have been validated (describeForeignImage for Java data, a NativeImage's own
// description for kind 14): readers trust its sizes.
class RowReader {
public:
    RowReader() = default;
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;
    virtual ~RowReader() = default;

    // Whether rows must be converted into a buffer of the caller's (true), or
    // may be read in place (false: only kinds 2, 3 and 14, and only when no
    // opacity below 1 has to be applied; a NaN opacity counts as 1).
    virtual bool prepare(float opacity) const noexcept;
    // Bytes a converted row needs: 4 x width, whatever bytesPerLine says.
    virtual std::size_t rowBytes(const ImageDescriptor& d) const noexcept;
    // Writes row y (0 is the top row) to dst, rowBytes(d) bytes. A y outside
    // 0 ... height - 1 writes transparent black.
    virtual void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept = 0;
};

// A new reader for the descriptor's layout, owned by the caller, or null when
// the layout has none (kinds other than 0 to 9 and 14; SWT depths other than
// 1, 2, 4, 8, 16, 24, 32) or the allocation fails.
RowReader* createRowReader(const ImageDescriptor& d) noexcept;

// The reader of a layout whose reader keeps nothing of the descriptor (every
// kind but SWT's): one shared instance per layout, never to be deleted, so
// that a draw needs no allocation for it. Null for the other layouts.
RowReader* sharedRowReader(const ImageDescriptor& d) noexcept;

}  // namespace wyr
