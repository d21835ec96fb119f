/*
 * Keeps an image's description, anchor and wrap modes as a paint, and puts it into a graphics
 * state. setInState tries the cheapest way first: keep an equal texture, rewrite an unshared one,
 * take a spare, allocate. The constructor and assign fill the same fields by the same steps, so a
 * rewritten paint ends up as a new one would.
 */
#include "wyr/paint/image/TexturePaint.h"

#include <cstring>
#include <new>

#include "wyr/paint/image/ImageDescription.h"

namespace wyr {

TexturePaint::TexturePaint(NativeImage* image, const double anchor[6], int xWrap, int yWrap) noexcept
    : xWrap_(wrapOf(xWrap)), yWrap_(wrapOf(yWrap)) {
    describeNativeImage(descriptor_, image);
    for (int i = 0; i < 6; ++i) descriptor_.transform[i] = anchor[i];
}

void TexturePaint::assign(NativeImage* image, const double anchor[6], int xWrap, int yWrap) noexcept {
    xWrap_ = wrapOf(xWrap);
    yWrap_ = wrapOf(yWrap);
    // Takes the new image's reference before it lets go of the old one.
    describeNativeImage(descriptor_, image);
    for (int i = 0; i < 6; ++i) descriptor_.transform[i] = anchor[i];
}

bool TexturePaint::sameAs(const TexturePaint& other) const noexcept {
    const ImageDescriptor &a = descriptor_, &b = other.descriptor_;
    // The anchors are compared as bytes, so 0.0 and -0.0 count as different; in setInState that
    // costs only a needless update.
    return xWrap_ == other.xWrap_ && yWrap_ == other.yWrap_ && a.owner.get() == b.owner.get() && a.kind == b.kind &&
           a.alphaMode == b.alphaMode && a.width == b.width && a.height == b.height &&
           a.bytesPerLine == b.bytesPerLine && a.data == b.data &&
           std::memcmp(a.transform, b.transform, sizeof a.transform) == 0;
}

void TexturePaint::letGoOfSources() noexcept {
    // The owner is nulled right after its release, so a second call finds nothing to release.
    if (descriptor_.owner) descriptor_.owner->release();
    descriptor_.owner.out() = nullptr;
    descriptor_.data = nullptr;
    descriptor_.width = descriptor_.height = descriptor_.bytesPerLine = 0;
}

void TexturePaint::setInState(GraphicsState& state, NativeImage* image, const double anchor[6], int xWrap,
                              int yWrap) noexcept {
    Paint*& slot = state.paint;
    if (slot && slot->kind() == PAINT_TEXTURE) {
        auto* current = static_cast<TexturePaint*>(slot);
        // Described on the stack to compare (no allocation): what a new paint
        // would hold.
        const TexturePaint candidate(image, anchor, xWrap, yWrap);
        if (current->sameAs(candidate)) return;
        // A sharer would see its texture change under it, so a shared one is not rewritten:
        // control falls through to the allocation, without asking for a spare.
        if (current->refCount() == 1 && !current->hasLifeToken()) {
            current->assign(image, anchor, xWrap, yWrap);
            return;
        }
    } else if (Paint* spare = state.takeSparePaint(PAINT_TEXTURE)) {
        static_cast<TexturePaint*>(spare)->assign(image, anchor, xWrap, yWrap);
        state.replacePaint(spare);
        return;
    }
    Paint* fresh = new (std::nothrow) TexturePaint(image, anchor, xWrap, yWrap);
    if (!fresh) return;
    fresh->addRef();
    state.replacePaint(fresh);
}

}  // namespace wyr
