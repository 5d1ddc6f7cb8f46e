// ksqdFCtl.dll loaded as the host loads it, from a scratch folder of copies with the
// stand-in modules the case wants, logs pointed into that folder, and a real host window.
#pragma once

#include <windows.h>

#include <ksqdFCtl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestEnv.h"

namespace testenv {

struct HarnessModules {
    // Path below binDir() of the data-control stand-in to use, or empty for none.
    std::string dataCtl = "ksqddctl.dll";
    bool traceWriter = true;
};

class FctlHarness {
public:
    explicit FctlHarness(HarnessModules modules = {});
    ~FctlHarness();
    FctlHarness(const FctlHarness&) = delete;
    FctlHarness& operator=(const FctlHarness&) = delete;

    // The data-control stand-in's settings file.
    void writeSettings(const std::string& text) const;

    void load();
    void unload();
    bool loaded() const { return library_ != nullptr; }

    std::int32_t init();
    std::int32_t dispatch(std::int32_t buttonId);
    std::int32_t release(std::int32_t hostValue = 1);

    HWND window() const { return window_; }
    std::int32_t windowValue() const { return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(window_)); }
    const ScratchDir& dir() const { return dir_; }
    // The enable states the host window was switched to (WM_ENABLE), oldest first.
    const std::vector<bool>& enableChanges() const;

    std::vector<TraceLine> trace() const { return readTrace(dir_.file("trace.log")); }
    std::vector<std::string> traceTexts() const { return testenv::traceTexts(trace()); }
    // The data-control stand-in's call log, one call a line.
    std::vector<std::string> calls() const { return readLines(dir_.file("calls.log")); }

private:
    ScratchDir dir_;
    ScopedEnv traceLog_;
    ScopedEnv settings_;
    ScopedEnv callLog_;
    // The temporary folder is the library's scratch space (scanned pages, the mail work
    // folder it clears at the first call), so every harness gets one of its own.
    ScopedEnv tmp_;
    ScopedEnv temp_;
    HWND window_ = nullptr;
    HMODULE library_ = nullptr;
    PFN_InitFuncControl init_ = nullptr;
    PFN_DispatchFuncMessage dispatch_ = nullptr;
    PFN_ReleaseFuncControl release_ = nullptr;
};

}  // namespace testenv
