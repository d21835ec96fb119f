#pragma once

#include <cstdint>

#include "platform/ModuleLoader.h"

namespace platform {

// An activation context (HANDLE); ActCtxInvalid() is the failure value of
// CreateActCtx.
using ActCtxHandle = void*;
inline ActCtxHandle ActCtxInvalid() noexcept { return reinterpret_cast<ActCtxHandle>(std::intptr_t(-1)); }
// The cookie of one activation (ULONG_PTR).
using ActCtxCookie = std::uintptr_t;

// ACTCTX_FLAG_RESOURCE_NAME_VALID: lpResourceName names the manifest resource.
constexpr std::uint32_t ACTCTX_FROM_RESOURCE = 8;

// The layouts of ACTCTXW and ACTCTXA: 32 bytes on 32-bit Windows.
template <class Char>
struct ActCtxOf {
    std::uint32_t cbSize;
    std::uint32_t dwFlags;
    const Char* lpSource;
    std::uint16_t wProcessorArchitecture;
    std::uint16_t wLangId;
    const Char* lpAssemblyDirectory;
    const Char* lpResourceName;
    const Char* lpApplicationName;
    Module hModule;
};
using ActCtxW = ActCtxOf<WideChar>;
using ActCtxA = ActCtxOf<char>;
static_assert(sizeof(void*) != 4 || sizeof(ActCtxW) == 32, "ACTCTX is 32 bytes on 32-bit Windows");

// An integer resource identifier in place of a resource name
// (MAKEINTRESOURCE).
template <class Char>
const Char* resourceId(std::uint16_t id) noexcept {
    return reinterpret_cast<const Char*>(static_cast<std::uintptr_t>(id));
}

// The layout of DLLVERSIONINFO.
struct DllVersionInfo {
    std::uint32_t cbSize;
    std::uint32_t dwMajorVersion;
    std::uint32_t dwMinorVersion;
    std::uint32_t dwBuildNumber;
    std::uint32_t dwPlatformID;
};
static_assert(sizeof(DllVersionInfo) == 20, "DLLVERSIONINFO is 20 bytes");

// The procedures looked up at run time: DllGetVersion of the common controls,
// and the activation-context functions of Kernel32.
using DllGetVersionProc = std::int32_t(PLATFORM_STDCALL*)(DllVersionInfo* info);  // HRESULT
using CreateActCtxWProc = ActCtxHandle(PLATFORM_STDCALL*)(const ActCtxW* context);
using CreateActCtxAProc = ActCtxHandle(PLATFORM_STDCALL*)(const ActCtxA* context);
using ActivateActCtxProc = int(PLATFORM_STDCALL*)(ActCtxHandle context, ActCtxCookie* cookie);  // BOOL
using DeactivateActCtxProc = int(PLATFORM_STDCALL*)(std::uint32_t flags, ActCtxCookie cookie);  // BOOL
using ReleaseActCtxProc = void(PLATFORM_STDCALL*)(ActCtxHandle context);

}  // namespace platform
