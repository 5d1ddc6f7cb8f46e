// Load, start-up and release of ksqdFCtl.dll through its exports, with the stand-in modules.
#include <gtest/gtest.h>

#include <algorithm>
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
// The OCR-language exchange, with no OmniPage engine named by the scan-to-OCR button.
const Lines kOcrLanguages = {
    "###QD3 FCtl### FunctionMain::SetPPOCRLangTblToDataCtl() in",
    "\tQD3 FCtl\t OmniPage Module-Path ==",
    "###QD3 FCtl### FunctionMain::SetPPOCRLangTblToDataCtl() out",
};
const Lines kInitEnd = {"###QD3 FCtl### FunctionMain::InitFunctionControl() out"};
const Lines kStartCalls = {"InitQDParameter", "SetFunction 0x1000002", "GetQDBtnItem"};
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

}  // namespace

TEST(Lifecycle, TraceOfLoadStartAndRelease) {
    FctlHarness fctl;
    fctl.load();
    EXPECT_TRUE(fctl.traceTexts().empty()) << "the controller is built by the first export";
    EXPECT_EQ(nullptr, GetModuleHandleA("KsDbgOut.dll")) << "nothing is loaded under the loader lock";
    EXPECT_EQ(0, fctl.init());
    EXPECT_NE(0, fctl.release(1));
    EXPECT_EQ(join({kLoad, kInitStart, kBind, kNoPrinters, kOcrLanguages, kInitEnd, kRelease}), fctl.traceTexts());
    EXPECT_EQ(join({kStartCalls, {"ReleaseQDParameter 1"}}), fctl.calls());
    EXPECT_EQ(nullptr, GetModuleHandleA("ksqddctl.dll"));
    EXPECT_EQ(nullptr, GetModuleHandleA("KsDbgOut.dll")) << "the log is closed by the release";
}

// Whichever export comes first builds the controller: its line comes before the export's own.
TEST(Lifecycle, FirstExportBuildsTheController) {
    struct Row { const char* what; std::int32_t (*call)(FctlHarness&); const char* firstLine; } rows[] = {
        {"init", [](FctlHarness& f) { return f.init(); }, "###QD3 FCtl### FunctionMain::InitFunctionControl() in"},
        {"dispatch", [](FctlHarness& f) { return f.dispatch(0x1000003); },
         "###QD3 FCtl### FunctionMain::DispatchFunction() in"},
        {"release", [](FctlHarness& f) { return f.release(); },
         "###QD3 FCtl### FunctionMain::ReleaseFunctionControl() int"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FctlHarness fctl;
        const std::string earlier = fctl.dir().file("Temp\\KsQDTemp\\earlier.jpg");
        CreateDirectoryA(fctl.dir().file("Temp\\KsQDTemp").c_str(), nullptr);
        writeFile(earlier, "x");
        fctl.load();
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(earlier.c_str())) << "the shell is not called at load";
        row.call(fctl);
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(earlier.c_str())) << "the mail work folder is cleared";
        fctl.release();
        const Lines trace = fctl.traceTexts();
        ASSERT_GE(trace.size(), 2u);
        EXPECT_EQ(kLoad[0], trace[0]);
        EXPECT_EQ(row.firstLine, trace[1]);
    }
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

// A release ends the start: the next start binds the module again with the log open again.
TEST(Lifecycle, StartAfterReleaseBindsTheModuleAgain) {
    FctlHarness fctl;
    fctl.load();
    EXPECT_EQ(0, fctl.init());
    fctl.release(0);
    EXPECT_EQ(0, fctl.init());
    EXPECT_NE(nullptr, GetModuleHandleA("ksqddctl.dll"));
    EXPECT_EQ(0x31C0E, fctl.dispatch(0x1000003));
    EXPECT_NE(0, fctl.release(1));
    EXPECT_EQ(join({kStartCalls, {"ReleaseQDParameter 0"}, kStartCalls,
                    {"SetFunction 0x1000003", "GetQDBtnItem", "GetQDBtnItemCLT_Parts", "ReleaseQDParameter 1"}}),
              fctl.calls());
    const Lines start = join({kInitStart, kBind, kNoPrinters, kOcrLanguages, kInitEnd});
    const Lines trace = fctl.traceTexts();
    const auto released = std::find(trace.begin(), trace.end(), kRelease.back());
    ASSERT_GE(trace.end() - released, 1 + static_cast<std::ptrdiff_t>(start.size()));
    EXPECT_EQ(start, Lines(released + 1, released + 1 + static_cast<std::ptrdiff_t>(start.size())))
        << "the second start is traced";
    EXPECT_EQ(nullptr, GetModuleHandleA("ksqddctl.dll"));
    EXPECT_EQ(nullptr, GetModuleHandleA("KsDbgOut.dll")) << "the log opened again is closed again";
}

// The module answers non-zero when it is ready; 0 fails the start, visibly.
TEST(Lifecycle, StartFailsWhenTheModuleIsNotReady) {
    const std::string failed = "###### QD3 FCtl ERROR ###### Data-Control Module Initialize Failed. Result=0";
    struct Row { const char* answer; std::int32_t result; } rows[] = {{"0", 0x2310}, {"1", 0}, {"2", 0}, {"-1", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        ScopedEnv answer("KSQDDCTL_INIT_RESULT", row.answer);
        FctlHarness fctl;
        fctl.load();
        EXPECT_EQ(row.result, fctl.init());
        EXPECT_EQ(0, fctl.init()) << "a second start does nothing";
        fctl.release();
        const std::vector<TraceLine> trace = fctl.trace();
        const auto line = std::find_if(trace.begin(), trace.end(), [&](const TraceLine& l) { return l.text == failed; });
        ASSERT_EQ(row.result != 0, line != trace.end());
        if (line != trace.end()) {
            EXPECT_EQ("00010000", line->level);
        }
        // A module that is not ready is asked nothing more.
        EXPECT_EQ(join({row.result == 0 ? kStartCalls : Lines{"InitQDParameter"}, {"ReleaseQDParameter 1"}}),
                  fctl.calls());
    }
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
        const Lines start = join({kLoad, kInitStart, kBind, row.initialized ? join({kNoPrinters, kOcrLanguages}) : Lines{},
                                  kInitEnd});
        Lines trace = fctl.traceTexts();
        ASSERT_GE(trace.size(), start.size());
        EXPECT_EQ(start, Lines(trace.begin(), trace.begin() + static_cast<std::ptrdiff_t>(start.size())));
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
    EXPECT_EQ(join({kStartCalls, {"ReleaseQDParameter 1"}}), fctl.calls());
}
