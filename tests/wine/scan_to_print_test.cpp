// Scan to print and PC-Fax send, printed for real: the PostScript each job wrote tells its
// title, its pages and where and how large each page image was drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PrintFixture.h"

using namespace print_test;
using testprint::DrawnImage;
using Lines = std::vector<std::string>;

namespace {

// Button ids, in hex here but printed in decimal by the library's trace: kPrint3, 0x2000004, shows
// up there as 33554436.
constexpr std::int32_t kPrint1 = 0x2000001;
constexpr std::int32_t kPrint3 = 0x2000004;
constexpr std::int32_t kFaxSend = 0x4000001;

// A page whose pixels are cut off after `size` bytes: it fails to load, and with fewer
// than 54 bytes its header cannot be read either.
void writeTruncatedBmp(const std::string& path, std::size_t size = 54 + 16, std::uint32_t pixelsPerMetre = 3937) {
    // The buffer holds the 54 header bytes and 16 bytes of pixels, so `size` must not exceed 70.
    // Bytes not set below stay zero.
    std::vector<unsigned char> bytes(54 + 16, 0);
    // Stores the value lowest byte first, as BMP headers need: 3937 is 0x0F61 and becomes 61 0F 00
    // 00.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The header promises a full page while at most 16 pixel bytes follow; that mismatch is what
    // makes the load fail.
    put32(2, 54 + kPageWidth * 3 * kPageHeight);
    put32(10, 54);
    put32(14, 40);
    put32(18, kPageWidth);
    put32(22, kPageHeight);
    // Planes and bits per pixel are 16-bit fields. Writing the low byte is enough because the high
    // byte is already zero.
    bytes[26] = 1;
    bytes[28] = 24;
    put32(38, pixelsPerMetre);
    put32(42, pixelsPerMetre);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // when the function returns. A size of 30 ends inside the 40-byte info header, before the
    // resolution fields at 38 and 42.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), size);
}

}  // namespace

// Each job stays in print-out for check-print-output.sh, whose ghostscript measures where the
// pages were drawn as well.
TEST_F(PrintTest, ActualSizeAndFitToPage) {
    // The label doubles as the printer name, so each scale setting writes and reads back an output
    // of its own.
    struct Row {
        const char* label;
        int scaleFlg;
        DrawnImage drawn;
    } rows[] = {
        {"actual", 1, {1, 1, kActualWidth, kActualHeight}},
        // Letter at 300 dpi is 2550 x 3300: the width touches the edge.
        {"fit", 0, {1, 1, 2550, 2550 * kPageHeight / kPageWidth}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string printer = addPrinter(row.label);
        ASSERT_EQ(0, pressPrint(kPrint1, printer, row.scaleFlg));
        const testprint::PrintedJob job = jobOf(row.label);
        ASSERT_TRUE(job.read);
        EXPECT_EQ("Quaydesk3", job.title);
        EXPECT_EQ(scanto_test::kSheets, job.pages);
        // Comparing with kSheets copies of one rectangle checks the number of images and the
        // placement of each in a single step.
        EXPECT_EQ(std::vector<DrawnImage>(scanto_test::kSheets, row.drawn), job.images);
        EXPECT_TRUE(scannedLeft().empty()) << "each image is deleted after its page";
        EXPECT_TRUE(contains(fctl_.traceTexts(), "\tQD3 FCtl\t Start ScanToPrint-ImagePrintOut Process"));
        const Lines trace = lastPrintLines(fctl_.traceTexts());
        // This line and the next are the two outcomes for the device settings; the job must have
        // taken the one without a DEVMODE.
        EXPECT_TRUE(contains(trace, "\tQD3 FCtl\t DEVMODE-Parameter has not set."));
        EXPECT_FALSE(contains(trace, "\tQD3 FCtl\t Print DeviceContext Create. DEVMODE-Parameter has set."));
        EXPECT_TRUE(contains(trace, "\tQD3 FCtl\t ThreadStartDoc() in"));
        EXPECT_TRUE(contains(trace, "\tQD3 FCtl\t Close StartDoc Thread Handle"));
        EXPECT_TRUE(contains(trace, "\tQD3 FCtl\t End Print."));
    }
}

TEST_F(PrintTest, WorkerLinesHaveTheirOwnLevel) {
    const std::string printer = addPrinter("levels");
    ASSERT_EQ(0, pressPrint(kPrint1, printer, 1));
    // The level check sits inside a filter, so it would pass unnoticed if no line matched. The
    // count makes sure that it ran.
    int workerLines = 0;
    for (const testenv::TraceLine& line : fctl_.trace()) {
        if (line.text.find("ThreadStartDoc()") == std::string::npos &&
            line.text.find("Close StartDoc Thread Handle") == std::string::npos)
            continue;
        EXPECT_EQ("00080000", line.level) << line.text;
        ++workerLines;
    }
    EXPECT_EQ(3, workerLines);
}

// A bad page in the middle must neither stop the pages after it nor be forgotten when the last one
// prints well.
TEST_F(PrintTest, FailingPageIsKeptAndTheOthersPrinted) {
    const std::string printer = addPrinter("broken");
    const std::string stem = format_ + scanto_test::dateStamp();
    const std::string broken = scanto_test::tempFolder() + "broken.bmp";
    writeTruncatedBmp(broken);
    // The list replaces the names the scan module reports, separated by '|'. Pages 1 and 3 are
    // real scans, and the broken file takes the place of page 2.
    testenv::ScopedEnv list("KSQDSCAN_LIST", stem + "_P001.bmp|broken.bmp|" + stem + "_P003.bmp");
    EXPECT_EQ(0x201723, pressPrint(kPrint1, printer, 1)) << "a page not printed is no success";
    const testprint::PrintedJob job = jobOf("broken");
    EXPECT_EQ(2, job.pages);
    // Two pages with two images: the failing page does not leave a blank sheet in the job.
    EXPECT_EQ(2u, job.images.size());
    // The scanner's second page was never handed over.
    EXPECT_EQ((Lines{stem + "_P002.bmp"}), scannedLeft());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(broken.c_str())) << "the page not printed stays";
    EXPECT_TRUE(contains(lastPrintLines(fctl_.traceTexts()),
                         "###### QD3 FCtl ERROR ###### Scanned page kept \"" + broken + "\"."));
    // The press keeps this file and scannedLeft() does not list it, so the test has to delete it
    // itself.
    DeleteFileA(broken.c_str());
}

