// Failures that no press reaches with the stand-ins, asserted on the classes themselves: the
// OmniPage adapter's initialisation and its unbound entry points, a target type with no
// step, the printer exchange without printers, a bitmap header that cannot be read, a Print
// Setup that is cancelled, and every allocation the failure rows name, made to fail through
// this program's own operator new.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FailingAllocation.h"
#include "PrintSetupDriver.h"
#include "ScanIFFixture.h"
#include "ScannerPages.h"
#include "scan/ScanFileInfo.h"
#include "TestEnv.h"
#include "card/Cardloft.h"
#include "card/CopyLists.h"
#include "core/FunctionMain.h"
#include "model/FileTypeTable.h"
#include "ocr/COCRPaperPort.h"
#include "print/PrintSettings.h"
#include "print/PrinterCtrl.h"
#include "scan/ScanIF.h"
#include "scan/ScanTo.h"
#include "support/TraceLog.h"
#include "FilePrinters.h"

using testalloc::FailingAllocation;
using testenv::ScopedEnv;
using Lines = std::vector<std::string>;

namespace {

std::string bin(const std::string& name) { return testenv::joinPath(testenv::binDir(), name); }
// GetTempPathA returns the length without the terminator, and the path ends in a backslash, so
// callers append a file name directly. A failed call returns 0 and gives an empty string.
std::string tempFolder() {
    char path[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof path, path);
    return std::string(path, n);
}

class ClassFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Adds the program's library folder to the DLL search, so that a module given by bare
        // name, such as ksqdtwn.dll, can be found there.
        SetDllDirectoryA(testenv::binDir().c_str());
        DebugCallOpen("QYDSK");
    }
    // Closing is repeated until the debug library has left the process, since one close need not
    // be the last. The null directory afterwards restores the default DLL search order.
    void TearDown() override {
        while (GetModuleHandleA("KsDbgOut.dll")) DebugCallClose();
        SetDllDirectoryA(nullptr);
    }
    // The log is read afresh on each call, so a check sees what was written up to that moment and
    // nothing from before the last clearTrace.
    Lines texts() const { return testenv::traceTexts(testenv::readTrace(dir_.file("trace.log"))); }
    bool traced(const std::string& line) const {
        const Lines all = texts();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    // For lines whose tail varies: rfind with position 0 can match at the start of the line and
    // nowhere else.
    bool tracedStart(const std::string& head) const {
        const Lines all = texts();
        return std::any_of(all.begin(), all.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
    }
    void clearTrace() const { testenv::writeFile(dir_.file("trace.log"), ""); }

    // Has to stay the first member: the log paths below are built from it during construction.
    // Destruction runs in reverse, so the environment entries go before the folder.
    testenv::ScratchDir dir_;
    ScopedEnv trace_{"KSDBGOUT_LOG", dir_.file("trace.log")};
    ScopedEnv omniPageLog_{"OMNIPAGE_CALLLOG", dir_.file("omnipage.log")};
    ScopedEnv omniPageFail_{"OMNIPAGE_FAIL", std::nullopt};
    ScopedEnv formats_{"OMNIPAGE_FORMATS", std::nullopt};
    ScopedEnv scannerLog_{"KSQDSCAN_CALLLOG", dir_.file("scanner.log")};
    // Two sheets per scan is the page count that TargetTypeWithNoStep expects to find in the temp
    // folder.
    ScopedEnv sheets_{"KSQDSCAN_SHEETS", "2"};
};

}  // namespace

