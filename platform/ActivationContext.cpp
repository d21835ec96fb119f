// The activation-context types are written out by hand so that the Linux
// build has them too; on Windows they are checked against the system's.
#include "platform/ActivationContext.h"

#ifdef _WIN32
#include <windows.h>
#include <shlwapi.h>

#include <cstddef>

namespace platform {

static_assert(sizeof(ActCtxW) == sizeof(ACTCTXW) && sizeof(ActCtxA) == sizeof(ACTCTXA), "ACTCTX layout");
static_assert(offsetof(ActCtxW, lpSource) == offsetof(ACTCTXW, lpSource), "ACTCTX layout");
static_assert(offsetof(ActCtxW, lpResourceName) == offsetof(ACTCTXW, lpResourceName), "ACTCTX layout");
static_assert(offsetof(ActCtxW, hModule) == offsetof(ACTCTXW, hModule), "ACTCTX layout");
static_assert(ACTCTX_FROM_RESOURCE == ACTCTX_FLAG_RESOURCE_NAME_VALID, "ACTCTX flag");
static_assert(sizeof(DllVersionInfo) == sizeof(DLLVERSIONINFO), "DLLVERSIONINFO layout");
static_assert(sizeof(ActCtxCookie) == sizeof(ULONG_PTR), "activation cookie");

}  // namespace platform
#endif