// With the bad page last, each kind of failure must come back as its own code, although two good
// pages were printed before it.
TEST_F(PrintTest, FailedLastPageIsTheResult) {
    enum class Bad { Missing, ShortHeader, NoResolution, TruncatedPixels };
    struct Row {
        const char* label;
        Bad bad;
        std::int32_t result;
    } rows[] = {
        {"no such file", Bad::Missing, 0xC170E},
        {"a header cut short", Bad::ShortHeader, 0xC170D},
        {"no resolution in the header", Bad::NoResolution, 0xC180C},
        {"pixels cut off", Bad::TruncatedPixels, 0x201723},
    };
    const std::string printer = addPrinter("lastbad");
    const std::string stem = format_ + scanto_test::dateStamp();
    const std::string bad = scanto_test::tempFolder() + "bad.bmp";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // All rows share one printer, so the previous row's output must go first or jobOf() could
        // read a stale job.
        DeleteFileA(outputOf("lastbad").c_str());
        // A missing file is simply not written. The no-resolution file has its pixels cut off too,
        // yet its row expects 0xC180C and not 0x201723: the resolution failure is the one
        // reported.
        if (row.bad != Bad::Missing) writeTruncatedBmp(bad, row.bad == Bad::ShortHeader ? 30 : 54 + 16,
                                                       row.bad == Bad::NoResolution ? 0 : 3937);
        testenv::ScopedEnv list("KSQDSCAN_LIST", stem + "_P001.bmp|" + stem + "_P002.bmp|bad.bmp");
        EXPECT_EQ(row.result, pressPrint(kPrint1, printer, 1));
        EXPECT_EQ(2, jobOf("lastbad").pages);
        // The third scan was made but its name was replaced in the list, so nothing printed or
        // deleted it.
        EXPECT_EQ((Lines{stem + "_P003.bmp"}), scannedLeft());
        // Both sides are booleans: the file must exist after the press exactly when this row wrote
        // one.
        EXPECT_EQ(row.bad != Bad::Missing, GetFileAttributesA(bad.c_str()) != INVALID_FILE_ATTRIBUTES)
            << "the page not printed stays";
        // Leftover scans would make the next press choose another file name, and the _P001 and
        // _P002 names in the next row's list would no longer match.
        removeScannedLeft();
        DeleteFileA(bad.c_str());
    }
}

