// Scan to OCR through DispatchFuncMessage with the virtual scanner: the three engines' stand-
// ins record what they were handed and recognise it, the recorder stands in for the text
// application. The documents of a readable page are left in OCR_OUT_DIR with the text the
// scanner drew, for check-ocr-output.sh to read with tools of their own.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ScanToFixture.h"
#include "ScannerPages.h"
#include "StartMarker.h"

using namespace scanto_test;
using testenv::ScopedEnv;
using Lines = std::vector<std::string>;

namespace {

// Button ids handed to pressOcr. The panel button and the device key run the same job in the first
// test. The custom button reaches OCR through the CorrespondBtnID line added to its settings.
constexpr std::int32_t kScanToOcr = 0x1000002;
constexpr std::int32_t kKeyScanToOcr = 0x1000102;
constexpr std::int32_t kCustomScan1 = 0x1100001;

std::string bin(const std::string& name) { return testenv::joinPath(testenv::binDir(), name); }
std::string recorder() { return bin("fctl_recorder.exe"); }
// Adds the quotes and escapes nothing, so it suits paths and format names that hold no quote of
// their own.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }
// Upper-case digits without leading zeros, the form the engine log is compared with. The cast
// makes a negative value print as its 32-bit pattern: -1 gives 0xFFFFFFFF, which with its
// terminator takes 11 of the 16 bytes.
std::string hexText(std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

using testenv::contains;
// Compares whole lines, so a message that merely starts with the text is not counted;
// anyStartsWith is the looser check.
long countOf(const Lines& lines, const std::string& line) { return std::count(lines.begin(), lines.end(), line); }
// rfind with position 0 can match at the start of the line and nowhere else, which makes it a
// prefix test that doesn't search the rest of the line.
bool anyStartsWith(const Lines& lines, const std::string& head) {
    return std::any_of(lines.begin(), lines.end(), [&head](const std::string& l) { return l.rfind(head, 0) == 0; });
}

// The engine stand-in's page lines without their pixel checksums.
Lines withoutChecksums(Lines lines) {
    // The parameter is a copy, so the caller keeps its lines with the checksums for checksumsOf. A
    // line without the marker, such as "page 4 info 0", passes unchanged.
    for (std::string& line : lines)
        if (const std::size_t at = line.find(" pixels "); at != std::string::npos) line.erase(at);
    return lines;
}

// The checksum the engine stand-in gives a block, of the page the virtual scanner writes for
// the request: an FNV-1a hash of the pixel rows after the headers and the palette.
std::string pixelChecksum(const std::string& scratchFile, const scanner::PageRequest& request) {
    // The text returned on failure can never equal a hexadecimal checksum, so the comparison in
    // the test fails and its message shows the reason.
    if (!scanner::writePage(scratchFile, request, nullptr)) return "(page not written)";
    const std::string bytes = testenv::readFile(scratchFile);
    const int bits = scanner::outputBits(request.pixelType, request.bitDepth);
    // Offset of the first pixel byte: a 14-byte file header, a 40-byte info header and four bytes
    // for each palette colour. With 8 bits that is 54 + 1024 = 1078, with 1 bit 54 + 8 = 62, and
    // with 24 bits there is no palette and it stays 54.
    const std::size_t rows = 14 + 40 + (bits <= 8 ? std::size_t{4} << bits : 0);
    std::uint32_t hash = 2166136261u;
    // FNV-1a takes the exclusive or before the multiplication, and the product wraps at 32 bits.
    // The cast keeps a byte of 0x80 or more from being sign-extended into the upper bits. Row
    // padding is hashed too, since the loop runs to the end of the file.
    for (std::size_t i = rows; i < bytes.size(); ++i) hash = (hash ^ static_cast<std::uint8_t>(bytes[i])) * 16777619u;
    char text[24];
    std::snprintf(text, sizeof text, "0x%08X", hash);
    return text;
}

// The engine stand-in's pixel checksums, page by page.
Lines checksumsOf(const Lines& document) {
    Lines checksums;
    // The marker with its two blanks is 8 characters long, so the value starts at at + 8 and ends
    // before the next blank. When the value closes the line, find gives npos and the huge count
    // that results is cut by substr to the rest of the line.
    for (const std::string& line : document)
        if (const std::size_t at = line.find(" pixels "); at != std::string::npos)
            checksums.push_back(line.substr(at + 8, line.find(' ', at + 8) - at - 8));
    return checksums;
}

// The engine stand-in's page lines from its call log.
Lines pageLines(const Lines& calls) {
    // Keeps the order of the log, including the closing request that is answered with "info 0". A
    // job of three pages therefore gives four lines.
    Lines pages;
    for (const std::string& line : calls)
        if (line.rfind("page ", 0) == 0) pages.push_back(line);
    return pages;
}

// A directory of that name counts as no file, so a folder created in place of the document would
// not satisfy a test.
bool fileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// What ocrButton needs to know of an engine. The helpers below use appId 0 for OmniPage, 1 for
// Kessa and 2 for PageManager; one test passes 3 to get an engine nobody knows.
struct Engine {
    std::int32_t appId;
    std::string path;
    std::int32_t language = 0;
};

// Builds a button with dated names, which document() relies on. Both setting keys carry a suffix
// that follows appId: pageManager(40) writes OCRAppID = 2, OCRAppFullPath2 and OCRLangID2 = 40. An
// id other than 1 or 2 uses OCRAppFullPath0, and the language goes to OCRLangID0 for anything but
// 2.
Button ocrButton(std::int32_t fileType, const std::string& folder, const Engine& engine,
                 const std::string& textApp = recorder()) {
    const std::string id = std::to_string(engine.appId);
    const std::string which = engine.appId == 1 ? "1" : engine.appId == 2 ? "2" : "0";
    return Button(fileType, false, folder)
        .app(0, textApp)
        .with("OCRAppID = " + id + "\nOCRAppFullPath" + which + " = " + engine.path + "\nOCRLangID" +
              (engine.appId == 2 ? "2" : "0") + " = " + std::to_string(engine.language) + "\n");
}

// The language is the panel's number and not the engine's: panel language 1 is found in the
// engine's list as "English=7" and reaches the engine as 7.
Engine omniPage(std::int32_t language = 1, std::string path = bin("fctl_omnipage.dll")) {
    return {0, std::move(path), language};
}
Engine pageManager(std::int32_t language = 1, std::string path = bin("fctl_pmocr.dll")) {
    return {2, std::move(path), language};
}
// This engine takes no language here, so the field stays 0.
Engine kessaOcr(std::string path = bin("fctl_kessaocr.exe")) { return {1, std::move(path), 0}; }

class ScanToOcrTest : public ScanToTest {
protected:
    // Path of the one document an OCR job makes from all its pages, hence the counter 0. It holds
    // as long as no earlier press left a document with the same extension in that folder.
    std::string document(const std::string& folder, const char* extension) const {
        return folder + "\\" + format_ + dateStamp() + counted(0) + extension;
    }
    // The parameters the text application got, or nothing when none was started.
    std::optional<std::string> opened() const {
        // Reads the recorder's log for starts through the shell, up to the marker. pressOcr
        // deletes that log first, so the answer concerns the latest press.
        const auto lines = testenv::startsBeforeMarker(recorderLog_, testenv::StartRoute::Shell);
        if (lines.empty()) return std::nullopt;
        EXPECT_EQ(1u, lines.size()) << "one document opened";
        const std::string program = quoted(recorder()) + " ";
        const std::string& cmd = lines.front().cmd;
        // Strips the quoted program and one blank, leaving the parameters. If another program was
        // started, the whole command line is returned, and the comparison in the test fails
        // showing what ran.
        return cmd.rfind(program, 0) == 0 ? cmd.substr(program.size()) : cmd;
    }
    Lines engineCalls() const { return testenv::readLines(omniPageLog_); }
    Lines pageManagerCalls() const { return testenv::readLines(pageManagerLog_); }
    Lines trace() const { return fctl_.traceTexts(); }
    // Every scanned page is still there and named in the trace, or none is.
    void expectPagesKept(bool kept) const {
        // Call this after the press and before removeScannedLeft, which would empty the list. When
        // no page is left the loop below has nothing to check, so kept == false tests the empty
        // folder alone.
        const Lines left = scannedLeft();
        EXPECT_EQ(kept ? static_cast<std::size_t>(kSheets) : 0u, left.size());
        const Lines lines = trace();
        for (const std::string& page : left)
            EXPECT_TRUE(contains(lines, "###### QD3 FCtl ERROR ###### Scanned page kept \"" + tempFolder() + page + "\"."))
                << page;
    }
    // Scanned pages as the scanner logged them: "WIDTHxHEIGHT BITS".
    Lines scannedPages() const {
        Lines pages;
        // The size and depth follow the quoted path in the log line. The last quote closes that
        // path, and + 2 steps over it and the blank, leaving for instance "177x118 24".
        for (const std::string& line : scannerCalls())
            if (line.rfind("Page ", 0) == 0) pages.push_back(line.substr(line.rfind('"') + 2));
        return pages;
    }
    // Clears the logs of the recorder, the two engine libraries and the scanner before the press,
    // so that exact comparisons see one press even inside a loop over rows. The log of the Kessa
    // program is not cleared here.
    std::int32_t pressOcr(std::int32_t buttonId, const Button& b) {
        DeleteFileA(recorderLog_.c_str());
        DeleteFileA(omniPageLog_.c_str());
        DeleteFileA(pageManagerLog_.c_str());
        DeleteFileA(fctl_.dir().file("scanner-calls.log").c_str());
        DeleteFileA(fctl_.dir().file("calls-scanner.log").c_str());
        return press(buttonId, b);
    }

    // The paths stand before the ScopedEnv members because members are initialised in the order of
    // their declaration, and recorderEnv_, omniPageEnv_, pageManagerEnv_ and kessaEnv_ read them.
    std::string recorderLog_ = fctl_.dir().file("recorder.log");
    std::string omniPageLog_ = fctl_.dir().file("omnipage.log");
    std::string pageManagerLog_ = fctl_.dir().file("pmocr.log");
    std::string kessaLog_ = fctl_.dir().file("kessaocr.log");
    ScopedEnv recorderEnv_{"FCTL_RECORDER_LOG", recorderLog_};
    ScopedEnv omniPageEnv_{"OMNIPAGE_CALLLOG", omniPageLog_};
    // Name and engine number of each language offered, separated by bars. Tests that need another
    // list, format or failure put a ScopedEnv of the same name in an inner scope, which ends
    // before this one.
    ScopedEnv languages_{"OMNIPAGE_LANGUAGES", "English=7|Japanese=3"};
    ScopedEnv formats_{"OMNIPAGE_FORMATS", std::nullopt};
    ScopedEnv formatsReport_{"OMNIPAGE_FORMATS_REPORT", std::nullopt};
    ScopedEnv engineFail_{"OMNIPAGE_FAIL", std::nullopt};
    ScopedEnv pageManagerEnv_{"PMOCR_CALLLOG", pageManagerLog_};
    ScopedEnv pageManagerFail_{"PMOCR_FAIL", std::nullopt};
    ScopedEnv kessaEnv_{"KESSAOCR_LOG", kessaLog_};
    ScopedEnv kessaDelay_{"KESSAOCR_DELAY_MS", std::nullopt};
};

// What the engine is given for a colour page of 3544 by 2363 thousandths of an inch at 50 dpi,
// which is 177 by 118 pixels. A row takes 177 * 3 = 531 bytes, padded to 532; 532 * 118 = 62776,
// and the 40-byte header makes the block 62816.
const std::string kColourPage = "177 118 data 0 block 62816 header 177 118 24 colours 0";

}  // namespace

TEST_F(ScanToOcrTest, OmniPagePullsEveryPageAndTheTextApplicationOpensTheDocument) {
    // Each button writes to a folder named after its id, so the second document also gets the
    // counter 0 that document() expects.
    const std::pair<const char*, std::int32_t> buttons[] = {{"panel", kScanToOcr}, {"device key", kKeyScanToOcr}};
    for (const auto& [what, buttonId] : buttons) {
        SCOPED_TRACE(what);
        const std::string folder = out_ + "\\omnipage" + std::to_string(buttonId);
        ASSERT_EQ(0, pressOcr(buttonId, ocrButton(15, folder, omniPage(1))));
        const std::string text = document(folder, ".txt");
        const Lines pages = pageLines(engineCalls());
        // The engine asks for pages until it is told there are none: the request for page 4 gets
        // "info 0" and carries no block. The literal list fits three scanned sheets.
        EXPECT_EQ((Lines{"page 1 info 1 50 50 " + kColourPage, "page 2 info 1 50 50 " + kColourPage,
                         "page 3 info 1 50 50 " + kColourPage, "page 4 info 0"}),
                  withoutChecksums(pages));
        EXPECT_TRUE(fileExists(text));
        EXPECT_EQ((Lines(kSheets, "177x118 24")), scannedPages());
        // Each block holds the rows of its own page, the pages in scan order.
        Lines expected;
        // Draws the same page again from the same request, with the page number as its last field.
        // Equal checksums in this order show that no page was repeated, swapped or cut short on
        // its way to the engine.
        for (int page = 1; page <= kSheets; ++page)
            expected.push_back(pixelChecksum(fctl_.dir().file("expected.bmp"), {3544, 2363, 50, 50, 2, 24, 0, 0, page}));
        EXPECT_EQ(expected, checksumsOf(pages));
        const Lines calls = engineCalls();
        EXPECT_TRUE(contains(calls, "OCRSetCurrentLanguage 7"));
        // The job is given the host window, the document's path and the format name. The path must
        // be the one the text application opens afterwards.
        EXPECT_TRUE(contains(calls, "OCRProcessImagesEx 1 " + hexText(fctl_.windowValue()) + " 1 " +
                                        quoted(text) + " \"Text\""));
        // The final call must release the engine after the last page was pulled. The 1 contrasts
        // with the 0 logged when initialisation had failed.
        EXPECT_EQ(calls.back(), "OCRUninitialize 1");
        EXPECT_EQ(quoted(text), opened());
        EXPECT_TRUE(scannedLeft().empty());
    }
}

TEST_F(ScanToOcrTest, CustomButtonNamingOcrRunsTheEngineWithItsOwnSettings) {
    const std::string folder = out_ + "\\custom";
    // The engine, its path and its language are written to the custom button's own settings. An
    // engine call and a document in this button's folder show that those were used and not the
    // panel button's.
    ASSERT_EQ(0, pressOcr(kCustomScan1, ocrButton(15, folder, omniPage(1)).with("CorrespondBtnID = 0x20000\n")));
    EXPECT_TRUE(anyStartsWith(engineCalls(), "OCRProcessImagesEx"));
    EXPECT_EQ(quoted(document(folder, ".txt")), opened());
}

// The engine's block against the page the scanner wrote, at other depths (UI mode sets the size).
TEST_F(ScanToOcrTest, BlockSizesFollowTheDepthAndWidth) {
    // Block sizes traced by hand. The 8-bit page is 1001 pixels wide, padded to 1004 bytes a row:
    // 1004 * 10 + 40 + 256 * 4 = 11104. The 1-bit page needs 100 bits, 13 bytes padded to 16: 16 *
    // 3 + 40 + 2 * 4 = 96.
    const struct {
        const char* ui;
        const char* scanned;
        std::string page;
        scanner::PageRequest request;
    } rows[] = {
        {"xres=100,yres=100,width=10010,length=100,pixeltype=1", "1001x10 8",
         "100 100 1001 10 data 0 block 11104 header 1001 10 8 colours 256", {10010, 100, 100, 100, 1, 8}},
        {"xres=100,yres=100,width=1000,length=30,pixeltype=0", "100x3 1",
         "100 100 100 3 data 0 block 96 header 100 3 1 colours 2", {1000, 30, 100, 100, 0, 1}},
    };
    // With one sheet the engine logs two page lines, the page and the closing "info 0"; the ASSERT
    // on two lines below depends on it.
    ScopedEnv sheets("KSQDSCAN_SHEETS", "1");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ui);
        ScopedEnv ui("KSQDSCAN_UI", row.ui);
        // The row's index in the array gives each row a folder of its own.
        const std::string folder = out_ + "\\depth" + std::to_string(&row - rows);
        Button button = ocrButton(15, folder, omniPage(1));
        button.uiMode = 1;
        ASSERT_EQ(0, pressOcr(kScanToOcr, button));
        EXPECT_EQ((Lines{row.scanned}), scannedPages());
        const Lines written = pageLines(engineCalls());
        const Lines lines = withoutChecksums(written);
        ASSERT_EQ(2u, lines.size());
        EXPECT_EQ("page 1 info 1 " + row.page, lines[0]);
        EXPECT_EQ((Lines{pixelChecksum(fctl_.dir().file("expected.bmp"), row.request)}), checksumsOf(written));
    }
}