TEST_F(ClassFailureTest, OmniPageInitialisation) {
    // Neither the code nor the line identifies a failure alone. A missing entry and an unavailable
    // engine share the "Functions failed" line but differ in code, while an unavailable and an
    // uninitialised engine share 0x3112E but differ in line. Each row therefore checks both.
    const struct {
        const char* what;
        std::string path;
        const char* fail;
        ResultCode result;
        std::string line;
    } rows[] = {
        {"no such library", bin("no-omnipage.dll"), nullptr, 0x32305,
         "###### QD3 FCtl ERROR ###### LoadLibrary failed.\"" + bin("no-omnipage.dll") + "\""},
        {"a required entry missing", bin("omnipage-no-OCRSetFlags\\fctl_omnipage.dll"), nullptr, 0x32306,
         "###### QD3 FCtl ERROR ###### LoadLibrary Functions failed."},
        {"not available", bin("fctl_omnipage.dll"), "available", 0x3112E,
         "###### QD3 FCtl ERROR ###### LoadLibrary Functions failed."},
        {"not initialised", bin("fctl_omnipage.dll"), "initialize", 0x3112E,
         "###### QD3 FCtl ERROR ###### OmniPage Initializing failed."},
        {"ready", bin("fctl_omnipage.dll"), nullptr, 0, "\tQD3 FCtl\t OmniPage is Available."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        clearTrace();
        // Covers the fixture's own OMNIPAGE_FAIL entry for one row and goes out of scope before
        // the next. It has to be set before Initialize runs.
        ScopedEnv fail("OMNIPAGE_FAIL", row.fail ? std::optional<std::string>(row.fail) : std::nullopt);
        COCRPaperPort adapter;
        EXPECT_EQ(row.result, adapter.Initialize(row.path.c_str(), nullptr, 1));
        EXPECT_TRUE(traced(row.line));
        // Checked after the failed rows too: Uninitialize has to answer 0 whether or not
        // Initialize got as far as a loaded library.
        EXPECT_EQ(0, adapter.Uninitialize());
    }
}

// The job's two entry points unbound: the format list (no adapter loaded at all) and the
// job itself (a library without it, whose other entry points stay bound).
TEST_F(ClassFailureTest, OmniPageEntryPointsNotBound) {
    const std::string image = dir_.file("page.bmp");
    testenv::writeFile(image, "");
    std::vector<char> images(image.begin(), image.end());
    // Copying the characters leaves out the string's terminator, so two zeros are added: one ends
    // the path and the other ends the list. The destination list below is built the same way.
    images.resize(images.size() + 2, '\0');
    const std::string document = dir_.file("page.txt");
    std::vector<char> destinations(document.begin(), document.end());
    destinations.resize(destinations.size() + 2, '\0');
    TargetInfo target{};
    target.FileType = 15;

    // This adapter never saw Initialize, so Execute stops at the first entry point it needs, the
    // format list.
    COCRPaperPort unloaded;
    EXPECT_EQ(0x31109, unloaded.Execute(nullptr, images.data(), destinations.data(), target));
    EXPECT_TRUE(traced("###### QD3 FCtl ERROR ###### m_fpListFormats = NULL."));

    // The line just found must go, because the second half asserts that the same line is absent.
    clearTrace();
    COCRPaperPort withoutJob;
    EXPECT_EQ(0x32306, withoutJob.Initialize(bin("omnipage-no-OCRProcessImagesEx\\fctl_omnipage.dll").c_str(),
                                             nullptr, 1));
    // Although Initialize reported 0x32306, the entry points it did find remain usable. Execute
    // therefore gets through the format list and stops at the job, with the same 0x31109 as above.
    // The trace checks below tell the two cases apart.
    EXPECT_EQ(0x31109, withoutJob.Execute(nullptr, images.data(), destinations.data(), target));
    EXPECT_TRUE(tracedStart("\tQD3 FCtl\t m_fpListFormats Return = OCR_SUCCESS."));
    EXPECT_FALSE(traced("###### QD3 FCtl ERROR ###### m_fpListFormats = NULL."));
    // An unbound job must not be reported as a job that ran and failed.
    EXPECT_FALSE(traced("###### QD3 FCtl ERROR ###### m_fpProcessImagesEx Failed"));
    withoutJob.Uninitialize();
}

namespace {

// A zeroed target with the fields the steps need, set up for file type 3 and ".jpg". Tests that
// need another type, extension or final folder overwrite those fields afterwards.
TargetInfo targetOfType(std::int32_t type, const std::string& format) {
    TargetInfo target{};
    target.TargetType = type;
    target.FileType = 3;
    std::snprintf(target.Extern, sizeof target.Extern, ".jpg");
    std::snprintf(target.FileNameFormat, sizeof target.FileNameFormat, "%s", format.c_str());
    target.SaveAs = 1;
    return target;
}

// Joins folder and pattern as they are, so the folder must end in a backslash. It returns bare
// names without the folder. They are sorted because FindFirstFileA promises no order, and both no
// match and a missing folder give an empty list.
std::vector<std::string> pagesIn(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + pattern).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.push_back(entry.cFileName);
    while (FindNextFileA(find, &entry));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// After a good scan, a type no step owns ends the run; the pages stay where they were scanned.
TEST_F(ClassFailureTest, TargetTypeWithNoStep) {
    // The temp folder is shared with other programs, so the process id goes into the name. Process
    // 1234 would look for "rowtype1234_P*.bmp".
    const std::string format = "rowtype" + std::to_string(GetCurrentProcessId());
    for (std::int32_t type : {10, -1, 0x7FFFFFFF}) {
        SCOPED_TRACE(type);
        ScanTo scanTo;
        ScanDriver driver{};
        std::snprintf(driver.Name, sizeof driver.Name, "QD3 Scanner");
        EXPECT_EQ(0x31C0E, scanTo.StartScanTo(nullptr, scanif_test::colourParam(), AppVersion{}, targetOfType(type, format), driver));
        const auto pages = pagesIn(tempFolder(), format + "_P*.bmp");
        // The scan has to have completed before the type is rejected, otherwise there would be no
        // pages here. They are deleted in each round so that the next type counts its own two.
        EXPECT_EQ(2u, pages.size());
        for (const std::string& page : pages) DeleteFileA((tempFolder() + page).c_str());
    }
}

// Start-up's printer exchange on a prefix without printers: the code, not only its line.
TEST_F(ClassFailureTest, NoPrinterAtStartUp) {
    DWORD needed = 0, returned = 0;
    // With no buffer the call just reports the bytes it would need. Zero bytes means there is no
    // printer to describe, which is the condition this test depends on.
    EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &needed, &returned);
    ASSERT_EQ(0u, needed) << "the prefix has a printer";
    FunctionMain controller;
    EXPECT_EQ(0xC2108, controller.SetInstalledPrinterDrivers());
    EXPECT_TRUE(traced("\tQD3 FCtl\t PrinterDriver NotFound"));
}

TEST_F(ClassFailureTest, BitmapHeaderThatCannotBeRead) {
    // A bitmap file starts with a 14-byte file header and a 40-byte info header, 54 bytes
    // together. At 30 bytes the info header is 16 bytes long, and at 10 even the file header is
    // incomplete. The write-only handle covers a read that fails although the file is long enough.
    const std::string path = dir_.file("header.bmp");
    const struct {
        const char* what;
        std::size_t bytes;
        DWORD access;
        ResultCode result;
    } rows[] = {
        {"opened without reading", 54, GENERIC_WRITE, 0xC1715},
        {"cut inside the header", 30, GENERIC_READ, 0xC1715},
        {"cut before the header", 10, GENERIC_READ, 0xC1715},
        {"whole header", 54, GENERIC_READ, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The filler byte makes no meaningful header, yet the 54-byte row expects 0: the function
        // reports whether the header could be read, not whether its values make sense.
        testenv::writeFile(path, std::string(row.bytes, '\x28'));
        HANDLE file = CreateFileA(path.c_str(), row.access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        BITMAPINFOHEADER header{};
        EXPECT_EQ(row.result, PrinterCtrl::ReadBitmapInfoHeader(file, header));
        // The file is opened without sharing, so it must be closed before the next row can write
        // it again.
        CloseHandle(file);
    }
}

// PrintDlgA answering anything but OK: the user's Cancel, and the dialog that fails because
// no printer is installed (the system's notice of it cancelled).
TEST_F(ClassFailureTest, PrintSetupThatIsNotConfirmed) {
    DWORD needed = 0, returned = 0;
    EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &needed, &returned);
    ASSERT_EQ(0u, needed) << "the prefix has a printer";
    const std::string driver = "QD3 Rows PostScript " + std::to_string(GetCurrentProcessId());
    ASSERT_EQ("", file_printer::addPostScriptDriver(driver));
    const std::string name = "Rows Setup " + std::to_string(GetCurrentProcessId());
    // The printer list belongs to one round, and the second round depends on the first one's
    // printer being gone. Both rounds have to end in 0xC000F with the caller's printer name
    // untouched.
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "cancelled" : "no printer");
        file_printer::FilePrinters printers;
        if (installed) {
            ASSERT_TRUE(printers.add(name, driver, testenv::joinPath(dir_.path(), "setup.ps")));
        }
        PrinterCtrl printer;
        char printerName[kNameLen] = {};
        std::snprintf(printerName, sizeof printerName, "%s", name.c_str());
        ResultCode result = 0;
        {
            // The driver has to exist before the call, because ShowPrintSetup returns once the
            // dialog or the notice has been answered. The block ends its work before the results
            // are checked.
            testprint::PrintSetupDriver user(testprint::SetupAnswer{false, "", false});
            result = printer.ShowPrintSetup(nullptr, printerName, "", false, DevModeRecord{});
            // Either window counts. Without this check, a call that returned the code without
            // showing anything would pass.
            EXPECT_TRUE(user.seen().shown || user.seen().noPrinterNotice);
        }
        EXPECT_EQ(0xC000F, result);
        EXPECT_EQ(name, printerName) << "the name stays";
    }
    // Comes after the loop because Windows refuses to delete a driver that a printer still uses.
    file_printer::deletePrinterDriver(driver);
}

