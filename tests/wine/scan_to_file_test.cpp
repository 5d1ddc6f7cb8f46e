// Scan to file through DispatchFuncMessage, with the virtual scanner: destination names,
// the pages read back, the scanned BMPs gone, and the failures the stand-ins can provoke.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ImageReadBack.h"
#include "ScanToFixture.h"
#include "imaging/Imaging.h"

using namespace scanto_test;
using testenv::ScopedEnv;

namespace {

constexpr std::int32_t kScanToFile = 0x1000008;

enum class Output { Bmp, Jpeg, Tiff, Tiff1Bit, Png, Pdf, None };

struct TypeRow {
    std::int32_t fileType;
    const char* extension;
    Output output;
    bool multiPage;
};

// Every row of the extension table. Types without a writer (FPX, the OCR formats) fail the
// save, which scan to file reports as its own failure.
const TypeRow kTypes[] = {
    {0, ".bmp", Output::Bmp, false},       {1, ".bmp", Output::Bmp, false},       {2, ".bmp", Output::Bmp, false},
    {3, ".jpg", Output::Jpeg, false},      {4, ".tif", Output::Tiff, false},      {5, ".tif", Output::Tiff, false},
    {6, ".tif", Output::Tiff1Bit, false},  {7, ".tif", Output::Tiff1Bit, false},  {8, ".tif", Output::Tiff, true},
    {9, ".tif", Output::Tiff, true},       {10, ".tif", Output::Tiff1Bit, true},  {11, ".tif", Output::Tiff1Bit, true},
    {12, ".png", Output::Png, false},      {13, ".fpx", Output::None, false},     {14, ".pdf", Output::Pdf, true},
    {15, ".txt", Output::None, false},     {16, ".wri", Output::None, false},     {17, ".rtf", Output::None, false},
    {18, ".htm", Output::None, false},     {19, ".xls", Output::None, false},     {20, ".xls", Output::None, false},
    {21, ".bmp", Output::Bmp, false},      {22, ".lwp", Output::None, false},     {23, ".wk1", Output::None, false},
    {24, ".wpd", Output::None, false},
};

class ScanToFileTest : public ScanToTest {
protected:
    std::int32_t press(const Button& b) { return ScanToTest::press(kScanToFile, b); }
    // The destination names the button's settings call for.
    std::vector<std::string> expectedNames(const TypeRow& row, bool saveAs) const {
        const int files = row.multiPage ? 1 : kSheets;
        std::vector<std::string> names;
        for (int i = 0; i < files; ++i) {
            // Save-as names take a counter whenever more than one page was scanned.
            if (saveAs)
                names.push_back(format_ + (kSheets == 1 ? "" : counted(i)) + row.extension);
            else
                names.push_back(format_ + dateStamp() + counted(i) + row.extension);
        }
        return names;
    }
};

void expectPage(const std::string& path, Output output, int page) {
    SCOPED_TRACE(path + " page " + std::to_string(page));
    readback::Image image;
    std::string error;
    switch (output) {
        case Output::Bmp: {
            imaging::Bitmap bitmap;
            ASSERT_EQ(imaging::Success, imaging::L_LoadBitmap(path.c_str(), bitmap));
            EXPECT_EQ(kWidth, bitmap.width);
            EXPECT_EQ(kHeight, bitmap.height);
            EXPECT_EQ(24, bitmap.bitsPerPixel);
            return;
        }
        case Output::Jpeg: ASSERT_TRUE(readback::readJpeg(path, image, error)) << error; break;
        case Output::Png: ASSERT_TRUE(readback::readPng(path, image, error)) << error; break;
        case Output::Tiff:
        case Output::Tiff1Bit:
            ASSERT_TRUE(readback::readTiff(path, page - 1, image, error)) << error;
            EXPECT_EQ(output == Output::Tiff1Bit ? 1 : 8, image.bitsPerSample);
            break;
        default: FAIL() << "no reader";
    }
    EXPECT_EQ(kWidth, image.width);
    EXPECT_EQ(kHeight, image.height);
    EXPECT_EQ(50, static_cast<int>(image.xResolution + 0.5));
}

}  // namespace

