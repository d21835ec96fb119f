// Library start-up: the lookup tables are built once, before any entry point
// can run.
#include "wyr/core/LookupTables.h"

#ifdef _WIN32
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) wyr::buildLookupTables();
    return TRUE;
}
#else
namespace {
__attribute__((constructor)) void wyrLibraryLoaded() { wyr::buildLookupTables(); }
}  // namespace
#endif
