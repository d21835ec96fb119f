#pragma once

#include <cstdint>

// Functions that Windows hands out through GetProcAddress use the system's
// calling convention, which on 32-bit Windows is stdcall.
#ifdef _WIN32
#define PLATFORM_STDCALL __stdcall
#else
#define PLATFORM_STDCALL
#endif

namespace platform {

// A loaded module (HMODULE); null means none.
using Module = void*;
// A procedure found in a module; cast to its real type before calling.
using Procedure = void (*)();
// Windows' wide characters are UTF-16 code units on every platform.
using WideChar = char16_t;

// The size of the first buffer for a module file name, in characters.
constexpr std::uint32_t MAX_PATH_CHARS = 260;

// The module loader of the kernel. On Linux these reach the scriptable
// stand-in (platform/SystemStandIn.h).
Module LoadLibraryA(const char* name) noexcept;
Procedure GetProcAddress(Module module, const char* name) noexcept;
bool FreeLibrary(Module module) noexcept;

// The file name of module into buffer of size characters. Returns the length
// without the terminator; a return equal to size means the name was cut.
std::uint32_t GetModuleFileNameW(Module module, WideChar* buffer, std::uint32_t size) noexcept;
std::uint32_t GetModuleFileNameA(Module module, char* buffer, std::uint32_t size) noexcept;

}  // namespace platform
