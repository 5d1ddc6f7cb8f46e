// ScanIF against the virtual scanner stand-in (siblings/scanner): its call log, the trace
// log, and the pages it leaves in the temporary folder, all cleared for each case.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "scan/ScanIF.h"
#include "support/TraceLog.h"

namespace scanif_test {

using Lines = std::vector<std::string>;

inline std::string tempFolder() {
    char path[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof path, path);
    return std::string(path, n);
}

// A small colour page, simplex, outside UI mode: 200 x 300 pixels at 100 dpi.
inline ScanParam colourParam() {
    ScanParam p{};
    p.ImageWidth = 2000;
    p.ImageLength = 3000;
    p.PixelType = 2;
    p.BitDepth = 24;
    p.XReso = p.YReso = 100;
    p.Brightness = 10;
    p.Contrast = -20;
    p.EdgeType = 1;
    return p;
}

inline const char* moduleFor(const ScanParam& p) { return p.UseWIA ? "ksqdwia.dll" : "ksqdtwn.dll"; }

class ScanIFTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDllDirectoryA(testenv::binDir().c_str());
        DebugCallOpen("QYDSK");
        ASSERT_EQ(nullptr, GetModuleHandleA("ksqdtwn.dll")) << "a scan module left loaded by an earlier case";
    }
    void TearDown() override {
        scan_.ReleaseInterFaceFunction();
        while (GetModuleHandleA("KsDbgOut.dll")) DebugCallClose();
        SetDllDirectoryA(nullptr);
        WIN32_FIND_DATAA entry;
        HANDLE find = FindFirstFileA((tempFolder() + stem_ + "_P*.bmp").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) return;
        do DeleteFileA((tempFolder() + entry.cFileName).c_str());
        while (FindNextFileA(find, &entry));
        FindClose(find);
    }

    ResultCode setParameters(const ScanParam& p) {
        scan_.InitInterFaceFunction(moduleFor(p));
        return scan_.ScanParamSetting(nullptr, p, version_, driver_);
    }
    // Parameters, then the scan; the device is closed again afterwards.
    ResultCode scan(const ScanParam& p, TW_IMAGEINFO* info = nullptr) {
        if (const ResultCode set = setParameters(p)) return set;
        const ResultCode scanned = scan_.ReadScanImage(nullptr, p, scanFile_.c_str(), info);
        scan_.CloseScanModule();
        return scanned;
    }

    Lines calls() const { return testenv::readLines(dir_.file("calls.log")); }
    // The calls after the first one starting with `first`, which is left out.
    Lines callsAfter(const std::string& first) const {
        const Lines all = calls();
        auto at = std::find_if(all.begin(), all.end(), [&](const std::string& l) { return l.rfind(first, 0) == 0; });
        return at == all.end() ? Lines{} : Lines(at + 1, all.end());
    }
    // The trace writer keeps its log open and undeletable: emptied instead.
    void clearTrace() const { testenv::writeFile(dir_.file("trace.log"), ""); }
    Lines texts() const { return testenv::traceTexts(testenv::readTrace(dir_.file("trace.log"))); }
    // Trace texts that start with the prefix, in order.
    Lines textsStarting(const std::string& prefix) const {
        Lines found;
        for (const std::string& t : texts())
            if (t.rfind(prefix, 0) == 0) found.push_back(t);
        return found;
    }
    bool traced(const std::string& text) const {
        const Lines all = texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    std::string page(int number) const {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_P%03d.bmp", number);
        return tempFolder() + stem_ + suffix;
    }
    // The names of the last scan's list, packed without a folder.
    Lines names() const {
        const int count = scan_.GetScannedImageCount();
        if (count <= 0) return {};
        std::vector<char> list(static_cast<std::size_t>(count) * kPathLen);
        const int put = scan_.MakeScannedFileList(list.data(), count, "");
        Lines found;
        for (const char* at = list.data(); static_cast<int>(found.size()) < put; at += found.back().size() + 1)
            found.emplace_back(at);
        return found;
    }

    testenv::ScratchDir dir_;
    testenv::ScopedEnv trace_{"KSDBGOUT_LOG", dir_.file("trace.log")};
    testenv::ScopedEnv calls_{"KSQDSCAN_CALLLOG", dir_.file("calls.log")};
    // Nothing from the calling environment steers the stand-in.
    testenv::ScopedEnv fail_{"KSQDSCAN_FAIL", std::nullopt};
    testenv::ScopedEnv status_{"KSQDSCAN_STATUS", std::nullopt};
    testenv::ScopedEnv sheets_{"KSQDSCAN_SHEETS", std::nullopt};
    testenv::ScopedEnv source_{"KSQDSCAN_SOURCE", std::nullopt};
    testenv::ScopedEnv ui_{"KSQDSCAN_UI", std::nullopt};
    testenv::ScopedEnv count_{"KSQDSCAN_COUNT", std::nullopt};
    testenv::ScopedEnv list_{"KSQDSCAN_LIST", std::nullopt};
    testenv::ScopedEnv unterminated_{"KSQDSCAN_LIST_UNTERMINATED", std::nullopt};
    std::string stem_ = "scanif" + std::to_string(GetCurrentProcessId());
    std::string scanFile_ = tempFolder() + stem_ + ".bmp";
    AppVersion version_{3, 2, 1033, 81};
    ScanDriver driver_{"QD3 Scanner"};
    ScanIF scan_;
};

}  // namespace scanif_test
