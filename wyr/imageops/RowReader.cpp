/*
 * Maps an image descriptor to the reader for its pixel layout. The kind decides first; SWT images
 * are then split by depth and by direct or indexed palette, and their readers are built from the
 * descriptor. The other readers take no constructor argument, so one static instance of each can
 * be shared, and a caller that asks for the shared reader first has to allocate only for SWT. A
 * layout that is not listed gives null.
 */
#include "wyr/imageops/RowReader.h"

#include <new>

#include "wyr/imageops/AwtRowReaders.h"
#include "wyr/imageops/NativeRowReader.h"
#include "wyr/imageops/SwtRowReaders.h"

namespace wyr {

// Asks for conversion at every opacity; a reader whose rows can be used in place has to override
// this.
bool RowReader::prepare(float) const noexcept { return true; }

// Widening before the multiplication keeps it out of int: a width of 600,000,000 needs
// 2,400,000,000 bytes. A negative width gives 0, not a huge unsigned size.
std::size_t RowReader::rowBytes(const ImageDescriptor& d) const noexcept {
    return d.width > 0 ? 4 * std::size_t(d.width) : 0;
}

namespace {

template <class Direct, class Indexed>
RowReader* tablePair(const ImageDescriptor& d) noexcept {
    if (d.isDirect) return new (std::nothrow) Direct(d);
    return new (std::nothrow) Indexed(d);
}

RowReader* createSwtReader(const ImageDescriptor& d) noexcept {
    switch (d.depth) {
        // Pointers to the two classes have no common type of their own, so one is cast to the base
        // for ?: to compile.
        case 24: return d.isDirect ? static_cast<RowReader*>(new (std::nothrow) SwtDirect24Reader(d))
                                   : new (std::nothrow) SwtIndexed24Reader(d);
        case 16: return d.isDirect ? static_cast<RowReader*>(new (std::nothrow) SwtDirect16Reader(d))
                                   : new (std::nothrow) SwtIndexed16Reader(d);
        case 8: return tablePair<SwtDirect8Reader, SwtIndexed8Reader>(d);
        case 1:
        case 2:
        case 4:
        case 32: return tablePair<SwtDirectPackedReader, SwtIndexedPackedReader>(d);
        default: return nullptr;
    }
}

}  // namespace

RowReader* createRowReader(const ImageDescriptor& d) noexcept {
    switch (d.kind) {
        case IMAGE_SWT: return createSwtReader(d);
        case IMAGE_INT_RGB: return new (std::nothrow) IntRgbReader;
        case IMAGE_INT_ARGB:
        case IMAGE_INT_ARGB_PRE: return new (std::nothrow) IntArgbReader;
        case IMAGE_INT_BGR: return new (std::nothrow) IntBgrReader;
        case IMAGE_3BYTE_BGR: return new (std::nothrow) ThreeByteBgrReader;
        case IMAGE_4BYTE_ABGR:
        case IMAGE_4BYTE_ABGR_PRE: return new (std::nothrow) FourByteAbgrReader;
        case IMAGE_USHORT_565: return new (std::nothrow) Ushort565Reader;
        case IMAGE_USHORT_555: return new (std::nothrow) Ushort555Reader;
        case IMAGE_NATIVE: return new (std::nothrow) NativeRowReader;
        default: return nullptr;
    }
}

RowReader* sharedRowReader(const ImageDescriptor& d) noexcept {
    // Stateless: convertRow writes only to its destination, so one instance
    // serves every thread.
    static IntRgbReader intRgb;
    static IntArgbReader intArgb;
    static IntBgrReader intBgr;
    static ThreeByteBgrReader threeByteBgr;
    static FourByteAbgrReader fourByteAbgr;
    static Ushort565Reader ushort565;
    static Ushort555Reader ushort555;
    static NativeRowReader native;
    // The first call has constructed all eight, whichever kind it asks for. SWT falls to the null
    // default.
    switch (d.kind) {
        case IMAGE_INT_RGB: return &intRgb;
        case IMAGE_INT_ARGB:
        case IMAGE_INT_ARGB_PRE: return &intArgb;
        case IMAGE_INT_BGR: return &intBgr;
        case IMAGE_3BYTE_BGR: return &threeByteBgr;
        case IMAGE_4BYTE_ABGR:
        case IMAGE_4BYTE_ABGR_PRE: return &fourByteAbgr;
        case IMAGE_USHORT_565: return &ushort565;
        case IMAGE_USHORT_555: return &ushort555;
        case IMAGE_NATIVE: return &native;
        default: return nullptr;
    }
}

}  // namespace wyr
