#include "wyr/jni/Handles.h"

namespace wyr {

namespace {
// Constant-initialised: usable before any constructor of this library runs.
constinit GlobalHandleRegistry globalRegistry;
constinit HandleRegistry& registry = globalRegistry.get();

constexpr unsigned kBufferOrImage = HandleRegistry::bit(KIND_DATA_BUFFER) | HandleRegistry::bit(KIND_NATIVE_IMAGE);

// Buffers and images are stored as StateObject pointers, so that the shared
// delete can release either without knowing which it got.
StateObject* stateObjectFrom(jint handle, HandleRegistry::Kind kind) noexcept {
    return static_cast<StateObject*>(registry.lookup(handle, HandleRegistry::bit(kind)));
}
}  // namespace

HandleRegistry& handleRegistry() noexcept { return registry; }

jint handleOf(DataBuffer* buffer) noexcept {
    return registry.issue(KIND_DATA_BUFFER, static_cast<StateObject*>(buffer));
}
jint handleOf(NativeImage* image) noexcept {
    return registry.issue(KIND_NATIVE_IMAGE, static_cast<StateObject*>(image));
}
jint handleOf(Graphics* graphics) noexcept { return registry.issue(KIND_GRAPHICS, graphics); }

DataBuffer* dataBufferFrom(jint handle) noexcept {
    return static_cast<DataBuffer*>(stateObjectFrom(handle, KIND_DATA_BUFFER));
}
NativeImage* nativeImageFrom(jint handle) noexcept {
    return static_cast<NativeImage*>(stateObjectFrom(handle, KIND_NATIVE_IMAGE));
}
Graphics* graphicsFrom(jint handle) noexcept {
    return static_cast<Graphics*>(registry.lookup(handle, HandleRegistry::bit(KIND_GRAPHICS)));
}

StateObject* retireBufferOrImage(jint handle) noexcept {
    return static_cast<StateObject*>(registry.retire(handle, kBufferOrImage));
}
Graphics* retireGraphics(jint handle) noexcept {
    return static_cast<Graphics*>(registry.retire(handle, HandleRegistry::bit(KIND_GRAPHICS)));
}

}  // namespace wyr
