#pragma once

#include "platform/ModuleLoader.h"

namespace brenk {

// The library's own module, stored by its entry point when it is loaded: the
// activation context is created from the manifest inside that file.
platform::Module moduleHandle() noexcept;
void setModuleHandle(platform::Module module) noexcept;

}  // namespace brenk