// Each allocation a failure row names, made to fail alone: the dry run finds its number by
// its size, the second run fails it.
class AllocationFailureTest : public ClassFailureTest {
protected:
    // The allocations a call makes, counted in a run that fails none.
    template <class Call>
    static std::vector<std::size_t> allocationsOf(Call call) {
        // Number 0 matches no allocation, as the numbering starts at 1. The sizes come back in
        // order, so sizes[0] belongs to allocation 1.
        FailingAllocation counting(0);
        call();
        return counting.sizes();
    }
    // The call's result with its allocation `number` failing.
    template <class Call>
    ResultCode failingNumber(int number, Call call) {
        // An EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value. With number 0 the call still runs, nothing fails, and the failed() check below
        // reports it as well.
        EXPECT_NE(0, number) << "no such allocation";
        // Done before the failing allocator exists, so the helper's own allocations are not
        // counted and the trace holds the failing run alone.
        clearTrace();
        FailingAllocation failing(number);
        const ResultCode result = call();
        // Guards against a second run that makes fewer allocations than the dry run and so never
        // reaches the chosen one.
        EXPECT_TRUE(failing.failed());
        return result;
    }
    // The same with the occurrence-th allocation of `size` bytes failing (and `after` more).
    template <class Call>
    ResultCode failingAllocationOf(std::size_t size, Call call, int occurrence = 1, int after = 0) {
        // The dry run performs the call for real, with its side effects. A call passed here must
        // therefore be repeatable and make the same allocations in the same order both times.
        const int number = testalloc::numberOf(allocationsOf(call), size, occurrence);
        // A size that was not found has to stay 0. Adding `after` to it would quietly fail
        // allocation 1, which has nothing to do with the case.
        return failingNumber(number ? number + after : 0, call);
    }
};