// A job the spooler cannot deliver prints nothing: the pages stay, each named in the trace.
TEST_F(PrintTest, JobThatCannotBeWrittenKeepsThePages) {
    const std::string name = addUnwritablePrinter("unwritable");
    EXPECT_EQ(0xC1804, pressPrint(kPrint1, name, 1));
    const Lines left = scannedLeft();
    EXPECT_EQ(scanto_test::kSheets, static_cast<int>(left.size()));
    const Lines trace = lastPrintLines(fctl_.traceTexts());
    EXPECT_TRUE(contains(trace, "###### QD3 FCtl ERROR ###### EndDoc failed: the job was not printed."));
    // scannedLeft() gives bare file names while the trace has full paths, hence the folder in
    // front.
    for (const std::string& page : left)
        EXPECT_TRUE(contains(trace, "###### QD3 FCtl ERROR ###### Scanned page kept \"" + scanto_test::tempFolder() + page + "\"."))
            << page;
    removeScannedLeft();
}

// The next press of the same format scans under a name of its own, not over kept pages.
TEST_F(PrintTest, KeptPagesAreNotScannedOver) {
    const std::string name = addUnwritablePrinter("unwritable-then-good");
    ASSERT_EQ(0xC1804, pressPrint(kPrint1, name, 1));
    // Taken before the second press, so that the comparison below shows the same names are still
    // there and no new ones were added.
    const Lines kept = scannedLeft();
    ASSERT_EQ(scanto_test::kSheets, static_cast<int>(kept.size()));
    const std::string good = addPrinter("after-kept");
    ASSERT_EQ(0, pressPrint(kPrint1, good, 1));
    EXPECT_EQ(scanto_test::kSheets, jobOf("after-kept").pages);
    EXPECT_EQ(kept, scannedLeft()) << "the kept pages are untouched, the new ones printed and gone";
    const std::string stem = format_ + scanto_test::dateStamp();
    EXPECT_TRUE(contains(fctl_.traceTexts(),
                         "\tQD3 FCtl\t Scan-File will be \"" + scanto_test::tempFolder() + stem + "_00000.bmp\"."));
    removeScannedLeft();
}

// Pages the module counted but did not name fail the press before any job.
TEST_F(PrintTest, CountTheModuleDoesNotNameRunsNoJob) {
    const std::string printer = addPrinter("unnamed");
    // The module still names its three scans; only the count it reports is raised to 4.
    testenv::ScopedEnv count("KSQDSCAN_COUNT", "4");
    EXPECT_EQ(0x3001A, pressPrint(kPrint1, printer, 1));
    // An output that cannot be read is the sign that no job reached the printer.
    EXPECT_FALSE(jobOf("unnamed").read);
    EXPECT_TRUE(contains(fctl_.traceTexts(), "###### QD3 FCtl ERROR ###### Scan module counted 4 images but named 3."));
    EXPECT_EQ(scanto_test::kSheets, static_cast<int>(scannedLeft().size()));
    removeScannedLeft();
}

// An empty and an unknown printer name fail alike, but the result depends on the button: 0xC2108
// for print and 0xC2209 for fax.
TEST_F(PrintTest, NoPrinterKeepsTheImages) {
    const std::string emptyName = "###### QD3 FCtl ERROR ###### Printer Driver is \"\"!";
    const std::string notFound = "###### QD3 FCtl ERROR ###### Printer Driver Not Found!";
    struct Row {
        std::int32_t button;
        const char* printer;
        std::int32_t result;
    } rows[] = {
        {kPrint3, "", 0xC2108},
        {kPrint3, "No Such Printer", 0xC2108},
        {kFaxSend, "", 0xC2209},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("printer \"") + row.printer + "\"");
        EXPECT_EQ(row.result, pressPrint(row.button, row.printer, 1));
        EXPECT_EQ(scanto_test::kSheets, static_cast<int>(scannedLeft().size()));
        // Clears this row's scans so that the next row again counts exactly kSheets files.
        removeScannedLeft();
        const Lines trace = lastPrintLines(fctl_.traceTexts());
        // An equality, not a plain expectation: the empty-name line must be present for "" and
        // absent for a name that is merely unknown. The not-found line below appears in both
        // cases.
        EXPECT_EQ(row.printer[0] == '\0', contains(trace, emptyName));
        EXPECT_TRUE(contains(trace, notFound));
        EXPECT_TRUE(contains(trace, "\tQD3 FCtl\t Start Print."));
        EXPECT_FALSE(contains(trace, "\tQD3 FCtl\t ThreadStartDoc() in")) << "no document without a printer";
    }
}

