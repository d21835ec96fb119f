#include "platform/ModuleLoader.h"

#ifdef _WIN32
#include <windows.h>

// GetModuleFileNameW below reinterprets the caller's buffer as WCHAR, which needs units of equal
// size.
static_assert(sizeof(WCHAR) == sizeof(platform::WideChar), "WCHAR is a UTF-16 code unit");

namespace platform {

// The leading :: reaches the system's function; without it this one would call itself.
Module LoadLibraryA(const char* name) noexcept { return ::LoadLibraryA(name); }

Procedure GetProcAddress(Module module, const char* name) noexcept {
    return reinterpret_cast<Procedure>(::GetProcAddress(static_cast<HMODULE>(module), name));
}

bool FreeLibrary(Module module) noexcept { return ::FreeLibrary(static_cast<HMODULE>(module)) != 0; }

std::uint32_t GetModuleFileNameW(Module module, WideChar* buffer, std::uint32_t size) noexcept {
    return ::GetModuleFileNameW(static_cast<HMODULE>(module), reinterpret_cast<WCHAR*>(buffer), size);
}

std::uint32_t GetModuleFileNameA(Module module, char* buffer, std::uint32_t size) noexcept {
    return ::GetModuleFileNameA(static_cast<HMODULE>(module), buffer, size);
}

}  // namespace platform
#else
#include "platform/SystemStandIn.h"

namespace platform {

Module LoadLibraryA(const char* name) noexcept { return standin::loadLibrary(name); }

Procedure GetProcAddress(Module module, const char* name) noexcept { return standin::procAddress(module, name); }

bool FreeLibrary(Module module) noexcept { return standin::freeLibrary(module); }

std::uint32_t GetModuleFileNameW(Module module, WideChar* buffer, std::uint32_t size) noexcept {
    // The buffer's character type picks the overload, and with it the function name that gets
    // logged.
    return standin::moduleFileName(module, buffer, size);
}

std::uint32_t GetModuleFileNameA(Module module, char* buffer, std::uint32_t size) noexcept {
    return standin::moduleFileName(module, buffer, size);
}

}  // namespace platform
#endif
