#include "wyr/imageops/GaussianBlur.h"

#include "wyr/imageops/BlurPlan.h"
#include "wyr/imageops/BoxPass.h"
#include "wyr/imageops/KernelPass.h"

namespace wyr {

void gaussianBlur(const Region& r, double sigmaX, double sigmaY, bool exact) noexcept {
    // Columns near the left and right edges that the rows' blur could not
    // finish: the vertical boxes leave them alone.
    std::int64_t margin = 0;
    if (blursAlong(sigmaX)) {
        if (usesBoxes(sigmaX, exact)) {
            const BoxSet boxes = boxSet(sigmaX);
            horizontalBoxPasses(r, 0, boxes.boxes, 3);
            margin = boxes.margin;
        } else if (const std::int64_t rx = blurRadius(sigmaX, exact, r.width)) {
            gaussianPass(r, rx, sigmaX, true);
            margin = rx;
        }
    }
    if (blursAlong(sigmaY)) {
        if (usesBoxes(sigmaY, exact)) {
            verticalBoxPasses(r, margin, boxSet(sigmaY).boxes, 3);
        } else if (const std::int64_t ry = blurRadius(sigmaY, exact, r.height)) {
            gaussianPass(r, ry, sigmaY, false);
        }
    }
}

}  // namespace wyr
