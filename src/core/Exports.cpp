// The three exports: thin forwarders to the one controller. It is built by the first export
// call rather than at load, because building it loads the trace writer, waits on the trace
// lock and calls the shell, none of which may run under the loader lock. No exception leaves
// an export.
#include <windows.h>

#define KSQDFCTL_BUILD
#include <ksqdFCtl.h>

#include <cstdint>
#include <new>

#include "core/FunctionMain.h"
#include "model/ResultCode.h"

namespace {

// Destroyed at unload; its destructor loads, unloads and waits on nothing.
FunctionMain& controller() {
    static FunctionMain instance;
    return instance;
}

HWND toWindow(std::int32_t handle) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle)); }

template <class Action>
std::int32_t guarded(Action action) noexcept {
    try {
        return action(controller());
    } catch (...) {
        // Allocation is the one thing that throws in this library.
        return rc::OutOfMemory;
    }
}

}  // namespace

extern "C" {

KSQDFCTL_API int32_t __cdecl InitFuncControl(int32_t hostWindow) {
    return guarded([&](FunctionMain& main) { return main.InitFunctionControl(toWindow(hostWindow)); });
}

KSQDFCTL_API int32_t __cdecl DispatchFuncMessage(int32_t hostWindow, int32_t buttonId) {
    return guarded([&](FunctionMain& main) { return main.DispatchFunction(toWindow(hostWindow), buttonId); });
}

KSQDFCTL_API int32_t __cdecl ReleaseFuncControl(int32_t hostValue) {
    return guarded([&](FunctionMain& main) { return main.ReleaseFunctionControl(hostValue); });
}

}  // extern "C"
