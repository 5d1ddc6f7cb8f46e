// ScanIF's binding and parameter setting against the virtual scanner.
#include <functional>

#include "ScanIFFixture.h"

using namespace scanif_test;
using testenv::ScopedEnv;

namespace {

// Checks how ScanIF turns a ScanParam into calls on the scanner module, and what it does when a
// step is refused or the module can't be used. Most tests call the fixture's setParameters and
// then compare two logs: calls.log, holding what the module received, and the trace, holding what
// ScanIF wrote about it. Table tests empty both logs before a row and release the interface after
// it, so each row starts from an unbound ScanIF and sees its own lines only. The last tests cover
// binding itself: an absent library, a missing entry point, and the state after release.
std::string exePath() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, n);
}

// Keeps the order given, which matters because the tests compare whole call sequences.
Lines sentFor(std::initializer_list<const char*> lines) { return Lines(lines.begin(), lines.end()); }

}  // namespace

// The rows show which setting travels under which number: pixel type 0x0101, bit depth 0x112B, its
// reduction 0x112C, duplex 0x1013, flip rotation 0x1136, resolution 0x1118 and 0x1119, brightness
// 0x1101 and contrast 0x1103. The reduction is sent for black and white only.
TEST_F(ScanIFTest, CapabilitiesReachTheModuleAsRequested) {
    struct Row {
        const char* name;
        // Edge type and flip rotation run opposite ways: edge 1 sends 0, edge 0 sends 1, and edge
        // 2 sends nothing. DupScan 0 still sends an explicit "off", while 2 leaves duplex
        // unmentioned.
        std::function<void(ScanParam&)> change;
        // The complete list in order, so an extra, missing or moved call fails the row as well as
        // a wrong value.
        Lines sent;  // the calls after QDOpenDevice
    } rows[] = {
        {"colour", [](ScanParam&) {},
         sentFor({"QDSetCapability 0x0101 UINT16 2", "QDSetCapability 0x112B UINT16 24", "QDSetCapability 0x1013 BOOL 0",
                  "QDSetCapability 0x1118 UINT16 100", "QDSetCapability 0x1119 UINT16 100",
                  "QDSetCapability 0x1101 UINT16 10", "QDSetCapability 0x1103 UINT16 -20",
                  "QDSetDocumentSizeWH 2000 3000 100 100"})},
        {"black and white: bit depth and its reduction",
         [](ScanParam& p) { p.PixelType = 0, p.BitDepth = 1, p.BitDepthRed = 3; },
         sentFor({"QDSetCapability 0x0101 UINT16 0", "QDSetCapability 0x112B UINT16 1", "QDSetCapability 0x112C UINT16 3",
                  "QDSetCapability 0x1013 BOOL 0", "QDSetCapability 0x1118 UINT16 100",
                  "QDSetCapability 0x1119 UINT16 100", "QDSetCapability 0x1101 UINT16 10",
                  "QDSetCapability 0x1103 UINT16 -20", "QDSetDocumentSizeWH 2000 3000 100 100"})},
        {"grey: no reduction", [](ScanParam& p) { p.PixelType = 1, p.BitDepth = 8, p.BitDepthRed = 3; },
         sentFor({"QDSetCapability 0x0101 UINT16 1", "QDSetCapability 0x112B UINT16 8", "QDSetCapability 0x1013 BOOL 0",
                  "QDSetCapability 0x1118 UINT16 100", "QDSetCapability 0x1119 UINT16 100",
                  "QDSetCapability 0x1101 UINT16 10", "QDSetCapability 0x1103 UINT16 -20",
                  "QDSetDocumentSizeWH 2000 3000 100 100"})},
        {"duplex, edge 1: flip rotation 0", [](ScanParam& p) { p.DupScan = 1, p.EdgeType = 1; },
         sentFor({"QDSetCapability 0x0101 UINT16 2", "QDSetCapability 0x112B UINT16 24", "QDSetCapability 0x1013 BOOL 1",
                  "QDSetCapability 0x1136 UINT16 0", "QDSetCapability 0x1118 UINT16 100",
                  "QDSetCapability 0x1119 UINT16 100", "QDSetCapability 0x1101 UINT16 10",
                  "QDSetCapability 0x1103 UINT16 -20", "QDSetDocumentSizeWH 2000 3000 100 100"})},
        {"duplex, edge 0: flip rotation 1", [](ScanParam& p) { p.DupScan = 1, p.EdgeType = 0, p.XReso = 150; },
         sentFor({"QDSetCapability 0x0101 UINT16 2", "QDSetCapability 0x112B UINT16 24", "QDSetCapability 0x1013 BOOL 1",
                  "QDSetCapability 0x1136 UINT16 1", "QDSetCapability 0x1118 UINT16 150",
                  "QDSetCapability 0x1119 UINT16 100", "QDSetCapability 0x1101 UINT16 10",
                  "QDSetCapability 0x1103 UINT16 -20", "QDSetDocumentSizeWH 2000 3000 150 100"})},
        {"duplex, edge 2: no flip rotation", [](ScanParam& p) { p.DupScan = 1, p.EdgeType = 2; },
         sentFor({"QDSetCapability 0x0101 UINT16 2", "QDSetCapability 0x112B UINT16 24", "QDSetCapability 0x1013 BOOL 1",
                  "QDSetCapability 0x1118 UINT16 100", "QDSetCapability 0x1119 UINT16 100",
                  "QDSetCapability 0x1101 UINT16 10", "QDSetCapability 0x1103 UINT16 -20",
                  "QDSetDocumentSizeWH 2000 3000 100 100"})},
        {"duplex 2: nothing about duplex", [](ScanParam& p) { p.DupScan = 2; },
         sentFor({"QDSetCapability 0x0101 UINT16 2", "QDSetCapability 0x112B UINT16 24",
                  "QDSetCapability 0x1118 UINT16 100", "QDSetCapability 0x1119 UINT16 100",
                  "QDSetCapability 0x1101 UINT16 10", "QDSetCapability 0x1103 UINT16 -20",
                  "QDSetDocumentSizeWH 2000 3000 100 100"})},
        {"WIA: no bit depth, reduction or duplex",
         [](ScanParam& p) { p.UseWIA = 1, p.PixelType = 0, p.BitDepth = 1, p.BitDepthRed = 3, p.DupScan = 1; },
         sentFor({"QDSetCapability 0x0101 UINT16 0", "QDSetCapability 0x1118 UINT16 100",
                  "QDSetCapability 0x1119 UINT16 100", "QDSetCapability 0x1101 UINT16 10",
                  "QDSetCapability 0x1103 UINT16 -20", "QDSetDocumentSizeWH 2000 3000 100 100"})},
        {"UI mode: no duplex and no document size", [](ScanParam& p) { p.UImode = 1, p.DupScan = 1; },
         sentFor({"QDSetCapability 0x0101 UINT16 2", "QDSetCapability 0x112B UINT16 24",
                  "QDSetCapability 0x1118 UINT16 100", "QDSetCapability 0x1119 UINT16 100",
                  "QDSetCapability 0x1101 UINT16 10", "QDSetCapability 0x1103 UINT16 -20"})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DeleteFileA(dir_.file("calls.log").c_str());
        clearTrace();
        ScanParam p = colourParam();
        row.change(p);
        EXPECT_EQ(rc::Ok, setParameters(p));
        const Lines all = calls();
        // Guards the two fixed indexes below; a shorter log would otherwise be read past its end.
        ASSERT_GE(all.size(), 2u);
        EXPECT_EQ(std::string("QDInitialize ") + (p.UseWIA ? "WIA" : "TWAIN") + " 0x0 \"" + exePath() + "\" 3.2.1033.81",
                  all[0]);
        EXPECT_EQ("QDOpenDevice \"QD3 Scanner\" 1", all[1]);
        EXPECT_EQ(row.sent, callsAfter("QDOpenDevice"));
        char resolution[64];
        // The trace has a single resolution line, taken from XReso, although both axes are sent to
        // the module.
        std::snprintf(resolution, sizeof resolution, "\tQD3 FCtl\t SetCapabilityOneValue Resolution=%d.", p.XReso);
        EXPECT_TRUE(traced(resolution));
        // One line for each of pixel type, depth, reduction, duplex, edge, resolution, brightness,
        // contrast, width and height. The WIA row, for example, makes 6 calls but still writes 10
        // lines.
        EXPECT_EQ(10u, textsStarting("\tQD3 FCtl\t SetCapabilityOneValue ").size()) << "also for values not sent";
        // Successful parameter setting leaves the device open for a scan, so the row has to close
        // it before the module is unloaded.
        scan_.CloseScanModule();
        scan_.ReleaseInterFaceFunction();
    }
}

TEST_F(ScanIFTest, TracesTheBindingAndEveryRequestedValue) {
    ScanParam p = colourParam();
    // Black and white with duplex gives the reduction and edge lines values of their own to show.
    p.PixelType = 0, p.BitDepth = 1, p.BitDepthRed = 3, p.DupScan = 1, p.EdgeType = 0;
    ASSERT_EQ(rc::Ok, setParameters(p));
    // The lines give the values as requested, not as sent: edge type 0 is traced as 0, although
    // the module receives flip rotation 1 for it.
    const Lines expected = {
        "###QD3 FCtl### ScanIF::InitInterFaceFunction() in",
        "\tQD3 FCtl\t Load Scan-Library is \"ksqdtwn.dll\"",
        "###QD3 FCtl### ScanIF::InitInterFaceFunction() out",
        "###QD3 FCtl### ScanIF::ScanParamSetting() in",
        "\tQD3 FCtl\t Get Resource-Path \"" + exePath() + "\".",
        "\tQD3 FCtl\t Scan-Module Initialize",
        "\tQD3 FCtl\t Device Open \"QD3 Scanner\".",
        "\tQD3 FCtl\t SetCapabilityOneValue PixelType=0.",
        "\tQD3 FCtl\t SetCapabilityOneValue BitDepth=1.",
        "\tQD3 FCtl\t SetCapabilityOneValue BitDepthReduction=3.",
        "\tQD3 FCtl\t SetCapabilityOneValue Duplex-Scan=1.",
        "\tQD3 FCtl\t SetCapabilityOneValue Duplex-EdgeType=0.",
        "\tQD3 FCtl\t SetCapabilityOneValue Resolution=100.",
        "\tQD3 FCtl\t SetCapabilityOneValue Brightness=10.",
        "\tQD3 FCtl\t SetCapabilityOneValue Contrast=-20.",
        "\tQD3 FCtl\t SetCapabilityOneValue Width=2000.",
        "\tQD3 FCtl\t SetCapabilityOneValue Height=3000.",
        "###QD3 FCtl### ScanIF::ScanParamSetting() out",
    };
    EXPECT_EQ(expected, texts());
    for (const testenv::TraceLine& line : testenv::readTrace(dir_.file("trace.log"))) {
        // Lines whose level is all dashes are passed over; the remaining ones must carry the one
        // expected level.
        if (line.level != "--------") {
            EXPECT_EQ("00040000", line.level) << line.text;
        }
    }
}

// Whichever step is refused, the call ends the same way: read the status, close the device, leave
// the module. This holds even when initializing failed and no device was opened. The status
// becomes the result, except that 0 turns into ScanModuleNoStatus.
TEST_F(ScanIFTest, EachRefusedStepEndsWithTheModulesStatusAndADeviceClosedAgain) {
    const std::string failed = "###### QD3 FCtl ERROR ###### Set Scan-Parameter Failed.";
    // The status is read before the device is closed, and these three must be the very last calls.
    const Lines closing = {"QDGetStatus", "QDCloseDevice", "QDExitInitialize"};
    struct Row {
        const char* fail;
        const char* status;      // KSQDSCAN_STATUS, or none
        ResultCode expected;
        // Only a failed initialize or open has a line of its own; the other refusals show just the
        // two general lines.
        const char* errorLine;   // the step's own error line, or none
        // Compared with the fourth call from the end. A refused resolution or contrast has already
        // had its status read once, so there the fourth call is itself QDGetStatus.
        const char* lastSent;    // the last call before the failure path
    } rows[] = {
        {"initialize", "0x7001", 0x7001, "Scan-Module Initialize Failed.", "QDInitialize"},
        {"open", "0x7002", 0x7002, "Device Open Failed.", "QDOpenDevice"},
        {"open-busy", "0x7003", 0x7003, nullptr, "QDOpenDevice"},
        {"docsize", "0x7004", 0x7004, nullptr, "QDSetDocumentSizeWH"},
        {"capability:0x1118", "0x7005", 0x7005, nullptr, "QDGetStatus"},  // resolution: the status is read twice
        {"capability:0x1103", nullptr, 0x8001, nullptr, "QDGetStatus"},
        // A refusal with status 0 still fails.
        {"initialize", "0", rc::ScanModuleNoStatus, "Scan-Module Initialize Failed.", "QDInitialize"},
        // Duplex is still sent after a refused pixel type.
        {"capability:0x0101", "0", rc::ScanModuleNoStatus, nullptr, "QDSetCapability 0x1013"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.fail) + " status " + (row.status ? row.status : "default"));
        DeleteFileA(dir_.file("calls.log").c_str());
        clearTrace();
        ScopedEnv fail("KSQDSCAN_FAIL", row.fail);
        // With no status set, the refused contrast is expected to come back as 0x8001.
        ScopedEnv status("KSQDSCAN_STATUS", row.status ? std::optional<std::string>(row.status) : std::nullopt);
        EXPECT_EQ(row.expected, setParameters(colourParam()));
        Lines all = calls();
        // The shortest case is a refused initialize: that one call plus the three closing ones.
        ASSERT_GE(all.size(), 4u);
        EXPECT_EQ(closing, Lines(all.end() - 3, all.end()));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the logged call goes on with its arguments.
        EXPECT_EQ(0u, all[all.size() - 4].rfind(row.lastSent, 0)) << all[all.size() - 4];
        const Lines errors = textsStarting("###### QD3 FCtl ERROR ###### ");
        Lines expectedErrors;
        if (row.errorLine) expectedErrors.push_back(std::string("###### QD3 FCtl ERROR ###### ") + row.errorLine);
        expectedErrors.push_back(failed);
        // Shows the module's raw status in 8 hex digits, so 0x7001 appears as 00007001. Where the
        // result is ScanModuleNoStatus the raw value was 0, and that is what the line must show.
        char statusLine[80];
        std::snprintf(statusLine, sizeof statusLine, "###### QD3 FCtl ERROR ###### ScanError-Status =%08x.",
                      row.expected == rc::ScanModuleNoStatus ? 0u : static_cast<unsigned>(row.expected));
        expectedErrors.push_back(statusLine);
        EXPECT_EQ(expectedErrors, errors);
        // Pixel type 2 is colourParam()'s own value, so this line would be there if the values
        // were traced before the outcome was known.
        EXPECT_FALSE(traced("\tQD3 FCtl\t SetCapabilityOneValue PixelType=2.")) << "no value lines after a failure";
        // No CloseScanModule here: the failure path has already closed the device.
        scan_.ReleaseInterFaceFunction();
    }
}