TEST_F(ScanToFileTest, EveryFileTypeInBothNamingModes) {
    for (const bool saveAs : {false, true}) {
        for (const TypeRow& row : kTypes) {
            SCOPED_TRACE(testing::Message() << "FileType " << row.fileType << (saveAs ? ", save as" : ", dated"));
            const std::string folder = out_ + "\\t" + std::to_string(row.fileType) + (saveAs ? "s" : "d");
            const std::int32_t result = press({row.fileType, saveAs, folder});
            if (row.output == Output::None) {
                // The first page fails and leaves no file; every scanned page stays.
                EXPECT_EQ(0x30302, result);
                EXPECT_EQ(kSheets, static_cast<int>(scannedLeft().size()));
                EXPECT_TRUE(filesIn(folder, "*").empty());
                removeScannedLeft();
                continue;
            }
            EXPECT_TRUE(scannedLeft().empty()) << "scanned BMPs left in the temporary folder";
            EXPECT_EQ(0, result);
            const std::vector<std::string> names = expectedNames(row, saveAs);
            EXPECT_EQ(names, filesIn(folder, "*"));
            if (row.output == Output::Pdf) continue;  // read by check-scan-to-file-output.sh
            for (std::size_t i = 0; i < names.size(); ++i) {
                const std::string path = folder + "\\" + names[i];
                if (row.multiPage) {
                    EXPECT_EQ(kSheets, readback::tiffPageCount(path));
                    for (int page = 1; page <= kSheets; ++page) expectPage(path, row.output, page);
                } else {
                    expectPage(path, row.output, 1);
                }
            }
        }
    }
}

// The outputs the Linux tools read, in the folder the check script reads: the PDF, the
// multi-page TIFFs, and each single-page kind with the BMP its lossless ones are compared to.
TEST_F(ScanToFileTest, OutputsForTheLinuxTools) {
    const std::string folder = windowsPath(SCAN_TO_FILE_OUT_DIR);
    for (const std::string name : {"pdf", "tiff", "single"}) {
        const std::string sub = folder + "\\" + name;
        for (const std::string& f : filesIn(sub, "*")) DeleteFileA((sub + "\\" + f).c_str());
    }
    const std::pair<std::int32_t, std::string> rows[] = {{14, "pdf"},   {8, "tiff"},   {11, "tiff"},
                                                         {0, "single"}, {3, "single"}, {4, "single"},
                                                         {5, "single"}, {6, "single"}, {12, "single"}};
    for (const auto& [fileType, sub] : rows) {
        SCOPED_TRACE(fileType);
        EXPECT_EQ(0, press(Button(fileType, true, folder + "\\" + sub).named("type" + std::to_string(fileType))));
    }
    EXPECT_EQ((std::vector<std::string>{"type14_00000.pdf"}), filesIn(folder + "\\pdf", "*"));
    EXPECT_TRUE(filesIn(windowsPath(tempFolder()), "type14*.jpg").empty()) << "intermediate JPEGs left";
}

TEST_F(ScanToFileTest, GreyPagesToJpegAreColour) {
    const std::string folder = out_ + "\\grey";
    ASSERT_EQ(0, press(Button(3, true, folder).colour(2)));
    readback::Image image;
    std::string error;
    ASSERT_TRUE(readback::readJpeg(folder + "\\" + format_ + counted(0) + ".jpg", image, error)) << error;
    EXPECT_EQ(3, image.channels);
}

TEST_F(ScanToFileTest, SaveAsReplacesAnEarlierFile) {
    const std::string folder = out_ + "\\again";
    ASSERT_EQ(0, press({14, true, folder}));
    ASSERT_EQ(0, press({14, true, folder}));
    EXPECT_EQ((std::vector<std::string>{format_ + counted(0) + ".pdf"}), filesIn(folder, "*"));
}

TEST_F(ScanToFileTest, DatedNamesCountOnPastTakenOnes) {
    const std::string folder = out_ + "\\dated";
    ASSERT_EQ(0, press({3, false, folder}));
    ASSERT_EQ(0, press({3, false, folder}));
    std::vector<std::string> expected;
    for (int i = 0; i < 2 * kSheets; ++i) expected.push_back(format_ + dateStamp() + counted(i) + ".jpg");
    EXPECT_EQ(expected, filesIn(folder, "*"));
}