TEST_F(AllocationFailureTest, OmniPageFormatBuffer) {
    ScopedEnv formats("OMNIPAGE_FORMATS", "Text=txt");  // 9 bytes listed: a buffer of 18
    COCRPaperPort adapter;
    // Loading happens outside the measured call, so the adapter's start-up allocations do not take
    // part in the numbering. The size 18 comes from "Text=txt" with its terminator, 9 bytes,
    // doubled.
    ASSERT_EQ(0, adapter.Initialize(bin("fctl_omnipage.dll").c_str(), nullptr, 1));
    FileTypeRows table = FileTypeTable;
    EXPECT_EQ(0x3150C, failingAllocationOf(18, [&] { return adapter.MatchOutputFormats(table); }));
    EXPECT_TRUE(traced("###### QD3 FCtl ERROR ###### lpszPPFrmt Memory-Alloc failed."));
    adapter.Uninitialize();
}

TEST_F(AllocationFailureTest, ScanModuleResourcePath) {
    ScanIF scan;
    const ScanParam param = scanif_test::colourParam();
    const ScanDriver driver{"QD3 Scanner"};
    // The whole cycle of load, setting, close and release is inside the call, so the second run
    // starts from an unloaded module as the first did. The result of the setting is held back
    // until the module is released.
    const ResultCode result = failingAllocationOf(kPathLen, [&] {
        scan.InitInterFaceFunction("ksqdtwn.dll");
        const ResultCode set = scan.ScanParamSetting(nullptr, param, AppVersion{}, driver);
        scan.CloseScanModule();
        scan.ReleaseInterFaceFunction();
        return set;
    });
    EXPECT_EQ(0x3150D, result);
    EXPECT_TRUE(traced("###### QD3 FCtl ERROR ###### Malloc for Resource-Path Failed."));
    // This holds because failingNumber emptied the trace after the dry run, which had no failure
    // to stop it before the module.
    EXPECT_FALSE(tracedStart("\tQD3 FCtl\t Scan-Module Initialize")) << "the module is not called";
}

namespace {

using ScanStep = ResultCode (*)(ScanTo&, ScanFileInfo&, const TargetInfo&, int, const char*);

// The four adapters give the steps one plain function type, so a table row can name its step. The
// window is always null.
ResultCode toImage(ScanTo& s, ScanFileInfo& i, const TargetInfo& t, int n, const char* l) {
    return s.ScanToImageProcess(nullptr, i, t, n, l);
}
ResultCode toEmail(ScanTo& s, ScanFileInfo& i, const TargetInfo& t, int n, const char* l) {
    return s.ScanToEMailProcess(nullptr, i, t, n, l);
}
ResultCode toFile(ScanTo& s, ScanFileInfo& i, const TargetInfo& t, int n, const char* l) {
    return s.ScanToFileProcess(nullptr, i, t, n, l);
}
ResultCode toOcr(ScanTo& s, ScanFileInfo& i, const TargetInfo& t, int n, const char* l) {
    return s.ScanToOCRProcess(nullptr, i, t, n, l);
}

// count paths packed into count x 520 bytes.
std::vector<char> packed(const std::vector<std::string>& paths) {
    std::vector<char> list(paths.size() * kPathLen, '\0');
    std::size_t at = 0;
    for (const std::string& path : paths) {
        std::memcpy(list.data() + at, path.c_str(), path.size());
        at += path.size() + 1;
    }
    return list;
}

}  // namespace

// A scanned page the imaging layer cannot hold in this process: a BMP header whose pixels
// pass the largest block a page may have, in a file that holds them (sparse), and a file
// larger than this process can map. The load's line, 0x3150D, and the page stays.
TEST_F(ClassFailureTest, ScannedPageTooLargeForTheProcess) {
    // In the first row, 20000 pixels of 3 bytes make a 60000-byte line that needs no padding, and
    // 18000 lines make 1,080,000,000 bytes of pixels. The second row has a tiny picture in a file
    // of 2 GiB plus 4096 bytes, so there the file size is the obstacle, not the picture.
    const struct {
        const char* what;
        std::int32_t width, height;
        std::uint64_t fileSize;
    } rows[] = {
        {"pixels past one block", 20000, 18000, 54 + std::uint64_t(60000) * 18000},
        {"file past the mapping", 1, 1, std::uint64_t(0x80000000) + 4096},
    };
    const std::string page = dir_.file("huge_P001.bmp");
    CreateDirectoryA(dir_.file("huge").c_str(), nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Both file sizes fit the header's 32-bit field: the larger is 2,147,487,744. The pixel
        // offset of 54 is the two headers together, 14 and 40 bytes.
        BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(row.fileSize), 0, 0, 54};
        BITMAPINFOHEADER info{sizeof info, row.width, row.height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
        bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
        testenv::writeFile(page, bytes);
        HANDLE handle = CreateFileA(page.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, handle);
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(row.fileSize);
        // The end of the file is moved without writing any pixels, so the file reaches its size
        // although 54 bytes were written.
        ASSERT_TRUE(SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) && SetEndOfFile(handle));
        CloseHandle(handle);
        TargetInfo target = targetOfType(0, "huge");
        std::snprintf(target.FinalFolderPath, sizeof target.FinalFolderPath, "%s", dir_.file("huge").c_str());
        const std::vector<char> scanned = packed({page});
        ScanTo scanTo;
        ScanFileInfo scanInfo{};
        clearTrace();
        // The step is called directly, without StartScanTo, so the prepared page can stand in for
        // a scan.
        EXPECT_EQ(0x3150D, scanTo.ScanToFileProcess(nullptr, scanInfo, target, 1, scanned.data()));
        EXPECT_TRUE(traced("###### QD3 FCtl ERROR ###### QD can't executes L_LoadBitmap."));
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(page.c_str())) << "the page is kept";
        EXPECT_TRUE(pagesIn(dir_.file("huge") + "\\", "*.jpg").empty()) << "no output";
    }
    // Removes the huge file at once, as a file system that does not store it sparsely would give
    // it its full size on disk.
    DeleteFileA(page.c_str());
}

