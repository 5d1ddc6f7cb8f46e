// Failures of the scan buttons that only a press reaches, each with its code and its trace
// line: a scanned-file list that cannot be had, viewers, PaperPort and mail programs that do
// not start, a conversion that cannot finish its output, and a spooler that refuses the
// print document.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "PaperPortStandIn.h"
#include "PrintFixture.h"
#include "ScanToFixture.h"

using namespace scanto_test;
using testenv::ScopedEnv;
using testenv::withPrefix;
using Lines = std::vector<std::string>;

namespace {

constexpr std::int32_t kScanToImage = 0x1000001;
constexpr std::int32_t kScanToEmail = 0x1000004;
constexpr std::int32_t kScanToFile = 0x1000008;
constexpr std::int32_t kPrint1 = 0x4000001;

bool contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string missingProgram(const std::string& folder) { return folder + "\\no-such-program.exe"; }

// Each press's trace alone, so a line is counted for the press that wrote it.
class PressFailureTest : public ScanToTest {
protected:
    std::int32_t pressAlone(std::int32_t buttonId, const Button& b) {
        if (fctl_.loaded()) {
            fctl_.release();
            fctl_.unload();
        }
        DeleteFileA(fctl_.dir().file("trace.log").c_str());
        return press(buttonId, b);
    }
};

}  // namespace

// A count the module reports whose list cannot be allocated, be it past the address space
// or past what a size can hold: the run ends before any conversion and keeps every page.
TEST_F(PressFailureTest, ScannedFileListThatCannotBeHad) {
    const char* counts[] = {"4000000", "0x7FFFFFFF"};
    for (const char* reported : counts) {
        SCOPED_TRACE(reported);
        ScopedEnv count("KSQDSCAN_COUNT", reported);
        const std::string folder = out_ + "\\nolist";
        EXPECT_EQ(0x3150C, press(kScanToFile, Button(3, false, folder)));
        EXPECT_TRUE(contains(fctl_.traceTexts(), "###### QD3 FCtl ERROR ###### Memory Alloc failed. QD could not "
                                                 "alloc memory area for Scaned Files List."));
        EXPECT_EQ(static_cast<std::size_t>(kSheets), scannedLeft().size());
        EXPECT_TRUE(filesIn(folder, "*").empty());
        removeScannedLeft();
    }
}

// Every program the delivery starts, refused: the files are written, the hand-over fails.
TEST_F(PressFailureTest, ProgramsThatDoNotStart) {
    const struct {
        const char* what;
        std::int32_t button;
        std::int32_t appId;
        const char* line;
        std::int32_t result;
    } rows[] = {
        {"a viewer", kScanToImage, 0, "###### QD3 FCtl ERROR ###### QD can't open Application.", 0x430102},
        {"PageManager", kScanToImage, 0x1F, "###### QD3 FCtl ERROR ###### QD can't open PageManager.", 0x430102},
        {"PageManager's own identifier", kScanToImage, 0x31, "###### QD3 FCtl ERROR ###### QD can't open PageManager.",
         0x430102},
        {"a mail program", kScanToEmail, 0, "###### QD3 FCtl ERROR ###### Microsoft Outlook can't open.", 0x3020A},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string folder = out_ + "\\refused" + std::to_string(row.appId);
        EXPECT_EQ(row.result, pressAlone(row.button, Button(3, false, folder).app(row.appId, missingProgram(out_))));
        const Lines trace = fctl_.traceTexts();
        EXPECT_TRUE(contains(trace, row.line));
        EXPECT_EQ(1, std::count(trace.begin(), trace.end(), row.line)) << "the first refusal ends the hand-over";
        EXPECT_TRUE(scannedLeft().empty());
    }
}

// COM cannot create PaperPort's object: no desktop line, the delivery's own line and code.
TEST_F(PressFailureTest, PaperPortObjectThatIsNotCreated) {
    testenv::PaperPortBehaviour behaviour;
    behaviour.refuseCreate = true;
    testenv::PaperPortStandIn standIn(behaviour);
    for (std::int32_t appId : {0x21, 0x22, 0x42}) {
        SCOPED_TRACE(appId);
        EXPECT_EQ(0x430102, pressAlone(kScanToImage, Button(3, false, out_ + "\\ppnone" + std::to_string(appId))
                                                         .app(appId, "")));
        const Lines trace = fctl_.traceTexts();
        EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "###### QD3 FCtl ERROR ###### QD can't open PaperPort."));
        EXPECT_FALSE(contains(trace, "###### QD3 FCtl ERROR ###### QD can't executes PP's func OpenDesktop."));
        EXPECT_TRUE(standIn.calls().empty());
    }
    EXPECT_TRUE(standIn.waitUntilNoServer(10000));
}

// A PDF whose close fails is 0x30302 for the conversion; scan to image and scan to e-mail
// answer 0x31603 and hand nothing over.
TEST_F(PressFailureTest, ConversionThatCannotFinishTheOutput) {
    const std::string recorderLog = fctl_.dir().file("recorder.log");
    ScopedEnv recorder("FCTL_RECORDER_LOG", recorderLog);
    ScopedEnv pdf("KSIMGPDF_FAIL", "close");
    const std::string program = windowsPath(testenv::binDir()) + "\\fctl_recorder.exe";
    const std::pair<const char*, std::int32_t> rows[] = {{"scan to image", kScanToImage},
                                                         {"scan to e-mail", kScanToEmail}};
    for (const auto& [what, button] : rows) {
        SCOPED_TRACE(what);
        DeleteFileA(recorderLog.c_str());
        EXPECT_EQ(0x31603, press(button, Button(14, false, out_ + "\\pdf" + std::to_string(button)).app(0, program)));
        EXPECT_TRUE(contains(fctl_.traceTexts(),
                             "###### QD3 FCtl ERROR ###### KsImgPdfClose failed. QD delete the files."));
        EXPECT_TRUE(testenv::readLines(recorderLog).empty()) << "nothing handed over";
        EXPECT_TRUE(filesIn(windowsPath(tempFolder()), format_ + "*.jpg").empty()) << "intermediate JPEGs left";
    }
}

