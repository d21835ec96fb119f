#pragma once

#include <jni.h>

#include "wyr/core/DataBuffer.h"
#include "wyr/state/Graphics.h"
#include "wyr/core/NativeImage.h"
#include "jnisupport/HandleRegistry.h"

namespace wyr {

// The handles of this library's objects. A handle that was never issued, was
// deleted or names another kind of object resolves to null, which every entry
// point treats like handle 0.
HandleRegistry& handleRegistry() noexcept;

constexpr HandleRegistry::Kind KIND_DATA_BUFFER = 1;
constexpr HandleRegistry::Kind KIND_NATIVE_IMAGE = 2;
constexpr HandleRegistry::Kind KIND_GRAPHICS = 3;

jint handleOf(DataBuffer* buffer) noexcept;
jint handleOf(NativeImage* image) noexcept;
jint handleOf(Graphics* graphics) noexcept;

DataBuffer* dataBufferFrom(jint handle) noexcept;
NativeImage* nativeImageFrom(jint handle) noexcept;
Graphics* graphicsFrom(jint handle) noexcept;

// Retires Java's handle to a buffer or an image and returns the object (Java's
// reference now belongs to the caller), or null.
StateObject* retireBufferOrImage(jint handle) noexcept;
// Retires a Graphics handle and returns the object, or null.
Graphics* retireGraphics(jint handle) noexcept;

}  // namespace wyr
