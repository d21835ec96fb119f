#include "brenk/ModuleHandle.h"

#include <atomic>

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/SystemStandIn.h"
#endif

namespace brenk {

namespace {
std::atomic<platform::Module> gModule{nullptr};
}

platform::Module moduleHandle() noexcept { return gModule.load(std::memory_order_acquire); }

void setModuleHandle(platform::Module module) noexcept { gModule.store(module, std::memory_order_release); }

}  // namespace brenk

#ifdef _WIN32
// Every notification carries the same handle; storing it each time is simplest.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    brenk::setModuleHandle(instance);
    return TRUE;
}
#else
namespace {
// The stand-in's handle for this library, which knows its file name.
__attribute__((constructor)) void brenkLibraryLoaded() { brenk::setModuleHandle(platform::standin::libraryModule()); }
}  // namespace
#endif
