#pragma once

#include "wyr/core/NativeImage.h"
#include "wyr/state/GraphicsState.h"
#include "wyr/state/Paint.h"
#include "wyr/imageops/ImageDescriptor.h"

namespace wyr {

// Fills shapes with an image placed by an anchor transform (image pixels to
// user space), tiled when both wrap modes are set (1 repeat, 2 reflect),
// otherwise continued by its edge pixels. Holds the image, not a copy of its
// pixels: drawing into the image shows in later fills.
class TexturePaint final : public Paint {
public:
    // anchor: sx, shy, shx, sy, tx, ty. Modes other than 1 and 2 count as 0.
    TexturePaint(NativeImage* image, const double anchor[6], int xWrap, int yWrap) noexcept;

    int kind() const noexcept override { return PAINT_TEXTURE; }

    // Puts the texture into a state's paint slot, allocating only where it
    // must: a texture equal to the one in force (the same image, memory,
    // anchor and modes) keeps it, and one held by this slot alone (no clone
    // shares it, no weak reference watches it) takes the new values in
    // place. Otherwise a new paint is installed; if it can not be allocated
    // the slot is left as it was.
    // Another kind in force: the state's spare texture, if any, takes the
    // values in place (GraphicsState::replacePaint).
    static void setInState(GraphicsState& state, NativeImage* image, const double anchor[6], int xWrap,
                           int yWrap) noexcept;

    // Takes new values in place, as a new paint would have them.
    void assign(NativeImage* image, const double anchor[6], int xWrap, int yWrap) noexcept;
    // Whether the two draw alike: the same image described the same way,
    // the same anchor (bit for bit) and modes.
    bool sameAs(const TexturePaint& other) const noexcept;
    // Lets go of the image (describes nothing) until assigned again.
    void letGoOfSources() noexcept override;

    const ImageDescriptor& descriptor() const noexcept { return descriptor_; }
    int xWrap() const noexcept { return xWrap_; }
    int yWrap() const noexcept { return yWrap_; }

    // The modes of setTexture's repeat word: x in bits 8-11, y in bits 0-3.
    static int wrapOf(int bits) noexcept { return bits == 1 || bits == 2 ? bits : 0; }

private:
    int xWrap_;
    int yWrap_;
    ImageDescriptor descriptor_;
};

}  // namespace wyr