TEST_F(ScanToFileTest, DestinationThatIsAFileStopsBeforeScanning) {
    const std::string file = out_ + "\\plain";
    testenv::writeFile(file, "x");
    EXPECT_EQ(0x400F05, press({3, false, file}));
    const std::vector<std::string> calls = scannerCalls();
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(),
                             [](const std::string& l) { return l.rfind("QDInitialize", 0) == 0; }));
}

TEST_F(ScanToFileTest, MissingFolderIsCreatedWithItsParents) {
    const std::string folder = out_ + "\\new\\deeper";
    EXPECT_EQ(0, press({12, false, folder}));
    EXPECT_EQ(kSheets, static_cast<int>(filesIn(folder, "*.png").size()));
}

// The host window is brought to the top after the scan; removing the folder then stands for
// a folder deleted while the scanner ran.
namespace {
std::string g_folderToRemove;
WNDPROC g_hostProc = nullptr;
LRESULT CALLBACK removingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_WINDOWPOSCHANGING && !g_folderToRemove.empty()) {
        RemoveDirectoryA(g_folderToRemove.c_str());
        g_folderToRemove.clear();
    }
    return CallWindowProcA(g_hostProc, window, message, wParam, lParam);
}
}  // namespace

TEST_F(ScanToFileTest, FolderDeletedDuringTheScanIsCreatedAgain) {
    const std::string folder = out_ + "\\vanishing";
    g_folderToRemove = folder;
    g_hostProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(fctl_.window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(removingProc)));
    EXPECT_EQ(0, press({3, false, folder}));
    SetWindowLongPtrA(fctl_.window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_hostProc));
    EXPECT_TRUE(g_folderToRemove.empty()) << "the window was not brought to the top";
    EXPECT_EQ(kSheets, static_cast<int>(filesIn(folder, "*.jpg").size()));
    const std::vector<std::string> trace = fctl_.traceTexts();
    const std::string missing = "\tQD3 FCtl\t Appointed Folder \"" + folder + "\" is not existence.";
    EXPECT_EQ(2, std::count(trace.begin(), trace.end(), missing)) << "both folder checks found it missing";
}

struct FailureRow {
    const char* what;
    const char* scannerFail;
    const char* status;
    const char* count;
    const char* pdfFail;
    std::int32_t fileType;
    std::int32_t expected;
    bool scannedKept;  // the run ended before the conversion, or the conversion failed
};

TEST_F(ScanToFileTest, FailuresOfScannerAndWriter) {
    const FailureRow rows[] = {
        {"no image", "noimage", nullptr, nullptr, nullptr, 3, 0x30018, false},
        {"device refused with status", "open", "0x5A5A", nullptr, nullptr, 3, 0x5A5A, false},
        {"scan failed with status", "scan", "0x1234", nullptr, nullptr, 3, 0x1234, false},
        {"a count of 0 ends quietly", nullptr, nullptr, "0", nullptr, 3, 0, true},
        {"PDF open refused", nullptr, nullptr, nullptr, "open", 14, 0x3171F, true},
        {"PDF page 2 refused", nullptr, nullptr, nullptr, "write:2", 14, 0x30320, true},
        {"PDF close refused", nullptr, nullptr, nullptr, "close", 14, 0x30302, true},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedEnv fail("KSQDSCAN_FAIL", optionalText(row.scannerFail));
        ScopedEnv status("KSQDSCAN_STATUS", optionalText(row.status));
        ScopedEnv count("KSQDSCAN_COUNT", optionalText(row.count));
        ScopedEnv pdf("KSIMGPDF_FAIL", optionalText(row.pdfFail));
        EXPECT_EQ(row.expected, press({row.fileType, true, out_ + "\\failures"}));
        EXPECT_EQ(row.scannedKept, !scannedLeft().empty());
        removeScannedLeft();
        EXPECT_TRUE(filesIn(windowsPath(tempFolder()), format_ + "*.jpg").empty()) << "intermediate JPEGs left";
    }
}

TEST_F(ScanToFileTest, ScanModuleFollowsTheWiaSetting) {
    const std::pair<int, std::string> rows[] = {{0, "QDInitialize TWAIN "}, {1, "QDInitialize WIA "}};
    for (const auto& [enableWia, first] : rows) {
        SCOPED_TRACE(first);
        DeleteFileA(fctl_.dir().file("calls-scanner.log").c_str());
        Button b{3, false, out_ + "\\wia" + std::to_string(enableWia)};
        b.enableWia = enableWia;
        EXPECT_EQ(0, press(b));
        const std::vector<std::string> calls = scannerCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(0u, calls.front().rfind(first, 0)) << calls.front();
    }
}

