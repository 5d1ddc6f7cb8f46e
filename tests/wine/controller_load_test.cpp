// Loading ksqdFCtl.dll while another process holds the trace lock: the load itself takes
// no lock, and the first export builds the controller once the lock is free again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FctlHarness.h"
#include "TraceLockHolder.h"

using namespace testenv;

namespace {

// Far below the trace lock's own wait of 3 s.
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
        holder.waitForExit();
    }
    EXPECT_EQ(0, fctl.init());
    fctl.release();
    const std::vector<std::string> trace = fctl.traceTexts();
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ("###QD3 FCtl### Initialize", trace[0]);
    EXPECT_EQ("###QD3 FCtl### FunctionMain::InitFunctionControl() in", trace[1]);
}
