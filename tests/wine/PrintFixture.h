// Scan-to-print buttons pressed through DispatchFuncMessage with the virtual scanner, on
// printers of Wine's PostScript driver whose port is a file: 354 x 236 pixel pages at 100
// dpi (3937 pixels per metre), three sheets.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <ksqddctl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ScanToFixture.h"
#include "TestPrinters.h"

namespace print_test {

using scanto_test::Button;
using scanto_test::windowsPath;

constexpr int kPageWidth = 354;
constexpr int kPageHeight = 236;
// A 300-dpi printer prints a 100-dpi page three times as large.
constexpr long kActualWidth = 3 * kPageWidth;
constexpr long kActualHeight = 3 * kPageHeight;

// The tests' printers: names carry the process id, as printers belong to the whole prefix.
inline std::string tagged(const std::string& name) { return name + " " + std::to_string(GetCurrentProcessId()); }
inline std::string driverName() { return tagged("QD3 PostScript"); }

class PrintTest : public scanto_test::ScanToTest {
protected:
    static void SetUpTestSuite() { driverError_ = file_printer::addPostScriptDriver(driverName()); }
    static void TearDownTestSuite() { file_printer::deletePrinterDriver(driverName()); }

    void SetUp() override {
        ASSERT_EQ("", driverError_);
        ScanToTest::SetUp();
        CreateDirectoryA(outFolder().c_str(), nullptr);
    }

    // A printer whose jobs land in PRINT_OUT_DIR/<label>.ps.
    std::string addPrinter(const std::string& label) {
        const std::string name = tagged(label);
        const std::string port = std::string(PRINT_OUT_DIR) + "/" + label + ".ps";
        DeleteFileA(outputOf(label).c_str());
        EXPECT_TRUE(printers_.add(name, driverName(), port)) << name << ": error " << GetLastError();
        return name;
    }
    // A printer whose port is a file in a folder that does not exist: the spooler cannot
    // deliver its jobs.
    std::string addUnwritablePrinter(const std::string& label) {
        const std::string name = tagged(label);
        EXPECT_TRUE(printers_.add(name, driverName(), std::string(PRINT_OUT_DIR) + "/no-such-folder/" + label + ".ps"))
            << name << ": error " << GetLastError();
        return name;
    }
    static std::string outFolder() { return "Z:" + windowsPath(PRINT_OUT_DIR); }
    static std::string outputOf(const std::string& label) {
        return outFolder() + "\\" + label + ".ps";
    }
    // The job written to the label's port; the spooler copies it there at the end of the job.
    static testprint::PrintedJob jobOf(const std::string& label) {
        testprint::PrintedJob job;
        for (int i = 0; i < 100 && !(job = testprint::readPostScript(outputOf(label))).read; ++i) Sleep(50);
        return job;
    }

    std::string printSettings(std::int32_t buttonId, const std::string& printer, int scaleFlg) const {
        Button b(0, false, "");
        return settings(buttonId, b) + "PrtDriverName = " + printer + "\nScaleFlg = " + std::to_string(scaleFlg) +
               "\nScanResolution = 100\n";
    }
    // Starts afresh with these data-control settings (every section in one text).
    void start(const std::string& text) {
        fctl_.writeSettings(text);
        if (fctl_.loaded()) {
            fctl_.release();
            fctl_.unload();
        }
        fctl_.load();
        EXPECT_EQ(0, fctl_.init());
    }
    std::int32_t pressPrint(std::int32_t buttonId, const std::string& printer, int scaleFlg) {
        start(printSettings(buttonId, printer, scaleFlg));
        return fctl_.dispatch(buttonId);
    }

    // Changes a button's printer in the data-control module without a new start, so the
    // library keeps what it stored.
    void setButtonPrinter(std::int32_t buttonId, const std::string& printer) {
        HMODULE dataCtl = GetModuleHandleA("ksqddctl.dll");
        ASSERT_NE(nullptr, dataCtl);
        auto setFunction = reinterpret_cast<PFN_SetFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(dataCtl, "SetFunction")));
        auto getItem = reinterpret_cast<PFN_GetQDBtnItem>(
            reinterpret_cast<void (*)()>(GetProcAddress(dataCtl, "GetQDBtnItem")));
        auto setItem = reinterpret_cast<PFN_SetQDBtnItem_Str>(
            reinterpret_cast<void (*)()>(GetProcAddress(dataCtl, "SetQDBtnItem_Str")));
        QDBtnItem item{};
        setFunction(buttonId);
        getItem(&item);
        std::snprintf(item.PrtDriverName, sizeof item.PrtDriverName, "%s", printer.c_str());
        setItem(item, buttonId);
    }

    file_printer::FilePrinters printers_;
    static inline std::string driverError_;
};

// The lines of the latest print step, from its entry line on.
inline std::vector<std::string> lastPrintLines(const std::vector<std::string>& trace) {
    for (auto it = trace.rbegin(); it != trace.rend(); ++it)
        if (*it == "###QD3 FCtl### ScanTo::ScanToPrintProcess() in") return {it.base() - 1, trace.end()};
    return {};
}

using testenv::contains;

}  // namespace print_test