// Without the module the setting picks, the press ends before any scan and leaves nothing.
TEST_F(ScanToFileTest, MissingScanModuleEndsBeforeScanning) {
    const std::pair<int, const char*> rows[] = {{0, "ksqdtwn.dll"}, {1, "ksqdwia.dll"}};
    for (const auto& [enableWia, module] : rows) {
        SCOPED_TRACE(module);
        ASSERT_TRUE(DeleteFileA(fctl_.dir().file(module).c_str()));
        const std::string folder = out_ + "\\nomodule" + std::to_string(enableWia);
        Button b{3, false, folder};
        b.enableWia = enableWia;
        EXPECT_EQ(0x32305, press(b));
        EXPECT_TRUE(scannerCalls().empty());
        EXPECT_TRUE(scannedLeft().empty());
        EXPECT_TRUE(filesIn(folder, "*").empty());
        const std::vector<std::string> trace = fctl_.traceTexts();
        EXPECT_NE(trace.end(),
                  std::find(trace.begin(), trace.end(), "###### QD3 FCtl ERROR ###### Scan-Library is not loaded."));
    }
}

// In UI mode the pages are described by what the module's own dialog chose.
TEST_F(ScanToFileTest, UiModeTakesThePageTheModuleReports) {
    ScopedEnv ui("KSQDSCAN_UI", "xres=100,yres=50,width=3544,length=2363");
    const std::string folder = out_ + "\\ui";
    Button b{12, true, folder};
    b.uiMode = 1;
    ASSERT_EQ(0, press(b));
    const std::vector<std::string> trace = fctl_.traceTexts();
    for (const std::string line : {"Width=354", "Height=118", "Resolution=100"})
        EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), "\tQD3 FCtl\t Scan-File Information. " + line))
            << line;
    readback::Image image;
    std::string error;
    ASSERT_TRUE(readback::readPng(folder + "\\" + format_ + counted(0) + ".png", image, error)) << error;
    EXPECT_EQ(354, image.width);
    EXPECT_EQ(118, image.height);
}

// The PC-Fax send button scans on its own driver; the print step behind it is not there yet.
TEST_F(ScanToFileTest, FaxSendScansThenReachesThePrintStep) {
    // No fax driver is set for the button.
    EXPECT_EQ(0xC2209, ScanToTest::press(0x4000001, {3, false, ""}));
    EXPECT_EQ(kSheets, static_cast<int>(scannedLeft().size())) << "nothing printed, nothing deleted";
    const std::vector<std::string> trace = fctl_.traceTexts();
    EXPECT_NE(trace.end(),
              std::find(trace.begin(), trace.end(), "\tQD3 FCtl\t Start ScanToPrint-ImagePrintOut Process"));
}

// Drive R: is mapped to a folder that refuses writes (tools/setup-prefix.sh). As with a type
// that has no writer, the first page fails and every scanned page stays.
TEST_F(ScanToFileTest, ReadOnlyDestinationFailsTheFirstSave) {
    EXPECT_EQ(0x30302, press({3, false, "R:\\"}));
    const std::vector<std::string> trace = fctl_.traceTexts();
    EXPECT_NE(trace.end(),
              std::find(trace.begin(), trace.end(), "###### QD3 FCtl ERROR ###### QD can't executes L_SaveFile."));
    EXPECT_EQ(kSheets, static_cast<int>(scannedLeft().size()));
    removeScannedLeft();
    EXPECT_TRUE(filesIn("R:", format_ + "*").empty());
}

// A scan module that names its pages out of the temporary folder: each such name is refused
// as a failed page, and the file it leads to is neither read nor deleted.
TEST_F(ScanToFileTest, NamesLeadingOutOfTheTemporaryFolderAreRefused) {
    const std::string victim = fctl_.dir().file("victim.bmp");  // the temporary folder's parent
    const char* entries[] = {"C:\\scans\\x\\../victim.bmp", "../victim.bmp", "C:\\scans\\..", "C:victim.bmp",
                             "//localhost/c$/victim.bmp"};
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        testenv::writeFile(victim, "not a page");
        ScopedEnv list("KSQDSCAN_LIST", entry);
        ScopedEnv count("KSQDSCAN_COUNT", "1");
        EXPECT_EQ(0x30302, press({3, false, out_ + "\\refused"}));
        EXPECT_EQ("not a page", testenv::readFile(victim));
        const std::vector<std::string> trace = fctl_.traceTexts();
        EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(),
                                         std::string("###### QD3 FCtl ERROR ###### Scan-File Name \"") + entry +
                                             "\" leads out of the temporary folder: page refused."));
        EXPECT_TRUE(filesIn(out_ + "\\refused", "*").empty());
        removeScannedLeft();
    }
}

