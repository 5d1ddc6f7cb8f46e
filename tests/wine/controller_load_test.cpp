// Loading and unloading ksqdFCtl.dll while another process holds the trace lock: neither
// takes the lock, and the first export builds the controller once the lock is free again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FctlHarness.h"
#include "TraceLockHolder.h"

using namespace testenv;

namespace {

// Far below the trace lock's own wait of 3 s; the holder lets go as soon as the load is timed.
constexpr DWORD kPromptLoadMs = 1500;
constexpr int kHoldMs = 3500;

}  // namespace

TEST(ControllerLoad, LoadDoesNotWaitForTheTraceLock) {
    FctlHarness fctl;
    {
        TraceLockHolder holder(MUTEX_HOLDER, "hold", kHoldMs);
        const DWORD start = GetTickCount();
        fctl.load();
        EXPECT_LT(GetTickCount() - start, kPromptLoadMs);
        holder.release();
    }
    EXPECT_EQ(0, fctl.init());
    fctl.release();
    const std::vector<std::string> trace = fctl.traceTexts();
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ("###QD3 FCtl### Initialize", trace[0]);
    EXPECT_EQ("###QD3 FCtl### FunctionMain::InitFunctionControl() in", trace[1]);
}

// A host that unloads without releasing: the unload, under the loader lock, neither waits
// for the trace lock nor frees the modules the release would have let go.
TEST(ControllerLoad, UnloadWithoutReleaseWaitsForAndFreesNothing) {
    FctlHarness fctl;
    fctl.load();
    ASSERT_EQ(0, fctl.init());
    {
        TraceLockHolder holder(MUTEX_HOLDER, "hold", kHoldMs);
        const DWORD start = GetTickCount();
        fctl.unload();
        EXPECT_LT(GetTickCount() - start, kPromptLoadMs);
        holder.release();
    }
    for (const char* module : {"ksqddctl.dll", "KsDbgOut.dll"}) {
        SCOPED_TRACE(module);
        const HMODULE left = GetModuleHandleA(module);
        EXPECT_NE(nullptr, left);
        if (left) FreeLibrary(left);
    }
}
