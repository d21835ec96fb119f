// Lifecycle of buffers, images and graphics contexts.
#include <memory>
#include <new>

#include "wyr/jni/EntryPoint.h"

using namespace wyr;

WYR_ENTRY(jint, createDataBuffer)(JNIEnv*, jclass, jint width, jint height, jint argb) noexcept {
    auto* buffer = new (std::nothrow) DataBuffer(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    if (!buffer) return 0;
    buffer->addRef();  // Java's reference
    buffer->setClearColor(colorFromArgb(argb));
    const jint h = handleOf(buffer);
    // Without a handle Java could never delete the buffer, so the reference taken for it is
    // dropped here.
    if (!h) buffer->release();
    return h;
}

WYR_ENTRY(void, clearDataBuffer)(JNIEnv*, jclass, jint buffer, jint argb) noexcept {
    if (DataBuffer* b = dataBufferFrom(buffer)) b->setClearColor(colorFromArgb(argb));
}

// Buffers and images share one delete: either handle kind is accepted.
static void deleteBufferOrImage(jint handle) noexcept {
    // A handle retires only once, so a repeated delete gets null and cannot release the object
    // twice.
    if (StateObject* o = retireBufferOrImage(handle)) o->release();
}

WYR_ENTRY(void, deleteDataBuffer)(JNIEnv*, jclass, jint buffer) noexcept { deleteBufferOrImage(buffer); }

WYR_ENTRY(void, deleteNativeImage)(JNIEnv*, jclass, jint image) noexcept { deleteBufferOrImage(image); }

WYR_ENTRY(jint, createNativeImage)(JNIEnv*, jclass, jint buffer) noexcept {
    DataBuffer* b = dataBufferFrom(buffer);
    if (!b) return 0;
    // The image is built on the buffer object itself, not on its handle, and gets a handle of its
    // own kind.
    auto* image = new (std::nothrow) DataBufferImage(b);
    if (!image) return 0;
    image->addRef();  // Java's reference
    const jint h = handleOf(image);
    if (!h) image->release();
    return h;
}

// Takes ownership of g. A Graphics is deleted outright instead of released, so when no handle can
// be issued it is destroyed here and Java receives 0.
static jint issueGraphics(Graphics* g) noexcept {
    if (!g) return 0;
    const jint h = handleOf(g);
    if (!h) delete g;
    return h;
}

WYR_ENTRY(jint, createGraphics)(JNIEnv*, jclass, jint image) noexcept {
    NativeImage* img = nativeImageFrom(image);
    return img ? issueGraphics(img->createGraphics()) : 0;
}

WYR_ENTRY(jint, cloneGraphics)(JNIEnv*, jclass, jint graphics) noexcept {
    Graphics* g = graphicsFrom(graphics);
    return g ? issueGraphics(g->clone()) : 0;
}

// The handle is retired before the object is destroyed, so later lookups of it already fail; for
// an unknown handle this deletes null, which does nothing.
WYR_ENTRY(void, deleteGraphics)(JNIEnv*, jclass, jint graphics) noexcept { delete retireGraphics(graphics); }