// The scanned pages' paths in the temporary folder must stay within MAX_PATH, or the system
// writes pages it cannot delete: a name that leaves them no room is refused before the scan.
TEST_F(ScanToFileTest, TemporaryPathsPastMaxPathAreRefusedBeforeTheScan) {
    const std::size_t temp = tempFolder().size();
    struct Row {
        const char* what;
        std::size_t nameLength;  // the name format's, the scan file adding ".bmp"
        std::int32_t expected;
    } rows[] = {
        {"the longest page path at 259 characters", MAX_PATH - 1 - 6 - 4 - temp, 0},
        {"one character more", MAX_PATH - 6 - 4 - temp, 0x30316},
    };
    // A destination as short as the temporary folder, so that its paths stay within MAX_PATH.
    const std::string destination = fctl_.dir().file("o");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string format = format_ + std::string(row.nameLength - format_.size(), 'n');
        DeleteFileA(fctl_.dir().file("calls-scanner.log").c_str());
        EXPECT_EQ(row.expected, press(Button{3, true, destination}.named(format)));
        const std::vector<std::string> calls = scannerCalls();
        const bool scanned = std::any_of(calls.begin(), calls.end(),
                                         [](const std::string& call) { return call.rfind("QDScanExecuteToFile", 0) == 0; });
        EXPECT_EQ(row.expected == 0, scanned);
        EXPECT_TRUE(scannedLeft().empty());
        EXPECT_EQ(row.expected == 0 ? kSheets : 0, static_cast<int>(filesIn(destination, "*").size()));
        removeScannedLeft();
        for (const std::string& name : filesIn(destination, "*")) DeleteFileA((destination + "\\" + name).c_str());
    }
}

// A destination folder too long to create fails with the folder code and leaves none of the
// parents it had created.
TEST_F(ScanToFileTest, FolderTooLongToCreateLeavesNoPartOfIt) {
    const std::string deep = out_ + "\\deep";
    EXPECT_EQ(0x30315, press({3, false, deep + "\\more\\" + std::string(250, 'd')}));
    EXPECT_FALSE(FileCtrl::PathExists(deep.c_str()));
    EXPECT_TRUE(scannedLeft().empty());
}

// A scanned page that is converted but cannot be deleted is named in the trace.
TEST_F(ScanToFileTest, AScannedPageThatCannotBeDeletedIsTraced) {
    const std::string page = tempFolder() + format_ + "_locked.bmp";
    imaging::Bitmap bitmap;
    ASSERT_EQ(imaging::Success, imaging::allocateBitmap(bitmap, kWidth, kHeight, 24));
    ASSERT_EQ(imaging::Success, imaging::L_SaveFile(page.c_str(), bitmap, imaging::FormatBmp, 0, 0, 0, {}));
    ASSERT_TRUE(SetFileAttributesA(page.c_str(), FILE_ATTRIBUTE_READONLY));
    ScopedEnv list("KSQDSCAN_LIST", "C:\\scans\\" + format_ + "_locked.bmp");
    ScopedEnv count("KSQDSCAN_COUNT", "1");
    EXPECT_EQ(0, press({3, false, out_ + "\\locked"}));
    const std::vector<std::string> trace = fctl_.traceTexts();
    EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(),
                                     "###### QD3 FCtl ERROR ###### Delete File \"" + page + "\" Failed (error 5)."));
    SetFileAttributesA(page.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(page.c_str());
    removeScannedLeft();
}