// The destination list of each scan step and the PDF's list of intermediate JPEGs, each
// count x 520 bytes: without them the step ends before any page is touched.
TEST_F(AllocationFailureTest, PathListsOfTheScanSteps) {
    // The occurrence picks between lists of equal size. With two pages each list takes 2 x 520 =
    // 1040 bytes, and for PDF the first such block is the destination list and the second holds
    // the intermediate names.
    const struct {
        const char* what;
        ScanStep step;
        std::int32_t fileType;
        int occurrence;  // of the allocations of the list's size
    } rows[] = {
        {"scan to image", toImage, 3, 1},         {"scan to e-mail", toEmail, 3, 1},
        {"scan to file", toFile, 3, 1},           {"scan to file as PDF: the intermediate names", toFile, 14, 2},
        {"scan to OCR", toOcr, 15, 1},
    };
    const std::vector<std::string> pages{dir_.file("list_P001.bmp"), dir_.file("list_P002.bmp")};
    const std::vector<char> scanned = packed(pages);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CreateDirectoryA(dir_.file("lists").c_str(), nullptr);
        TargetInfo target = targetOfType(0, "lists");
        target.FileType = row.fileType;
        std::snprintf(target.FinalFolderPath, sizeof target.FinalFolderPath, "%s", dir_.file("lists").c_str());
        ScanTo scanTo;
        const auto run = [&] {
            // The pages are written anew in each run, since the dry run may have used them up. Two
            // bytes are enough here: afterwards the test just asks whether the files still exist.
            for (const std::string& page : pages) testenv::writeFile(page, "BM");
            ScanFileInfo info{};
            return row.step(scanTo, info, target, 2, scanned.data());
        };
        EXPECT_EQ(0x3150C, failingAllocationOf(2 * kPathLen, run, row.occurrence));
        for (const std::string& page : pages) EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(page.c_str()));
    }
}

// Whichever allocation of the MAPI hand-over fails, the send is not made and the result says so.
TEST_F(AllocationFailureTest, EveryAllocationOfTheMapiHandOver) {
    const std::string log = dir_.file("mapi.log");
    ScopedEnv mapiLog("FCTL_MAPI_LOG", log);
    ScopedEnv result("FCTL_MAPI_RESULT", std::nullopt);
    std::vector<std::string> files;
    // At 33 characters even the bare names exceed the short-string buffers of the common standard
    // libraries, so a std::string that holds one has to allocate. The failure then reaches string
    // copies as well as the plain buffers.
    for (const char* name : {"attachment-with-a-long-name-1.jpg", "attachment-with-a-long-name-2.jpg"}) {
        files.push_back(dir_.file(name));
        testenv::writeFile(files.back(), "jpeg");
    }
    const std::vector<char> list = packed(files);
    const std::string library = bin("fctl_mapi.dll");
    const auto send = [&] { return ScanTo::SendMailByMAPI(list.data(), 2, ".jpg", library.c_str()); };
    const std::size_t allocations = allocationsOf(send).size();
    // Without this a count of zero would skip the loop and the test would pass having checked
    // nothing.
    ASSERT_GT(allocations, 0u);
    for (int number = 1; number <= static_cast<int>(allocations); ++number) {
        SCOPED_TRACE(number);
        // The dry run goes through to the send, so its log must not be there when the failing run
        // is checked for silence.
        DeleteFileA(log.c_str());
        EXPECT_EQ(0x3150C, failingNumber(number, send));
        EXPECT_TRUE(testenv::readLines(log).empty()) << "no message sent";
    }
}

