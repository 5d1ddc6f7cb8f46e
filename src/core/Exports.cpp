// The three exports: thin forwarders to the one controller, which lives from library load
// to unload. No exception leaves them.
#include <windows.h>

#define KSQDFCTL_BUILD
#include <ksqdFCtl.h>

#include <cstdint>
#include <new>

#include "core/FunctionMain.h"
#include "model/ResultCode.h"

namespace {

FunctionMain g_functionMain;

HWND toWindow(std::int32_t handle) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle)); }

template <class Action>
std::int32_t guarded(Action action) noexcept {
    try {
        return action();
    } catch (...) {
        // Allocation is the one thing that throws in this library.
        return rc::OutOfMemory;
    }
}

}  // namespace

extern "C" {

KSQDFCTL_API int32_t __cdecl InitFuncControl(int32_t hostWindow) {
    return guarded([&] { return g_functionMain.InitFunctionControl(toWindow(hostWindow)); });
}

KSQDFCTL_API int32_t __cdecl DispatchFuncMessage(int32_t hostWindow, int32_t buttonId) {
    return guarded([&] { return g_functionMain.DispatchFunction(toWindow(hostWindow), buttonId); });
}

KSQDFCTL_API int32_t __cdecl ReleaseFuncControl(int32_t hostValue) {
    return guarded([&] { return g_functionMain.ReleaseFunctionControl(hostValue); });
}

}  // extern "C"