// A page that fails at the first, a middle or the last page (its name refused, the scanner's
// own file for it left unnamed): single-page outputs made before it stay, the broken or
// unfinished output goes, and no scanned page is lost. check-scan-to-file-output.sh reads
// every file left in scan-to-file-out/failures with the Linux tools.
TEST_F(ScanToFileTest, AFailedPageLeavesNoBrokenFileAndLosesNoScannedPage) {
    const std::string folder = windowsPath(SCAN_TO_FILE_OUT_DIR) + "\\failures";
    for (const std::string& f : filesIn(folder, "*")) DeleteFileA((folder + "\\" + f).c_str());
    const std::int32_t types[] = {0, 3, 4, 12, 8, 11, 14};
    for (const std::int32_t type : types) {
        const bool multiPage = type == 8 || type == 11 || type == 14;
        for (int failing = 1; failing <= kSheets; ++failing) {
            SCOPED_TRACE(testing::Message() << "FileType " << type << ", page " << failing << " fails");
            const std::string format = "fail" + std::to_string(type) + "p" + std::to_string(failing) + "_";
            std::string list;
            for (int page = 1; page <= kSheets; ++page)
                list += (page > 1 ? "|" : "") +
                        (page == failing ? std::string("../refused.bmp") : "C:\\s\\" + format + "_P00" + std::to_string(page) + ".bmp");
            ScopedEnv names("KSQDSCAN_LIST", list);
            EXPECT_EQ(0x30302, press(Button(type, true, folder).named(format)));
            const int outputsLeft = multiPage ? 0 : failing - 1;
            EXPECT_EQ(outputsLeft, static_cast<int>(filesIn(folder, format + "*").size()));
            EXPECT_EQ(multiPage ? kSheets : kSheets - outputsLeft,
                      static_cast<int>(filesIn(windowsPath(tempFolder()), format + "_P*.bmp").size()));
            for (const std::string& name : filesIn(windowsPath(tempFolder()), format + "_P*.bmp"))
                DeleteFileA((tempFolder() + name).c_str());
        }
    }
}

// Counted names are reserved as empty files before the pages are written: those whose page
// never came leave nothing behind, here or among the intermediate JPEGs.
TEST_F(ScanToFileTest, ReservedNamesOfPagesNotWrittenAreRemoved) {
    struct Row {
        const char* what;
        std::int32_t fileType;
        int failingPage;  // 0: every page reads
        const char* pdfFail;
        std::int32_t expected;
        int filesLeft;
    };
    const Row rows[] = {
        {"JPEG page 2 fails", 3, 2, nullptr, 0x30302, 1},
        {"PNG page 1 fails", 12, 1, nullptr, 0x30302, 0},
        {"multi-page TIFF page 2 fails", 8, 2, nullptr, 0x30302, 0},
        {"PDF open refused", 14, 0, "open", 0x3171F, 0},
        {"PDF page 2 refused", 14, 0, "write:2", 0x30320, 0},
        {"multi-page TIFF written", 8, 0, nullptr, 0, 1},
    };
    const std::string folder = out_ + "\\reserved";
    for (const std::string& f : filesIn(folder, "*")) DeleteFileA((folder + "\\" + f).c_str());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string format = "rs" + std::to_string(&row - rows) + "_";
        std::string list;
        for (int page = 1; page <= kSheets; ++page)
            list += (page > 1 ? "|" : "") + (page == row.failingPage ? std::string("../refused.bmp")
                                                                      : "C:\\s\\" + format + dateStamp() + "_P00" + std::to_string(page) + ".bmp");
        ScopedEnv names("KSQDSCAN_LIST", list);
        ScopedEnv pdf("KSIMGPDF_FAIL", optionalText(row.pdfFail));
        EXPECT_EQ(row.expected, press(Button(row.fileType, false, folder).named(format)));
        const std::vector<std::string> left = filesIn(folder, format + "*");
        EXPECT_EQ(row.filesLeft, static_cast<int>(left.size()));
        for (const std::string& name : left) {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            ASSERT_TRUE(GetFileAttributesExA((folder + "\\" + name).c_str(), GetFileExInfoStandard, &data));
            EXPECT_NE(0u, data.nFileSizeLow) << name << " is an empty reservation";
        }
        EXPECT_TRUE(filesIn(windowsPath(tempFolder()), format + "*.jpg").empty()) << "intermediate JPEGs left";
        for (const std::string& name : filesIn(windowsPath(tempFolder()), format + "*.bmp"))
            DeleteFileA((tempFolder() + name).c_str());
        removeScannedLeft();
    }
}