// The horizontal resolution is accepted and the vertical one refused. Nothing more is set after
// that, neither brightness and contrast nor the document size; the two status reads and the
// closing follow directly.
TEST_F(ScanIFTest, ARefusedResolutionSendsNoBrightnessOrContrast) {
    ScopedEnv fail("KSQDSCAN_FAIL", "capability:0x1119");
    EXPECT_EQ(0x8001, setParameters(colourParam()));
    const Lines sent = callsAfter("QDOpenDevice");
    EXPECT_EQ(sentFor({"QDSetCapability 0x0101 UINT16 2", "QDSetCapability 0x112B UINT16 24",
                       "QDSetCapability 0x1013 BOOL 0", "QDSetCapability 0x1118 UINT16 100",
                       "QDSetCapability 0x1119 UINT16 100", "QDGetStatus", "QDGetStatus", "QDCloseDevice",
                       "QDExitInitialize"}),
              sent);
}

// Duplex is the tolerated refusal: the result stays Ok and no error line is written, unlike a
// refused pixel type or resolution. Ending on the document size shows that the remaining settings
// were still sent.
TEST_F(ScanIFTest, ARefusedDuplexSettingDoesNotStopTheOthers) {
    ScopedEnv fail("KSQDSCAN_FAIL", "capability:0x1013,capability:0x1136");
    // Asks for duplex, so the refusal meets a real request and not just the "off" that the
    // defaults send.
    ScanParam p = colourParam();
    p.DupScan = 1;
    EXPECT_EQ(rc::Ok, setParameters(p));
    const Lines sent = callsAfter("QDOpenDevice");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ("QDSetDocumentSizeWH 2000 3000 100 100", sent.back());
    EXPECT_TRUE(textsStarting("###### QD3 FCtl ERROR").empty());
}