TEST_F(ScanToOcrTest, ResultFormatNameFromTheEnginesList) {
    // The engine's list decides the format name where it holds one the file type accepts.
    // Otherwise a fixed name is used: type 19 does not take "Microsoft Excel 97" and gets "Excel
    // 5.0", and type 18 passes over "HTML 4.0" for "HTML". When the list can't be read the job
    // still runs, with "ASCII Std", but the press returns 0x31C0E. Type 21 runs with an empty
    // name.
    const struct {
        const char* formats;
        const char* fail;
        std::int32_t fileType;
        const char* format;
        std::int32_t result;
    } rows[] = {
        {"Text=txt|ASCII Std=txt", nullptr, 15, "Text", 0},
        {"Microsoft Excel 97=xls", nullptr, 20, "Microsoft Excel 97", 0},
        {"Microsoft Excel 97=xls", nullptr, 19, "Excel 5.0", 0},
        {"HTML 4.0=htm", nullptr, 18, "HTML", 0},
        {"HTML 3.2=htm|WordPad=rtf", nullptr, 17, "WordPad", 0},
        {"Text=txt", "listformats-empty", 15, "ASCII Std", 0x31C0E},
        {"Text=txt", "listformats", 15, "ASCII Std", 0x31C0E},
        {"Text=txt", nullptr, 21, "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.formats) + " " + std::to_string(row.fileType));
        ScopedEnv formats("OMNIPAGE_FORMATS", row.formats);
        ScopedEnv fail("OMNIPAGE_FAIL", row.fail ? std::optional<std::string>(row.fail) : std::nullopt);
        EXPECT_EQ(row.result, pressOcr(kScanToOcr, ocrButton(row.fileType, out_ + "\\formats", omniPage(1))));
        const Lines calls = engineCalls();
        ASSERT_FALSE(calls.empty());
        const auto job = std::find_if(calls.begin(), calls.end(),
                                      [](const std::string& l) { return l.rfind("OCRProcessImagesEx", 0) == 0; });
        ASSERT_NE(calls.end(), job) << "the job runs whatever the list";
        // The format is the last argument, so the last blank followed by a quote marks its start,
        // and + 1 drops that blank. Blanks within "Microsoft Excel 97" do no harm because no quote
        // follows them, and an empty format leaves two quotes, equal to quoted("").
        EXPECT_EQ(quoted(row.format), job->substr(job->rfind(" \"") + 1));
        EXPECT_EQ(row.result == 0, opened().has_value());
        EXPECT_EQ(row.result == 0, scannedLeft().empty()) << "the pages stay when the press fails";
        // Rows that fail leave their pages behind, and they would be counted against the next row.
        removeScannedLeft();
    }
}

// The walk stays inside the buffer although the second answer reports far more.
TEST_F(ScanToOcrTest, FormatListLongerThanItsBuffer) {
    ScopedEnv formats("OMNIPAGE_FORMATS", "Text=txt");
    ScopedEnv report("OMNIPAGE_FORMATS_REPORT", "100000");
    // A report of 100000 is far beyond the single entry the list holds; the press must still
    // succeed and find "Text".
    ASSERT_EQ(0, pressOcr(kScanToOcr, ocrButton(15, out_ + "\\report", omniPage(1))));
    const Lines lines = trace();
    EXPECT_TRUE(contains(lines, "\tQD3 FCtl\t Find QD Support Exe-Name = Text"));
}

TEST_F(ScanToOcrTest, LanguageTheEngineDoesNotOfferLeavesItsOwn) {
    // The lookup compares names exactly. Neither number finds a match in "English=7|Japanese=3",
    // so -1 is traced, no language is set and the job runs on in the engine's own.
    const std::pair<std::int32_t, const char*> rows[] = {{0, "Japanese is not Japanease"}, {17, "no such panel language"}};
    for (const auto& [language, what] : rows) {
        SCOPED_TRACE(what);
        ASSERT_EQ(0, pressOcr(kScanToOcr, ocrButton(15, out_ + "\\lang", omniPage(language))));
        const Lines calls = engineCalls();
        EXPECT_FALSE(anyStartsWith(calls, "OCRSetCurrentLanguage"));
        EXPECT_TRUE(anyStartsWith(calls, "OCRProcessImagesEx"));
        EXPECT_TRUE(contains(trace(), "\tQD3 FCtl\t OmniPage-LangID = -1."));
    }
}

TEST_F(ScanToOcrTest, OmniPageFailures) {
    // Three outcomes: 0x31109 when the engine cannot be brought up, 0x30130 when it runs and the
    // job fails, and 0 when merely the language could not be set, since the engine then keeps its
    // own. A null line means that no particular trace text is required.
    const struct {
        const char* what;
        std::string path;
        const char* fail;
        std::int32_t result;
        const char* line;
    } rows[] = {
        {"no engine path", "", nullptr, 0x31109, nullptr},
        {"engine missing", bin("no-omnipage.dll"), nullptr, 0x31109,
         "###### QD3 FCtl ERROR ###### LoadLibrary failed.\""},
        {"required entry missing", bin("omnipage-no-OCRSetFlags\\fctl_omnipage.dll"), nullptr, 0x31109,
         "###### QD3 FCtl ERROR ###### LoadLibrary Functions failed."},
        {"not available", bin("fctl_omnipage.dll"), "available", 0x31109,
         "###### QD3 FCtl ERROR ###### LoadLibrary Functions failed."},
        {"not initialised", bin("fctl_omnipage.dll"), "initialize", 0x31109,
         "###### QD3 FCtl ERROR ###### OmniPage Initializing failed."},
        {"job failed", bin("fctl_omnipage.dll"), "process", 0x30130,
         "###### QD3 FCtl ERROR ###### m_fpProcessImagesEx Failed"},
        {"language refused", bin("fctl_omnipage.dll"), "setlanguage", 0,
         "###### QD3 FCtl ERROR ###### m_fpSetCurrentLanguage Failed"},
        {"no language entries", bin("omnipage-no-languages\\fctl_omnipage.dll"), nullptr, 0,
         "###### QD3 FCtl ERROR ###### m_fpGetLanguageInfo = NULL"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedEnv fail("OMNIPAGE_FAIL", row.fail ? std::optional<std::string>(row.fail) : std::nullopt);
        // Only the job's engine: the start-up exchange reads the panel button, this is the key's.
        EXPECT_EQ(row.result, pressOcr(kKeyScanToOcr, ocrButton(15, out_ + "\\fail", omniPage(1, row.path))));
        const Lines lines = trace();
        if (row.line) {
            EXPECT_TRUE(anyStartsWith(lines, row.line));
        }
        // The text application is started exactly when the press succeeds, and the pages are kept
        // exactly when it does not.
        EXPECT_EQ(row.result == 0, opened().has_value());
        expectPagesKept(row.result != 0);
        // A failed job is traced twice, once by the call that failed and once for the OCR step as
        // a whole; row.line covers the first.
        if (row.result == 0x30130) {
            EXPECT_TRUE(contains(lines, "###### QD3 FCtl ERROR ###### OmniPage OCR failed."));
        }
        removeScannedLeft();
    }
}

// An engine that answered OCRIsAvailable is uninitialised even when its initialisation failed.
TEST_F(ScanToOcrTest, FailedInitialisationIsUndone) {
    ScopedEnv fail("OMNIPAGE_FAIL", "initialize");
    // The list below is compared call by call, so the device key is pressed: the start-up exchange
    // reads the panel button and would load the engine for that one.
    EXPECT_EQ(0x31109, pressOcr(kKeyScanToOcr, ocrButton(15, out_ + "\\undo", omniPage(1))));
    EXPECT_EQ((Lines{"OCRIsAvailable", "OCRInitialize " + hexText(fctl_.windowValue()) + " \"\" \"\"",
                     "OCRUninitialize 0"}),
              engineCalls());
    removeScannedLeft();
}

TEST_F(ScanToOcrTest, PageManagerGetsItsLanguageAndSaveFormat) {
    // The panel's language becomes the engine's number, 1 turning into 15, while 40 has none and
    // is passed as -1 without failing the job. The .xls document is saved in format 22, the same
    // as .rtf, which is why its first bytes are RTF too.
    const struct {
        std::int32_t language, fileType;
        int recognised, format;
        const char* extension;
        const char* starts;  // the document
    } rows[] = {{1, 18, 15, 23, ".htm", "<!DOCTYPE html>"}, {40, 15, -1, 20, ".txt", "\xEF\xBB\xBF"},
                {1, 17, 15, 22, ".rtf", "{\\rtf1"}, {1, 20, 15, 22, ".xls", "{\\rtf1"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        // Three rows share the folder of language 1. Their extensions differ, so each document
        // still gets the counter 0.
        const std::string folder = out_ + "\\pm" + std::to_string(row.language);
        ASSERT_EQ(0, pressOcr(kScanToOcr, ocrButton(row.fileType, folder, pageManager(row.language))));
        const Lines calls = pageManagerCalls();
        ASSERT_EQ(4u, calls.size());
        EXPECT_EQ("OCRInit", calls[0]);
        // Checks the start of the line alone, because the quoted page paths follow the language.
        EXPECT_EQ(0u, calls[1].rfind("OCRRecognize 0 " + std::to_string(row.recognised) + " \"", 0)) << calls[1];
        // Each page path is enclosed in two quotes, so half the number of quotes is the number of
        // pages handed over in this one call: 6 quotes for three pages.
        EXPECT_EQ(static_cast<long>(kSheets), std::count(calls[1].begin(), calls[1].end(), '"') / 2);
        const std::string text = document(folder, row.extension);
        EXPECT_EQ("OCRSave " + std::to_string(row.format) + " 1 1 " + quoted(text), calls[2]);
        EXPECT_EQ("OCRTerm", calls[3]);
        ASSERT_TRUE(fileExists(text));
        EXPECT_EQ(0u, testenv::readFile(text).rfind(row.starts, 0));
        EXPECT_EQ(quoted(text), opened());
        EXPECT_TRUE(scannedLeft().empty());
    }
}

TEST_F(ScanToOcrTest, PageManagerFailures) {
    // Each step has its own code, and calls lists how far the engine got. Once the library and its
    // entries are loaded, OCRTerm ends the sequence even after a failed OCRInit; when loading
    // fails nothing is called at all.
    const struct {
        const char* what;
        std::string path;
        const char* fail;
        std::int32_t result;
        const char* line;
        Lines calls;
    } rows[] = {
        {"library missing", bin("no-pmocr.dll"), nullptr, 0x32305, "###### QD3 FCtl ERROR ###### LoadLibrary \"", {}},
        {"entry missing", bin("pmocr-no-OCRTerm\\fctl_pmocr.dll"), nullptr, 0x31128,
         "###### QD3 FCtl ERROR ###### PageManager Function Load Failed", {}},
        {"not ready", bin("fctl_pmocr.dll"), "init", 0x3012F, "###### QD3 FCtl ERROR ###### m_fOCRInitFunc Failed",
         {"OCRInit", "OCRTerm"}},
        {"not recognised", bin("fctl_pmocr.dll"), "recognize", 0x30130,
         "###### QD3 FCtl ERROR ###### m_fOCRRecognizeFunc Failed", {"OCRInit", "OCRRecognize", "OCRTerm"}},
        {"not saved", bin("fctl_pmocr.dll"), "save", 0x31631, "###### QD3 FCtl ERROR ###### m_fOCRSaveFunc Failed",
         {"OCRInit", "OCRRecognize", "OCRSave", "OCRTerm"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedEnv fail("PMOCR_FAIL", row.fail ? std::optional<std::string>(row.fail) : std::nullopt);
        EXPECT_EQ(row.result, pressOcr(kScanToOcr, ocrButton(18, out_ + "\\pmfail", pageManager(1, row.path))));
        Lines names;
        // Keeps the function name without its arguments. For a line without a blank, find gives
        // npos and substr returns the whole line.
        for (const std::string& call : pageManagerCalls()) names.push_back(call.substr(0, call.find(' ')));
        EXPECT_EQ(row.calls, names);
        const Lines lines = trace();
        EXPECT_TRUE(anyStartsWith(lines, row.line));
        EXPECT_TRUE(contains(lines, "###### QD3 FCtl ERROR ###### NewSoft OCR failed."));
        EXPECT_FALSE(opened());
        expectPagesKept(true);
        EXPECT_TRUE(filesIn(out_ + "\\pmfail", "*").empty()) << "no document, no reserved name";
        removeScannedLeft();
    }
}

TEST_F(ScanToOcrTest, OcrProgramRunsOnTheFirstPageAndIsAwaited) {
    // The program is held back for 1.5 seconds, so the document would not yet exist if the press
    // returned without waiting for it.
    ScopedEnv delay("KESSAOCR_DELAY_MS", "1500");
    const std::string folder = out_ + "\\with blank";
    ASSERT_EQ(0, pressOcr(kScanToOcr, ocrButton(15, folder, kessaOcr())));
    const std::string text = document(folder, ".txt");
    EXPECT_TRUE(fileExists(text)) << "written before the button's action ended";
    const Lines runs = testenv::readLines(kessaLog_);
    ASSERT_EQ(1u, runs.size());
    // The expected command line is checked in two parts because the date stamp stands between the
    // name format and "_P001.bmp". The program gets the first page's path and then the document's.
    const std::string parameters = " /S \"" + tempFolder() + format_;
    EXPECT_NE(std::string::npos, runs[0].find(parameters)) << runs[0];
    EXPECT_NE(std::string::npos, runs[0].find("_P001.bmp\" " + quoted(text))) << runs[0];
    char host[MAX_PATH];
    // GetModuleFileNameA is evaluated before the string is constructed, so the buffer is filled by
    // the time it is copied, and the length it returns bounds the copy.
    const std::string hostPath(host, GetModuleFileNameA(nullptr, host, sizeof host));
    // The program is started in the folder of the host executable; the cut before the last
    // backslash leaves that folder without a trailing one.
    EXPECT_EQ(0u, runs[0].rfind("cwd=" + hostPath.substr(0, hostPath.find_last_of('\\')) + "\t", 0)) << runs[0];
    EXPECT_EQ(quoted(text), opened()) << "a path with a blank stays one parameter";
    EXPECT_TRUE(scannedLeft().empty());
}

TEST_F(ScanToOcrTest, OcrProgramFailures) {
    EXPECT_EQ(0x31109, pressOcr(kScanToOcr, ocrButton(15, out_ + "\\kessa", kessaOcr(""))));
    EXPECT_TRUE(contains(trace(), "###### QD3 FCtl ERROR ###### Kessa OCR not installed."));
    EXPECT_FALSE(opened());
    expectPagesKept(true);
    removeScannedLeft();

    // A path that is set but leads nowhere fails at the start of the program and has its own code,
    // unlike the empty path above. The message is expected exactly twice.
    EXPECT_EQ(0x3112D, pressOcr(kScanToOcr, ocrButton(15, out_ + "\\kessa", kessaOcr(bin("no-kessa.exe")))));
    EXPECT_EQ(2, countOf(trace(), "###### QD3 FCtl ERROR ###### Kessa OCR failed."));
    EXPECT_FALSE(opened());
    expectPagesKept(true);
    removeScannedLeft();
}

// With unique names every destination is reserved empty: the document the engine was given
// is its own, empty or not, and opened; only the names it never used go.
TEST_F(ScanToOcrTest, EmptyDocumentIsKeptAndOpened) {
    const std::string folder = out_ + "\\empty";
    // A program that ends without writing a byte.
    ASSERT_EQ(0, pressOcr(kScanToOcr, ocrButton(15, folder, kessaOcr(bin("file_taker.exe")))));
    const std::string text = document(folder, ".txt");
    // One name is reserved for each scanned page, yet the document alone may remain. Taking
    // folder.size() + 1 off the path removes the folder and its backslash.
    EXPECT_EQ((Lines{text.substr(folder.size() + 1)}), filesIn(folder, "*"));
    EXPECT_EQ("", testenv::readFile(text));
    EXPECT_EQ(quoted(text), opened());
    EXPECT_TRUE(scannedLeft().empty());
}

// The module's count and the files it names must agree: otherwise nothing is delivered, and
// the pages it named stay.
TEST_F(ScanToOcrTest, CountTheModuleDoesNotNameFailsThePress) {
    // The count is checked in both directions: more images counted than were named through a short
    // list, and more than the scanner produced.
    const struct {
        const char* what;
        const char* count;
        int named;
    } rows[] = {{"one of three named", "3", 1}, {"five counted, three named", "5", kSheets}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedEnv count("KSQDSCAN_COUNT", row.count);
        // The optional lets the first row alone set the list while the variable still lives to the
        // end of the iteration; a ScopedEnv declared inside the if would be undone before the
        // press.
        std::optional<ScopedEnv> list;
        if (row.named == 1) list.emplace("KSQDSCAN_LIST", format_ + dateStamp() + "_P001.bmp");
        EXPECT_EQ(0x3001A, pressOcr(kScanToOcr, ocrButton(15, out_ + "\\mismatch", pageManager(1))));
        EXPECT_TRUE(contains(trace(), "###### QD3 FCtl ERROR ###### Scan module counted " + std::string(row.count) +
                                          " images but named " + std::to_string(row.named) + "."));
        EXPECT_TRUE(pageManagerCalls().empty()) << "no engine ran";
        EXPECT_FALSE(opened());
        // In the first row one page was named but three were written, and the two unnamed ones
        // must survive as well.
        EXPECT_EQ(static_cast<std::size_t>(kSheets), scannedLeft().size());
        removeScannedLeft();
    }
}

TEST_F(ScanToOcrTest, UnknownEngineKeepsThePages) {
    // With id 3 the helper falls back to the keys ending in 0. The engine is refused by its id,
    // before a path could matter.
    EXPECT_EQ(0x30032, pressOcr(kScanToOcr, ocrButton(15, out_ + "\\unknown", {3, "", 0})));
    EXPECT_TRUE(contains(trace(), "###### QD3 FCtl ERROR ###### OCR Application Unknown"));
    expectPagesKept(true);
    EXPECT_FALSE(opened());
    removeScannedLeft();
}

TEST_F(ScanToOcrTest, DocumentWrittenButNoTextApplication) {
    const std::string folder = out_ + "\\noapp";
    // The missing application is reported by the return value after the OCR has finished, so the
    // document must be there in spite of the error.
    EXPECT_EQ(0x430102, pressOcr(kScanToOcr, ocrButton(15, folder, pageManager(1), "")));
    EXPECT_TRUE(fileExists(document(folder, ".txt")));
}

// Start-up hands the languages the scan-to-OCR button's engine offers to the data-control
// module, in the panel's numbering and order.
TEST_F(ScanToOcrTest, StartUpOffersTheEnginesPanelLanguages) {
    // The numbers are the panel's: English is 1 and German is 3. The engine lists German first,
    // but English is sent first, and twice because it is listed twice. Klingon has no panel number
    // and is left out.
    const Lines exchange = {"ClearOcrLangSSPossible", "SetOcrLangSSPossible 1", "SetOcrLangSSPossible 1",
                            "SetOcrLangSSPossible 3", "SetFixOcrLangSSPossible"};
    // failed tells whether start-up traces an error about the languages. An engine that offers
    // nothing usable counts as one, and so does "english", as the case must match. An empty path
    // does not, because no engine is asked for.
    const struct {
        const char* what;
        std::string path;
        const char* languages;
        Lines calls;
        bool failed;
    } rows[] = {
        {"panel order, twice listed twice", bin("fctl_omnipage.dll"), "German=21|English=9|Klingon=4|English=9",
         exchange, false},
        {"no panel language", bin("fctl_omnipage.dll"), "Klingon=4|english=9", {}, true},
        {"engine missing", bin("no-omnipage.dll"), "English=9", {}, true},
        {"no language entries", bin("omnipage-no-languages\\fctl_omnipage.dll"), "English=9", {}, true},
        {"no engine path", "", "English=9", {}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedEnv languages("OMNIPAGE_LANGUAGES", row.languages);
        DeleteFileA(omniPageLog_.c_str());
        // The languages are handed over at start-up, so each row needs a fresh load. The module is
        // released before it is unloaded.
        if (fctl_.loaded()) {
            fctl_.release();
            fctl_.unload();
        }
        // Removed while the module is unloaded, so that the new logs hold this start-up and
        // nothing of the row before.
        DeleteFileA(fctl_.dir().file("calls.log").c_str());
        DeleteFileA(fctl_.dir().file("trace.log").c_str());
        // Written before load and init, because start-up reads the engine's path from the
        // settings.
        fctl_.writeSettings(settings(kScanToOcr, ocrButton(15, out_, omniPage(1, row.path))));
        fctl_.load();
        ASSERT_EQ(0, fctl_.init());
        Lines languageCalls;
        for (const std::string& call : fctl_.calls())
            if (call.find("OcrLang") != std::string::npos) languageCalls.push_back(call);
        EXPECT_EQ(row.calls, languageCalls);
        EXPECT_EQ(row.failed, contains(trace(), "###### QD3 FCtl ERROR ###### Get OmniPage Language-ID Failed"));
        const Lines engine = engineCalls();
        if (row.path.empty()) {
            EXPECT_TRUE(engine.empty()) << "nothing loaded without a path";
        }
        // Restricted to the row whose exchange took place: the engine's log can be empty in the
        // others, and back() on an empty vector is undefined.
        if (row.calls.size()) {
            EXPECT_TRUE(contains(engine, "OCRInitialize " + hexText(fctl_.windowValue()) + " \"\" \"\""));
            EXPECT_EQ("OCRUninitialize 1", engine.back());
        }
    }
}

// A language the engine offers but has no model for fails the job as a failing engine does;
// the scanned pages are kept, as after any failed job.
TEST_F(ScanToOcrTest, LanguageWithoutAModelFailsTheJob) {
    {
        // Panel language 3 is German and the engine lists it as 21, so the language is accepted
        // and set. The failure comes later, from the job itself.
        SCOPED_TRACE("OmniPage interface, German offered");
        ScopedEnv languages("OMNIPAGE_LANGUAGES", "English=7|German=21");
        EXPECT_EQ(0x30130, pressOcr(kKeyScanToOcr, ocrButton(15, out_ + "\\nomodel", omniPage(3))));
        EXPECT_TRUE(contains(engineCalls(), "OCRSetCurrentLanguage 21"));
        EXPECT_TRUE(contains(trace(), "###### QD3 FCtl ERROR ###### OmniPage OCR failed."));
        EXPECT_FALSE(opened());
        expectPagesKept(true);
        removeScannedLeft();
    }
    // Both numbers are passed on and fail in recognition, unlike 40 in the test above, which has
    // no number of the engine's and runs with -1.
    for (const std::int32_t language : {0, 16}) {
        SCOPED_TRACE("PageManager interface, panel language " + std::to_string(language));
        EXPECT_EQ(0x30130, pressOcr(kScanToOcr, ocrButton(15, out_ + "\\nomodel", pageManager(language))));
        EXPECT_TRUE(anyStartsWith(trace(), "###### QD3 FCtl ERROR ###### m_fOCRRecognizeFunc Failed"));
        EXPECT_FALSE(opened());
        expectPagesKept(true);
        removeScannedLeft();
    }
}

// A page without text gives a document without text, kept and opened like any other.
TEST_F(ScanToOcrTest, BlankPageGivesAnEmptyDocument) {
    // The scanner takes its picture from this folder instead of drawing a page, so the sheet is
    // plain white and has nothing to recognise.
    const std::string source = fctl_.dir().file("blank");
    CreateDirectoryA(source.c_str(), nullptr);
    ASSERT_TRUE(scanner::writeBmp(source + "\\white.bmp", scanner::RgbImage(600, 800, scanner::Rgb{255, 255, 255}), 24,
                                  300, 300));
    ScopedEnv from("KSQDSCAN_SOURCE", source);
    ScopedEnv sheets("KSQDSCAN_SHEETS", "1");
    const struct {
        const char* what;
        Engine engine;
        std::int32_t fileType;
        const char* extension;
        const char* text;  // what the document holds
    } rows[] = {
        {"OmniPage, text", omniPage(1), 15, ".txt", "\xEF\xBB\xBF"},
        {"PageManager, HTML", pageManager(1), 18, ".htm", "<div class=\"page\">\r\n</div>"},
        {"Kessa, RTF", kessaOcr(), 17, ".rtf", "\\f0\\fs22\r\n}"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string folder = out_ + "\\blank" + std::to_string(&row - rows);
        ASSERT_EQ(0, pressOcr(kScanToOcr, ocrButton(row.fileType, folder, row.engine)));
        const std::string path = document(folder, row.extension);
        ASSERT_TRUE(fileExists(path));
        const std::string text = testenv::readFile(path);
        EXPECT_NE(std::string::npos, text.find(row.text)) << text;
        // A text document has no markup around its text, so its whole content can be compared; the
        // HTML and RTF rows look for the empty page body inside the file.
        if (row.fileType == 15) {
            EXPECT_EQ(row.text, text) << "the byte-order mark alone";
        }
        EXPECT_EQ(quoted(path), opened());
    }
}

// A readable page (half A4 at 300 dpi) through every engine interface in each of its formats:
// the documents and the text the scanner drew go to OCR_OUT_DIR, where check-ocr-output.sh
// reads them as text, RTF and HTML.
TEST_F(ScanToOcrTest, AReadablePageThroughEveryEngineAndFormat) {
    const std::string out = windowsPath(OCR_OUT_DIR);
    ScopedEnv sheets("KSQDSCAN_SHEETS", "1");
    // Each engine gets another kind of page: pixel type 2 is 24-bit colour, 0 is 1-bit and 1 is
    // 8-bit grey. Across the three engines recognition is tried on all three depths.
    const struct {
        const char* name;
        Engine engine;
        const char* pixelType;
    } engines[] = {{"omnipage", omniPage(1), "2"}, {"pmocr", pageManager(1), "0"}, {"kessaocr", kessaOcr(), "1"}};
    const std::pair<std::int32_t, const char*> formats[] = {{15, ".txt"}, {17, ".rtf"}, {18, ".htm"}};
    for (const auto& engine : engines) {
        // The size is in thousandths of an inch: 4134 at 300 dpi is about 1240 pixels across and
        // 5846 about 1754 down.
        ScopedEnv ui("KSQDSCAN_UI", std::string("xres=300,yres=300,width=4134,length=5846,pixeltype=") + engine.pixelType);
        for (const auto& [fileType, extension] : formats) {
            const std::string name = std::string(engine.name) + extension;
            SCOPED_TRACE(name);
            const std::string reference = out + "\\" + name + ".drawn.txt";
            // Removes the text of an earlier run, so that finding the file at the end shows that
            // this scan wrote it.
            DeleteFileA(reference.c_str());
            ScopedEnv drawn("KSQDSCAN_TEXTLOG", reference);
            const std::string folder = out_ + "\\readable-" + engine.name;
            Button button = ocrButton(fileType, folder, engine.engine);
            button.uiMode = 1;
            ASSERT_EQ(0, pressOcr(kScanToOcr, button));
            const std::string path = document(folder, extension);
            EXPECT_EQ(quoted(path), opened());
            // The document's own name carries the date, so it is copied to a fixed name such as
            // "pmocr.rtf" beside its reference. FALSE lets the copy replace the one from an
            // earlier run.
            EXPECT_TRUE(CopyFileA(path.c_str(), (out + "\\" + name).c_str(), FALSE));
            EXPECT_TRUE(fileExists(reference));
        }
    }
}
