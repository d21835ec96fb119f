#pragma once

#include <agg_image_filters.h>

namespace wyr {

// How image pixels are sampled, chosen by the interpolation hint (0..31).
enum class ImageSampling {
    Nearest,   // span_image_filter_rgba_nn
    Bilinear,  // span_image_filter_rgba_bilinear
    Filter2x2, // a kernel of radius 1, two taps per axis (AGG's 2x2 sampling)
    Filter,    // any kernel over its whole diameter (AGG's general sampling)
};

// The sampling of a hint value: 0 nearest, 1 bilinear, 2..16 AGG's kernels
// (5, 6 and 7 through the 2x2 generator), anything else nearest.
ImageSampling samplingForHint(unsigned hint) noexcept;

// The normalised weight table of the kernel of hint value 2..16, or null for
// any other value. The fifteen tables are built together on first use and
// never change afterwards; may throw std::bad_alloc the first time (the next
// call tries again).
const agg::image_filter_lut* imageFilterForHint(unsigned hint);

class ImageFilterRows;
// The direct form of one of the tables imageFilterForHint hands out (general
// or 2 x 2), built with them once: no draw allocates it. Null for any other
// table, or when its memory could not be had.
const ImageFilterRows* imageFilterRowsFor(const agg::image_filter_lut* filter, bool twoByTwo);

// Rows of the source one sample reads: 1 for nearest, 2 for bilinear and the
// 2x2 filters, the kernel's diameter otherwise.
unsigned samplingDiameter(unsigned hint);

}  // namespace wyr