// A failed binding is not reported by InitInterFaceFunction here but by the calls that follow:
// setting parameters and scanning both return the binding's error code. The count is then 0, and
// closing still returns 1.
TEST_F(ScanIFTest, AModuleThatCannotBeUsedIsNeverCalled) {
    struct Row {
        const char* folder;  // under bin, searched for the module; none: bin itself
        const char* module;
        ResultCode expected;
        const char* errorLine;
    } rows[] = {
        {nullptr, "ksqdnone.dll", rc::LibraryNotLoaded, "Scan-Library is not loaded."},
        {"scanner-no-QDGetStatus", "ksqdtwn.dll", rc::LibraryEntryMissing,
         "Scan-Library Function \"QDGetStatus\" is missing."},
        {nullptr, nullptr, rc::LibraryNotLoaded, "Scan-Library is not loaded."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.module ? row.module : "(no name)");
        DeleteFileA(dir_.file("calls.log").c_str());
        clearTrace();
        // The search folder is changed for the one load and put back straight after, so a later
        // row doesn't pick up the incomplete module.
        if (row.folder) SetDllDirectoryA(testenv::joinPath(testenv::binDir(), row.folder).c_str());
        scan_.InitInterFaceFunction(row.module);
        SetDllDirectoryA(testenv::binDir().c_str());
        EXPECT_EQ(row.expected, scan_.ScanParamSetting(nullptr, colourParam(), version_, driver_));
        EXPECT_EQ(row.expected, scan_.ReadScanImage(nullptr, colourParam(), scanFile_.c_str(), nullptr));
        EXPECT_EQ(0, scan_.GetScannedImageCount());
        EXPECT_EQ(1, scan_.CloseScanModule());
        scan_.ReleaseInterFaceFunction();
        const Lines errors = textsStarting("###### QD3 FCtl ERROR ###### ");
        // Exactly two copies of the same line for the whole row, so asking for the count, closing
        // and releasing must add no errors of their own.
        EXPECT_EQ(Lines(2, std::string("###### QD3 FCtl ERROR ###### ") + row.errorLine), errors);
        // Closing calls only what is there, and nothing was opened.
        for (const std::string& call : calls())
            EXPECT_TRUE(call == "QDCloseDevice" || call == "QDExitInitialize") << call;
    }
}

