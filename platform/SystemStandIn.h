#pragma once

// The Linux stand-in for the Windows module loader, the common controls'
// DllGetVersion and Kernel32's activation contexts. Tests script which
// modules and procedures exist and what each call returns, and read back the
// calls made. The default script is a system without the visual-styles
// library (UxTheme).
#ifndef _WIN32

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ActivationContext.h"

namespace platform::standin {

struct Script {
    bool uxTheme = false;
    bool comctl32 = true;
    bool dllGetVersion = true;
    std::int32_t dllGetVersionResult = 0;  // an HRESULT: negative is failure
    std::uint32_t comctlMajor = 5;
    std::uint32_t comctlMinor = 81;
    bool kernel32 = true;
    bool createActCtxW = true;
    bool createActCtxA = true;
    bool activateActCtx = true;
    bool deactivateActCtx = true;
    bool releaseActCtx = true;
    bool createFails = false;
    bool activateFails = false;
    // The file name GetModuleFileName reports for the library's own module
    // (ASCII; the wide form widens each character).
    std::string libraryFileName = "/opt/brenk/lib/libbrenk.so";

    // Everything present, the common controls at version 5.81: the full
    // creation path runs.
    static Script fullSystem() {
        Script s;
        s.uxTheme = true;
        return s;
    }
};

// Replaces the script and clears the calls, the contexts and the modules.
void reset(const Script& script = Script{});
Script& script();

// One line per call, e.g. "LoadLibraryA UxTheme" or "ReleaseActCtx #1".
const std::vector<std::string>& calls();

// The module handle that stands for the library itself (its file name is
// Script::libraryFileName).
Module libraryModule() noexcept;

// The activation contexts: created ones (numbered from 1) with their
// references, and the thread's activation stack.
ActCtxHandle contextNumber(int n) noexcept;  // the handle of the n-th created context, or null
int contextReferences(int n) noexcept;       // 0 once fully released
ActCtxHandle currentContext() noexcept;      // top of the activation stack, null if empty
int modulesLoaded() noexcept;                // loads not yet freed

// What platform/ModuleLoader.cpp forwards to.
Module loadLibrary(const char* name) noexcept;
Procedure procAddress(Module module, const char* name) noexcept;
bool freeLibrary(Module module) noexcept;
std::uint32_t moduleFileName(Module module, WideChar* buffer, std::uint32_t size) noexcept;
std::uint32_t moduleFileName(Module module, char* buffer, std::uint32_t size) noexcept;

}  // namespace platform::standin

#endif