// The enumeration's records and the list of names, each on a prefix with one printer.
TEST_F(AllocationFailureTest, PrinterListBuffers) {
    const std::string driver = "QD3 Rows List PostScript " + std::to_string(GetCurrentProcessId());
    ASSERT_EQ("", file_printer::addPostScriptDriver(driver));
    {
        // The inner block removes the printer before the driver is deleted below.
        file_printer::FilePrinters printers;
        ASSERT_TRUE(printers.add("Rows List " + std::to_string(GetCurrentProcessId()), driver,
                                 testenv::joinPath(dir_.path(), "list.ps")));
        DWORD needed = 0, returned = 0;
        // The byte count is used to recognise the record buffer among the allocations. It
        // therefore has to be asked for while the printer exists, and with flags that give the
        // same size as the tested call's.
        EnumPrintersA(PRINTER_ENUM_DEFAULT | PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0,
                      &needed, &returned);
        ASSERT_GT(needed, 0u);
        // With 0 the record buffer itself fails, and with 1 the allocation right after it, which
        // is the list of names.
        for (int after : {0, 1}) {
            SCOPED_TRACE(after ? "the names" : "the records");
            char names[kNameLen * 4] = {};
            int count = -7;
            // The count is set back to -7 inside the call because the dry run succeeds and
            // overwrites it. Otherwise the check below would see the dry run's count instead of
            // the untouched one.
            EXPECT_EQ(0x3150C, failingAllocationOf(needed, [&] {
                          count = -7;
                          return PrinterCtrl::SetInstalledPrinterDrivers(names, sizeof names, count);
                      }, 1, after));
            EXPECT_EQ(-7, count) << "the count stays as the caller set it";
        }
    }
    file_printer::deletePrinterDriver(driver);
}

namespace {

// Two colour pages of the virtual scanner's writer, 200 x 300 pixels at 100 dpi.
void writePages(const std::vector<std::string>& paths) {
    scanner::PageRequest request;
    request.areaWidth = 2000;
    request.areaLength = 3000;
    request.xResolution = request.yResolution = 100;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        request.pageNumber = static_cast<int>(i) + 1;
        ASSERT_TRUE(scanner::writePage(paths[i], request, nullptr));
    }
}

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// Whichever allocation of a scan to file fails, the step does not answer 0 with an output
// missing, and no scanned page is lost: each is converted or kept.
TEST_F(AllocationFailureTest, EveryAllocationOfScanToFile) {
    // Together the rows cover one output per page and one output for both pages, and the two are
    // judged by different rules after a failure.
    const struct {
        const char* what;
        std::int32_t fileType;
        const char* extension;
    } rows[] = {{"JPEG pages", 3, ".jpg"}, {"one PDF", 14, ".pdf"}, {"multi-page TIFF", 8, ".tif"},
                {"PNG pages", 12, ".png"}};
    const std::vector<std::string> pages{dir_.file("sweep_P001.bmp"), dir_.file("sweep_P002.bmp")};
    const std::vector<char> scanned = packed(pages);
    const std::string folder = dir_.file("sweep");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TargetInfo target = targetOfType(3, "sweep");
        target.FileType = row.fileType;
        std::snprintf(target.Extern, sizeof target.Extern, "%s", row.extension);
        std::snprintf(target.FinalFolderPath, sizeof target.FinalFolderPath, "%s", folder.c_str());
        const scan_file::FileKind kind = scan_file::fileKindOf(row.fileType);
        // PDF is named separately because its single output is not taken from the multi-page
        // value.
        const bool oneFile = kind.multiPageType == 1 || row.fileType == 14;
        const auto outputs = [&] { return pagesIn(folder + "\\", "sweep*"); };
        ResultCode dry = -1;
        // A new ScanTo and a new info record in each run keep a failed run from influencing the
        // next. The size, depth and resolution repeat what writePages produces.
        const auto run = [&] {
            ScanTo scanTo;
            ScanFileInfo info{};
            info.Width = 200, info.Height = 300, info.BitDepth = 24, info.Resolution = 100;
            info.nCompressType = kind.compressType;
            info.nMultiPageType = kind.multiPageType;
            return scanTo.ScanToFileProcess(nullptr, info, target, 2, scanned.data());
        };
        // Restores the starting state: an empty output folder and both scanned pages. It is called
        // outside the counted run, so its own allocations do not shift the numbers.
        const auto fresh = [&] {
            testenv::removeTree(folder);
            CreateDirectoryA(folder.c_str(), nullptr);
            writePages(pages);
        };
        fresh();
        const std::vector<std::size_t> sizes = allocationsOf([&] { return dry = run(); });
        ASSERT_EQ(0, dry);
        // The dry run has to show the complete output first, since the sweep compares against this
        // count.
        ASSERT_EQ(oneFile ? 1u : 2u, outputs().size());
        for (int number = 1; number <= static_cast<int>(sizes.size()); ++number) {
            SCOPED_TRACE(testing::Message() << "allocation " << number << " of " << sizes.size() << ", "
                                            << sizes[number - 1] << " bytes");
            fresh();
            const ResultCode result = failingNumber(number, run);
            const std::size_t written = outputs().size();
            const int kept = exists(pages[0]) + exists(pages[1]);
            // A failed allocation may be absorbed, so 0 is allowed here, but then the output must
            // be complete and both scanned pages gone.
            if (result == 0) {
                EXPECT_EQ(oneFile ? 1u : 2u, written) << "0 with an output missing";
                EXPECT_EQ(0, kept);
            } else {
                // With a single output, an error must leave both pages, since a partial file
                // replaces neither. With an output per page the sum must be 2: a failure on the
                // second page may leave one written and one kept.
                EXPECT_TRUE(oneFile ? kept == 2 : written + kept == 2) << "a page lost: " << written << " written, "
                                                                       << kept << " kept, result " << result;
            }
        }
    }
}