// The counterpart to the missing QDGetStatus above: without QDImageMemXfer the module still binds
// and a whole scan succeeds, since ScanIF never calls that entry.
TEST_F(ScanIFTest, AnEntryPointNeverCalledMayBeMissing) {
    SetDllDirectoryA(testenv::joinPath(testenv::binDir(), "scanner-no-QDImageMemXfer").c_str());
    EXPECT_EQ(rc::Ok, scan(colourParam()));
    EXPECT_EQ(1, scan_.GetScannedImageCount());
}

TEST_F(ScanIFTest, ReleaseUnloadsTheModuleAndForgetsItsEntryPoints) {
    ASSERT_EQ(rc::Ok, scan(colourParam()));
    scan_.ReleaseInterFaceFunction();
    // GetModuleHandleA only looks up modules already loaded, so null means that no reference to
    // the library is left in the process.
    EXPECT_EQ(nullptr, GetModuleHandleA("ksqdtwn.dll"));
    // After the release a call must report the library as not loaded; using an old entry point
    // would jump into unmapped memory.
    EXPECT_EQ(rc::LibraryNotLoaded, scan_.ScanParamSetting(nullptr, colourParam(), version_, driver_));
    EXPECT_EQ(1, scan_.CloseScanModule());
    const Lines trace = texts();
    // Counted from the end because the scan before it writes many lines. The four lines after it
    // come from the rest of the release and the two calls that follow, so a trace line added to
    // any of these moves the index.
    EXPECT_EQ("###QD3 FCtl### ScanIF::ReleaseInterFaceFunction() in", trace[trace.size() - 5]);
}