namespace {

// Presses from a thread of the multithreaded apartment, where OLE cannot be initialised; this
// thread keeps dispatching, as the panel's window is this thread's.
struct MtaPress {
    testenv::FctlHarness* fctl;
    std::int32_t buttonId;
    std::int32_t result;
};

DWORD WINAPI pressInMultithreadedApartment(void* parameter) {
    auto* press = static_cast<MtaPress*>(parameter);
    const HRESULT apartment = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    press->result = press->fctl->dispatch(press->buttonId);
    if (SUCCEEDED(apartment)) CoUninitialize();
    return 0;
}

std::int32_t dispatchFromMultithreadedApartment(testenv::FctlHarness& fctl, std::int32_t buttonId) {
    MtaPress press{&fctl, buttonId, -1};
    HANDLE thread = CreateThread(nullptr, 0, pressInMultithreadedApartment, &press, 0, nullptr);
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    CloseHandle(thread);
    return press.result;
}

}  // namespace

// PaperPort not reached, be it without OLE (a press from the multithreaded apartment) or
// without the application: the files are written, the scan is not shown, and the press says
// so with the delivery's line, a line of why, and its code.
TEST_F(PressFailureTest, PaperPortNotReached) {
    const struct Row {
        const char* what;
        bool multithreaded;
        bool unregistered;
        const char* why;
    } rows[] = {
        {"without OLE", true, false, "OLE cannot be initialised on this thread."},
        {"not installed", false, true, "the class \"PaperPort.Application\" is not registered."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testenv::PaperPortStandIn standIn;
        std::optional<testenv::PaperPortUnregistered> unregistered;
        if (row.unregistered) unregistered.emplace();
        const std::string folder = out_ + "\\unreached" + std::to_string(row.multithreaded);
        if (fctl_.loaded()) {
            fctl_.release();
            fctl_.unload();
        }
        DeleteFileA(fctl_.dir().file("trace.log").c_str());
        fctl_.writeSettings(settings(kScanToImage, Button(3, false, folder).app(0x21, "")));
        fctl_.load();
        ASSERT_EQ(0, fctl_.init());
        EXPECT_EQ(0x430102, row.multithreaded ? dispatchFromMultithreadedApartment(fctl_, kScanToImage)
                                              : fctl_.dispatch(kScanToImage));
        EXPECT_EQ(static_cast<std::size_t>(kSheets), filesIn(folder, "*.jpg").size());
        const Lines trace = fctl_.traceTexts();
        EXPECT_EQ((Lines{std::string("PaperPort cannot be reached: ") + row.why, "QD can't open PaperPort."}),
                  withPrefix(trace, "###### QD3 FCtl ERROR ###### "))
            << "the first file's refusal ends the hand-over";
        EXPECT_TRUE(standIn.calls().empty());
    }
}

namespace {

// The spooler's folder replaced by a file for the scope: every job's spool file then
// cannot be created and StartDoc fails, as on a machine whose spool folder is gone.
class ScopedBrokenSpool {
public:
    ScopedBrokenSpool() {
        char system[MAX_PATH];
        const UINT n = GetSystemDirectoryA(system, sizeof system);
        spool_ = std::string(system, n) + "\\spool\\PRINTERS";
        aside_ = spool_ + ".fctl-aside";
        moved_ = MoveFileA(spool_.c_str(), aside_.c_str()) != 0;
        HANDLE file = CreateFileA(spool_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        made_ = file != INVALID_HANDLE_VALUE;
        if (made_) CloseHandle(file);
    }
    ~ScopedBrokenSpool() {
        if (made_) DeleteFileA(spool_.c_str());
        if (moved_) MoveFileA(aside_.c_str(), spool_.c_str());
    }
    ScopedBrokenSpool(const ScopedBrokenSpool&) = delete;
    ScopedBrokenSpool& operator=(const ScopedBrokenSpool&) = delete;
    bool broken() const { return made_; }

private:
    std::string spool_;
    std::string aside_;
    bool moved_ = false;
    bool made_ = false;
};

class PrintFailureTest : public print_test::PrintTest {};

}  // namespace

// No document: no page is drawn, and the pages stay for another try.
TEST_F(PrintFailureTest, SpoolerThatRefusesTheDocument) {
    const std::string printer = addPrinter("refused");
    std::int32_t result = 0;
    {
        ScopedBrokenSpool spool;
        ASSERT_TRUE(spool.broken());
        result = pressPrint(kPrint1, printer, 1);
    }
    EXPECT_EQ(0xC1803, result);
    const auto trace = fctl_.trace();
    const auto refused = std::find_if(trace.begin(), trace.end(), [](const testenv::TraceLine& line) {
        return line.text.rfind("###### QD3 FCtl ERROR ###### StartDoc Returned Error nRet = ", 0) == 0;
    });
    ASSERT_NE(trace.end(), refused);
    EXPECT_EQ("00020000", refused->level);
    for (const std::string& line : print_test::lastPrintLines(fctl_.traceTexts()))
        EXPECT_EQ(std::string::npos, line.find(" to Printer Driver.")) << "no page after the refusal: " << line;
    EXPECT_EQ(static_cast<std::size_t>(kSheets), scannedLeft().size());
    removeScannedLeft();
}