// The copy of the settings Print Setup hands back: the user's OK does not become success
// when it cannot be kept.
TEST_F(AllocationFailureTest, PrintSetupSettingsThatCannotBeKept) {
    const std::string driver = "QD3 Rows Kept PostScript " + std::to_string(GetCurrentProcessId());
    ASSERT_EQ("", file_printer::addPostScriptDriver(driver));
    {
        file_printer::FilePrinters printers;
        std::string name = "Rows Kept " + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(printers.add(name, driver, testenv::joinPath(dir_.path(), "kept.ps")));
        // Mode 0 asks for the size of the full settings block, the public part plus the driver's
        // own data. It has to exceed the public size, or copies of the two kinds could not be told
        // apart by size.
        const LONG full = DocumentPropertiesA(nullptr, nullptr, name.data(), nullptr, nullptr, 0);
        ASSERT_GT(full, static_cast<LONG>(DevModeRecord::kPublicSize));
        PrinterCtrl printer;
        // The name buffer and the dialog driver are made anew in each call, as the dry run and the
        // failing run both have to go through a complete OK.
        const auto setup = [&] {
            char printerName[kNameLen] = {};
            std::snprintf(printerName, sizeof printerName, "%s", name.c_str());
            testprint::PrintSetupDriver user(testprint::SetupAnswer{true, "", false});
            const ResultCode result = printer.ShowPrintSetup(nullptr, printerName, "", false, DevModeRecord{});
            EXPECT_TRUE(user.seen().shown);
            return result;
        };
        const std::vector<std::size_t> sizes = allocationsOf(setup);
        const int copies = static_cast<int>(std::count(sizes.begin(), sizes.end(), static_cast<std::size_t>(full)));
        ASSERT_GT(copies, 0) << "no copy of " << full << " bytes";
        // Of the blocks with the full size the last one is made to fail. The earlier ones belong
        // to the call's work before it keeps the result.
        EXPECT_EQ(0x3150C, failingNumber(testalloc::numberOf(sizes, static_cast<std::size_t>(full), copies), setup));
        // Both runs share this printer object. The public size shows that the second run ended
        // with its own start settings and not with a full block left by the first.
        EXPECT_EQ(DevModeRecord::kPublicSize, printer.GetSettingsSize()) << "the start settings stay, as after a cancel";
    }
    file_printer::deletePrinterDriver(driver);
}

// Print Setup's OK on another printer with each copy of the settings it makes failing in
// turn: the choice is kept whole (the printer picked, its settings stored) or not at all (the
// printer and the stored settings as they were), and a copy that fails after the dialog is
// the second.
TEST_F(AllocationFailureTest, PrintSetupChoiceKeptWholeOrNotAtAll) {
    const std::string pid = std::to_string(GetCurrentProcessId());
    const std::string driver = "QD3 Rows Whole PostScript " + pid;
    ASSERT_EQ("", file_printer::addPostScriptDriver(driver));
    {
        file_printer::FilePrinters printers;
        const std::string first = "Rows First " + pid, second = "Rows Second " + pid;
        ASSERT_TRUE(printers.add(first, driver, testenv::joinPath(dir_.path(), "first.ps")));
        ASSERT_TRUE(printers.add(second, driver, testenv::joinPath(dir_.path(), "second.ps")));
        // Measured on the second printer but valid for both, because they use the same driver. The
        // check in prime relies on this for the first printer.
        const auto full = static_cast<std::size_t>(
            DocumentPropertiesA(nullptr, nullptr, const_cast<char*>(second.c_str()), nullptr, nullptr, 0));
        ASSERT_GT(full, DevModeRecord::kPublicSize);
        // Held in an optional so that each round can build the settings from nothing. The name
        // buffer is shared by prime and choose, and so carries the starting printer into the
        // dialog.
        std::optional<PrintSettings> settings;
        char name[kNameLen];
        std::vector<unsigned char> before;
        const auto stored = [&] {
            const DevModeRecord* record = settings->get(target::Print1);
            return std::vector<unsigned char>(record->data(), record->data() + record->size());
        };
        // The first printer chosen in landscape and stored, as an earlier OK left it.
        const auto prime = [&] {
            settings.emplace();
            std::snprintf(name, sizeof name, "%s", first.c_str());
            testprint::PrintSetupDriver user(testprint::SetupAnswer{true, "", true});
            settings->showSetup(nullptr, name, target::Print1);
            ASSERT_EQ(first, name);
            before = stored();
            ASSERT_EQ(full, before.size());
        };
        // Answers Ok whatever showSetup did. The outcome is read from the name and the stored
        // settings, and the value just satisfies failingNumber.
        const auto choose = [&] {
            testprint::PrintSetupDriver user(testprint::SetupAnswer{true, second, false});
            settings->showSetup(nullptr, name, target::Print1);
            EXPECT_TRUE(user.seen().shown);
            return rc::Ok;
        };
        prime();
        const std::vector<std::size_t> sizes = allocationsOf(choose);
        ASSERT_EQ(second, name);
        const int copies = static_cast<int>(std::count(sizes.begin(), sizes.end(), full));
        ASSERT_GE(copies, 3) << "the start, the choice, its copy and the stored one";
        for (int occurrence = 1; occurrence <= copies; ++occurrence) {
            SCOPED_TRACE(occurrence);
            // Each round starts again from the stored first printer, because the round before may
            // have kept the second.
            prime();
            failingNumber(testalloc::numberOf(sizes, full, occurrence), choose);
            const std::vector<unsigned char> after = stored();
            // Stops the test before the bytes are read as a DEVMODEA, which needs at least the
            // public part.
            ASSERT_GE(after.size(), DevModeRecord::kPublicSize) << "the stored settings emptied";
            const auto* record = reinterpret_cast<const DEVMODEA*>(after.data());
            // The name decides which promise is checked. The second printer needs its own portrait
            // settings beside it, and the first needs its old block unchanged to the byte.
            if (name == second) {
                EXPECT_EQ(second, DevModeRecord::deviceName(*record)) << "the printer picked without its settings";
                EXPECT_EQ(DMORIENT_PORTRAIT, record->dmOrientation);
            } else {
                EXPECT_EQ(first, name);
                EXPECT_EQ(before, after) << "the stored settings changed";
                // The choice may be lost in the last three copies and no earlier. With 4 copies, a
                // failure in the first must still end with the second printer, while copies 2 to 4
                // may leave the first.
                EXPECT_GT(occurrence, copies - 3) << "a failure before the dialog does not spoil the choice";
            }
        }
    }
    file_printer::deletePrinterDriver(driver);
}