// Only the print step's wait for the document dispatches messages during a press: a message
// posted to the panel before it arrives before the press returns.
namespace {
// WM_APP and above is reserved for an application's private messages, so system messages cannot be
// mistaken for this one.
constexpr UINT kPanelMessage = WM_APP + 7;
// The panel's own window procedure, saved while a test's procedure stands in for it. Both
// replacement procedures forward to it, so it must be set before messages are dispatched.
WNDPROC g_panelProc = nullptr;
bool g_pressReturned = false;
int g_seenDuringPress = 0;
// Counts the test message only until the press has returned, then passes everything on so the
// panel keeps working as usual.
LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPanelMessage && !g_pressReturned) ++g_seenDuringPress;
    return CallWindowProcA(g_panelProc, window, message, wParam, lParam);
}
}  // namespace

TEST_F(PrintTest, PanelMessagesAreDispatchedWhileTheDocumentStarts) {
    const std::string printer = addPrinter("pump");
    // The panel window has to exist before its procedure can be replaced, so the library is
    // started first.
    start(printSettings(kPrint1, printer, 1));
    g_pressReturned = false;
    g_seenDuringPress = 0;
    g_panelProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(fctl_.window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordingProc)));
    // Posted messages wait in the queue until something dispatches them, unlike sent ones. The
    // press below is therefore what must deliver them.
    PostMessageA(fctl_.window(), kPanelMessage, 0, 0);
    PostMessageA(fctl_.window(), kPanelMessage, 0, 0);
    EXPECT_EQ(0, fctl_.dispatch(kPrint1));
    g_pressReturned = true;
    SetWindowLongPtrA(fctl_.window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_panelProc));
    // One delivery is enough to prove that the wait dispatches; the test does not fix how many of
    // the two arrive in time.
    EXPECT_GE(g_seenDuringPress, 1);
    EXPECT_EQ(scanto_test::kSheets, jobOf("pump").pages);
}

// A press that arrives while the document starts (the wait dispatches the panel's messages)
// is turned away at once and leaves the running press alone.
namespace {
// A window procedure cannot capture the fixture, so the nested press is handed over through this
// global.
std::function<std::int32_t()> g_nestedPress;
std::vector<std::int32_t> g_nestedResults;
// Runs the second press from inside the first one's wait, so the outer dispatch() has not finished
// when the result is stored.
LRESULT CALLBACK pressingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPanelMessage) g_nestedResults.push_back(g_nestedPress());
    return CallWindowProcA(g_panelProc, window, message, wParam, lParam);
}
}  // namespace

TEST_F(PrintTest, PressDuringTheDocumentStartIsTurnedAway) {
    const std::string printer = addPrinter("nested");
    // Both buttons get valid settings, so the refusal of kPrint3 cannot be put down to a missing
    // configuration.
    start(printSettings(kPrint1, printer, 1) + printSettings(kPrint3, printer, 1));
    g_nestedResults.clear();
    g_nestedPress = [this] { return fctl_.dispatch(kPrint3); };
    g_panelProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(fctl_.window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pressingProc)));
    PostMessageA(fctl_.window(), kPanelMessage, 0, 0);
    // Marks where the press begins, so calls recorded during start-up are left out of the check
    // below.
    const std::size_t callsBefore = fctl_.calls().size();
    EXPECT_EQ(0, fctl_.dispatch(kPrint1));
    SetWindowLongPtrA(fctl_.window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_panelProc));
    // One message was posted, so exactly one result is expected. An empty list would mean the
    // nested press never ran.
    EXPECT_EQ((std::vector<std::int32_t>{0x31C0F}), g_nestedResults);
    EXPECT_EQ(scanto_test::kSheets, jobOf("nested").pages) << "the running press printed all its pages";
    EXPECT_TRUE(scannedLeft().empty());
    EXPECT_TRUE(contains(fctl_.traceTexts(), "###### QD3 FCtl ERROR ###### ButtonID == 33554436 refused: another "
                                             "press is running."));
    // The data-control module was asked about the running press's button only.
    const Lines calls = fctl_.calls();
    for (std::size_t i = callsBefore; i < calls.size(); ++i) EXPECT_NE("SetFunction 0x2000004", calls[i]);
    // The library takes presses again once the first has ended.
    DeleteFileA(outputOf("nested").c_str());
    // The button refused above now succeeds with the same settings, so the refusal lasted only as
    // long as the other press.
    EXPECT_EQ(0, fctl_.dispatch(kPrint3));
}
