#pragma once

#include <cstdint>

#include "wyr/imageops/BlurPlan.h"
#include "wyr/imageops/Region.h"

namespace wyr {

// Running-sum box passes over a region, in place. A box replaces pixel
// k + offset of a line with the truncated mean (boxMean) of the line's
// pixels k ... k + size - 1 as they were before that box, for every window
// start k from box.start to length - box.start - box.size; everything else
// keeps its value. Nothing outside the region is read or written. Each pass
// costs O(1) per pixel whatever the size.

// Along rows: rows rowMargin ... height - rowMargin - 1, the boxes applied in
// order to each row (rows are independent, so each row sees all of them
// while it is in cache). A box that does not fit the width is skipped.
void horizontalBoxPasses(const Region& r, std::int64_t rowMargin, const Box* boxes, int count) noexcept;

// Along columns: columns columnMargin ... width - columnMargin - 1. The boxes
// run as one cascade down the region, each a few rows behind the one before,
// so memory is read and written once, row by row in address order, and
// several columns are summed at once. A box that does not fit the height is
// skipped.
void verticalBoxPasses(const Region& r, std::int64_t columnMargin, const Box* boxes, int count) noexcept;

inline void horizontalBoxPass(const Region& r, std::int64_t rowMargin, const Box& box) noexcept {
    horizontalBoxPasses(r, rowMargin, &box, 1);
}
inline void verticalBoxPass(const Region& r, std::int64_t columnMargin, const Box& box) noexcept {
    verticalBoxPasses(r, columnMargin, &box, 1);
}

}  // namespace wyr