// The card copy's source and target lists, each for the two photos on drive K:; the
// search module is the stand-in, put beside this program as a host's.
TEST_F(AllocationFailureTest, CardCopyPathLists) {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    // Cuts the program's path at the last backslash to get its folder. The copy below replaces a
    // module already there, as the last argument allows overwriting.
    const std::string host = std::string(self, n).substr(0, std::string(self, n).find_last_of('\\'));
    const std::string search = host + "\\ksqdsrch.dll";
    ASSERT_TRUE(CopyFileA(bin("ksqdsrch.dll").c_str(), search.c_str(), FALSE));
    ScopedEnv drive("KSQDSRCH_DRIVE", "K:\\");
    ScopedEnv searchResult("KSQDSRCH_RESULT", std::nullopt);
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("K:\\")) << "drive K: is not mapped";
    const std::string photos = "K:\\DCIM\\100ROWS";
    CreateDirectoryA("K:\\DCIM", nullptr);
    CreateDirectoryA(photos.c_str(), nullptr);
    // Two photos fix the size looked for later: card::listRoom(2) is the room for two paths.
    for (const char* name : {"\\IMG_0001.JPG", "\\IMG_0002.JPG"}) testenv::writeFile(photos + name, "jpeg");
    CLTInfo info{};
    std::snprintf(info.StorageDeviceName, sizeof info.StorageDeviceName, "VENDOR MODEL Storage");
    // Fills the vendor and device fields from the combined name, so it has to come after the name
    // is set and before the copy.
    Cardloft::SplitStorageDeviceName(info.StorageDeviceName, info.VenderName, info.DeviceName);
    const std::string destination = dir_.file("Photos");
    std::snprintf(info.DestinationFolder, sizeof info.DestinationFolder, "%s", destination.c_str());
    info.HoldFolderConstruct = 1;
    info.CopyAllFiles = 1;
    // Source and target lists have the same size, so their order tells them apart: the first block
    // is the source list and the second the target list.
    for (int occurrence : {1, 2}) {
        SCOPED_TRACE(occurrence == 1 ? "the source list" : "the target list");
        Cardloft cardloft;
        const auto copy = [&] { return cardloft.CopyCLTto(nullptr, info); };
        // The destination is cleared before both runs. The dry run really copies the photos, and
        // what it left would make the final "nothing copied" check fail.
        testenv::removeTree(destination);
        const int number = testalloc::numberOf(allocationsOf(copy), card::listRoom(2), occurrence);
        testenv::removeTree(destination);
        EXPECT_EQ(0x3150C, failingNumber(number, copy));
        EXPECT_TRUE(traced("###### QD3 FCtl ERROR ######  Failed Memory Alloc."));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((destination + "\\DCIM\\100ROWS\\IMG_0001.JPG").c_str()))
            << "nothing copied";
    }
    // The photos lie outside the scratch folder and the module beside the program, so both are
    // removed here.
    testenv::removeTree("K:\\DCIM");
    DeleteFileA(search.c_str());
}
