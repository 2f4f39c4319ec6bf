#include "core/fp_control.h"
#include "effect/velmora_client.h"
#include "fl/fl_client.h"

#include <windows.h>

// The DLL's one export. This is the only file of the binding that knows which effect it wraps.

extern "C" [[gnu::dllexport]] varno::TFruityPlug* CreatePlugInstance(varno::TFruityPlugHost* host,
                                                                     std::intptr_t tag) {
    if (!host)
        return nullptr;
    const varno::ScopedFPControl floatingPoint;
    return varno::FLPCLient::create(*host, tag, varno::mallocNew<velmora::VelmoraClient>());
}

// Everything is made per instance, so loading and unloading have nothing to do.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
