// Load, start-up and release of ksqdFCtl.dll through its exports, with the stand-in modules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FctlHarness.h"

using namespace testenv;
using Lines = std::vector<std::string>;

namespace {

const Lines kLoad = {"###QD3 FCtl### Initialize"};
const Lines kInitStart = {
    "###QD3 FCtl### FunctionMain::InitFunctionControl() in",
    "###QD3 FCtl### FunctionMain::LoadDataCtlModule() in",
    "###QD3 FCtl### FunctionMain::LoadDataCtlModule() out",
};
const Lines kBind = {
    "###QD3 FCtl### FunctionMain::GetDataCtlFunc() in",
    "###QD3 FCtl### FunctionMain::GetDataCtlFunc() out",
};
// The printer exchange of a start-up on a machine without printers.
const Lines kNoPrinters = {
    "###QD3 FCtl### FunctionMain::SetInstalledPrinterDrivers in",
    "###QD3 FCtl### SetInstalledPrinterDrivers() in",
    "\tQD3 FCtl\t OS Version is Windows2k or latter.",
    "\tQD3 FCtl\t PrinterDriver Count=0",
    "\tQD3 FCtl\t SetInstalledPrinterDrivers() out",
    "\tQD3 FCtl\t PrinterDriver NotFound",
    "###QD3 FCtl### FunctionMain::SetInstalledPrinterDrivers out",
};
const Lines kInitEnd = {"###QD3 FCtl### FunctionMain::InitFunctionControl() out"};
const Lines kRelease = {
    "###QD3 FCtl### FunctionMain::ReleaseFunctionControl() int",
    "###QD3 FCtl### FunctionMain::FreeDataCtlModule() in",
    "###QD3 FCtl### FunctionMain::FreeDataCtlModule() out",
    "###QD3 FCtl### FunctionMain::ReleaseFunctionControl() out",
};

Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

bool contains(const Lines& lines, const std::string& wanted) {
    for (const std::string& line : lines)
        if (line == wanted) return true;
    return false;
}

}  // namespace

TEST(Lifecycle, TraceOfLoadStartAndRelease) {
    FctlHarness fctl;
    fctl.load();
    EXPECT_EQ(kLoad, fctl.traceTexts()) << "written at load, before any export";
    EXPECT_EQ(0, fctl.init());
    EXPECT_NE(0, fctl.release(1));
    EXPECT_EQ(join({kLoad, kInitStart, kBind, kNoPrinters, kInitEnd, kRelease}), fctl.traceTexts());
    EXPECT_EQ((Lines{"InitQDParameter", "ReleaseQDParameter 1"}), fctl.calls());
    EXPECT_EQ(nullptr, GetModuleHandleA("ksqddctl.dll"));
    EXPECT_EQ(nullptr, GetModuleHandleA("KsDbgOut.dll")) << "the log is closed by the release";
}

TEST(Lifecycle, InitializeIsWrittenOncePerLoad) {
    FctlHarness fctl;
    // Unloading does not close the log; each load is released so the trace writer goes too.
    fctl.load();
    fctl.release();
    fctl.unload();
    fctl.load();
    fctl.init();
    fctl.release();
    fctl.unload();
    int initializeLines = 0;
    for (const std::string& line : fctl.traceTexts()) initializeLines += line == "###QD3 FCtl### Initialize";
    EXPECT_EQ(2, initializeLines);
}

TEST(Lifecycle, ReleaseValueReachesTheModuleAsABoolean) {
    struct Row { std::int32_t hostValue; const char* call; } rows[] = {
        {0, "ReleaseQDParameter 0"}, {1, "ReleaseQDParameter 1"}, {-7, "ReleaseQDParameter 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hostValue);
        FctlHarness fctl;
        fctl.load();
        fctl.init();
        fctl.release(row.hostValue);
        EXPECT_EQ(row.call, fctl.calls().back());
    }
}

TEST(Lifecycle, StartFailsWithoutTheDataControlModuleAndIsNotRetried) {
    FctlHarness fctl({.dataCtl = ""});
    fctl.load();
    EXPECT_EQ(0x230E, fctl.init());
    EXPECT_EQ(0, fctl.init());
    EXPECT_NE(0, fctl.release());
    Lines second = {"###QD3 FCtl### FunctionMain::InitFunctionControl() in", kInitEnd[0]};
    EXPECT_EQ(join({kLoad, kInitStart, kInitEnd, second, kRelease}), fctl.traceTexts());
}

TEST(Lifecycle, StartNeedsEveryRequiredEntryPoint) {
    struct Row { const char* variant; std::int32_t result; bool initialized; } rows[] = {
        {"datactl-no-CheckOcrLangSSPossible/ksqddctl.dll", 0x230F, false},
        {"datactl-no-GetCLTApplication/ksqddctl.dll", 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.variant);
        FctlHarness fctl({.dataCtl = row.variant});
        fctl.load();
        EXPECT_EQ(row.result, fctl.init());
        EXPECT_EQ(0, fctl.init()) << "a second start does nothing";
        EXPECT_EQ(row.initialized, contains(fctl.calls(), "InitQDParameter"));
        fctl.release();
        Lines trace = fctl.traceTexts();
        const Lines expected = join({kLoad, kInitStart, kBind, row.initialized ? kNoPrinters : Lines{}, kInitEnd});
        ASSERT_GE(trace.size(), expected.size());
        EXPECT_EQ(expected, Lines(trace.begin(), trace.begin() + static_cast<std::ptrdiff_t>(expected.size())));
        EXPECT_EQ(nullptr, GetModuleHandleA("ksqddctl.dll")) << "a module that loaded is freed at release";
    }
}

TEST(Lifecycle, ReleaseWithoutStartTouchesNoModule) {
    FctlHarness fctl;
    fctl.load();
    EXPECT_NE(0, fctl.release());
    EXPECT_EQ(join({kLoad, kRelease}), fctl.traceTexts());
    EXPECT_TRUE(fctl.calls().empty());
    EXPECT_EQ(nullptr, GetModuleHandleA("KsDbgOut.dll"));
}

TEST(Lifecycle, RunsWithoutTheTraceWriter) {
    FctlHarness fctl({.traceWriter = false});
    fctl.load();
    EXPECT_EQ(0, fctl.init());
    EXPECT_EQ(0x31C0E, fctl.dispatch(0x1000003));
    EXPECT_NE(0, fctl.release());
    EXPECT_TRUE(fctl.trace().empty());
    EXPECT_FALSE(fctl.calls().empty());
}

TEST(Lifecycle, LateCallsAfterReleaseDoNotReachTheFreedModule) {
    FctlHarness fctl;
    fctl.load();
    fctl.init();
    fctl.release();
    EXPECT_EQ(0x31C0E, fctl.dispatch(0x1000003));
    EXPECT_NE(0, fctl.release()) << "a second release must not call into the unloaded module";
    EXPECT_EQ((Lines{"InitQDParameter", "ReleaseQDParameter 1"}), fctl.calls());
}
