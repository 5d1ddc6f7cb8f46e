// The action parameter readers, seen through DispatchFuncMessage: each button's settings in
// the data-control stand-in and the record lines its reader traces. The executors are not
// what is checked here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "FctlHarness.h"

using namespace testenv;
using Lines = std::vector<std::string>;

namespace {

// What the dispatch returns when copy-and-view finds no viewer. With a viewer the test only
// requires some other value.
constexpr std::int32_t kNoCardViewer = 0x401201;

std::string detail(const std::string& text) { return "\tQD3 FCtl\t " + text; }
std::string in(const std::string& method) { return "###QD3 FCtl### FunctionMain::" + method + "() in"; }
std::string out(const std::string& method) { return "###QD3 FCtl### FunctionMain::" + method + "() out"; }

Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A reader's lines from its in line to its out line; empty when it did not run.
Lines block(const Lines& all, const std::string& method) {
    auto first = std::find(all.begin(), all.end(), in(method));
    // The search for the out line starts at the in line. If the in line is missing, this searches
    // an empty range and also yields the end, so one test below covers both cases. Blocks of
    // readers called in between stay inside the result.
    auto last = std::find(first, all.end(), out(method));
    return last == all.end() ? Lines{} : Lines(first, last + 1);
}

// The n lines that follow the action's banner.
Lines afterBanner(const Lines& all, const std::string& action, std::size_t n) {
    const std::string hashes(27, '#');
    auto banner = std::find(all.begin(), all.end(), hashes + "  " + action + " Action Start  " + hashes);
    // The distance to the end counts the banner itself, so it must be greater than n. A banner
    // followed by one line has distance 2: n = 1 is served, n = 2 gives an empty list instead of
    // iterators past the end.
    if (banner == all.end() || static_cast<std::size_t>(all.end() - banner) <= n) return {};
    return Lines(banner + 1, banner + 1 + static_cast<std::ptrdiff_t>(n));
}

bool anyStartsWith(const Lines& lines, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the start of the line, so the prefix
    // is not found further in.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

std::string section(std::uint32_t button) {
    // The longest name, with eight hex digits, takes 13 characters with its line break and one for
    // the terminator, so 16 is enough.
    char name[16];
    std::snprintf(name, sizeof name, "[0x%X]\n", button);
    return name;
}

struct Press {
    std::int32_t result = 0;
    Lines trace;
    Lines calls;
};

// One start, one button press and the release, with the settings given.
Press press(std::uint32_t button, const std::string& settings, HarnessModules modules = {}) {
    FctlHarness fctl(modules);
    fctl.writeSettings(settings);
    // The settings are written before the module is loaded and the control initialised. Trace and
    // calls are read after the release, so they cover the whole run.
    fctl.load();
    Press p;
    // A fatal assertion can't be used in a function that returns a value. A failed start is
    // recorded and the press still goes ahead, so look at this failure first.
    EXPECT_EQ(0, fctl.init());
    p.result = fctl.dispatch(static_cast<std::int32_t>(button));
    fctl.release();
    p.trace = fctl.traceTexts();
    p.calls = fctl.calls();
    return p;
}

// --- scan parameters -----------------------------------------------------------------------

struct ScanRow {
    // These are the settings written for the button; the next line holds the values the reader
    // must derive from them. Width and height are in thousandths of an inch: Letter is 8500 by
    // 11000.
    int colorType, paperSizeId, enableWia;
    int pixelType, bitDepth, bitDepthRed, width, height;
};

// Builds the complete block, since the tests compare it line by line in this order. The fixed
// values from XReso to EdgeType repeat those in scanSettings, so the two functions have to change
// together.
Lines scanParamLines(const ScanRow& r, const std::string& driver, bool afterXp) {
    Lines lines = {in("GetScanParam")};
    if (afterXp) lines.push_back(detail("OS Version After WindowsXP"));
    auto field = [&](const char* name, int value) {
        lines.push_back(detail(std::string("Scan-Parameter ") + name + "=" + std::to_string(value)));
    };
    lines.push_back(detail("Scan-Parameter ScanDriver=" + driver));
    field("PaperSizeID", r.paperSizeId);
    field("ImageWidth", r.width);
    field("ImageLength", r.height);
    field("PixelType", r.pixelType);
    field("BitDepth", r.bitDepth);
    field("BitDepthRed", r.bitDepthRed);
    field("XReso", 300);
    field("YReso", 300);
    field("Brightness", -20);
    field("Contrast", 15);
    field("UImode", 1);
    field("DupScan", 1);
    field("EdgeType", 0);
    // Before Windows XP the expected value is 0 whatever the setting says.
    field("UseWIA", afterXp ? r.enableWia : 0);
    lines.push_back(out("GetScanParam"));
    return lines;
}

// The scanner name and the WIA switch belong to the [Device] section, the rest to the section of
// button 0x1000008, which is the button the scan tests press.
std::string scanSettings(const ScanRow& r) {
    return "[Device]\nScnDevName = Scanner A\nEnableWIA = " + std::to_string(r.enableWia) + "\n" +
           section(0x1000008) + "ColorType = " + std::to_string(r.colorType) +
           "\nPaperSizeID = " + std::to_string(r.paperSizeId) +
           "\nScanResolution = 300\nBrightness = -20\nContrast = 15\nUImode = 1\nDupScan = 1\nEdgeType = 0\n";
}

// The Windows 2000 test uses the first row as well. Its enableWia must stay 1, or the expected
// UseWIA=0 would no longer show that the setting was left unused.
const ScanRow kScanRows[] = {
    {1, 2, 1, 0, 1, 3, 8500, 11000},   // black and white by error diffusion, Letter
    {7, 12, 0, 2, 24, 0, 5827, 7874},  // an unknown colour type scans in colour
    {2, 0, 1, 1, 8, 0, 8268, 11693},   // grey, A4
    {0, 13, 0, 0, 1, 0, 0, 0},         // a paper size outside the table gives no scan area
};

TEST(Readers, ScanParametersFromColourAndPaperSize) {
    for (const ScanRow& row : kScanRows) {
        SCOPED_TRACE(testing::Message() << "colour " << row.colorType << ", paper " << row.paperSizeId);
        Press p = press(0x1000008, scanSettings(row));
        EXPECT_EQ(scanParamLines(row, "Scanner A", true), block(p.trace, "GetScanParam"));
        EXPECT_TRUE(contains(p.calls, "GetEnableWIA"));
    }
}

// Runs in a child process that Wine shows Windows 2000 (see NoWiaBeforeWindowsXp).
TEST(ReadersOnWindows2000, WiaIsNeitherAskedNorUsed) {
    // With no buffer the call returns the size needed, which is 0 only when the variable is
    // absent. An ordinary run therefore skips this test, and only the child started with the
    // variable goes on.
    if (!GetEnvironmentVariableA("FCTL_READERS_WIN2K", nullptr, 0)) GTEST_SKIP() << "run by NoWiaBeforeWindowsXp";
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionExA(&version));
    ASSERT_EQ(5u, version.dwMajorVersion);
    // Windows XP is 5.1, so the minor version matters here. These checks show that the override
    // reached the child before any trace is compared.
    ASSERT_EQ(0u, version.dwMinorVersion);
    const ScanRow& row = kScanRows[0];
    Press p = press(0x1000008, scanSettings(row));
    EXPECT_EQ(scanParamLines(row, "Scanner A", false), block(p.trace, "GetScanParam"));
    EXPECT_FALSE(anyStartsWith(p.calls, "GetEnableWIA"));
}

TEST(Readers, NoWiaBeforeWindowsXp) {
    char self[MAX_PATH];
    ASSERT_NE(0u, GetModuleFileNameA(nullptr, self, sizeof self));
    std::string exe = self;
    // Wine keys its per-application settings by the bare program name, so the folder is cut off.
    // Without a backslash, npos + 1 wraps to 0 and the whole name stays.
    exe = exe.substr(exe.find_last_of('\\') + 1);
    // The registry value and the environment variable are scoped objects and must outlive the
    // child, so both are declared ahead of runProcess in the same block.
    ScopedRegValue win2k("Software\\Wine\\AppDefaults\\" + exe, "Version", "win2k");
    ScopedEnv child("FCTL_READERS_WIN2K", "1");
    ScratchDir work;
    ProcessResult r = runProcess("\"" + std::string(self) + "\" --gtest_filter=ReadersOnWindows2000.*", work.path());
    EXPECT_EQ(0u, r.exitCode) << r.output;
    // The exit code isn't enough: a skipped test, or a filter that matches nothing, also ends with
    // 0. Only the line counting one passed test proves that the child did its checks.
    EXPECT_NE(std::string::npos, r.output.find("[  PASSED  ] 1 test")) << r.output;
}

TEST(Readers, ScanDeviceNameIsAskedWithRoomFor260) {
    // The name fills all 260 characters the reader asks for, yet the trace line is expected to
    // carry only the first 256.
    const std::string name(260, 'D');
    Press p = press(0x1000001, "[Device]\nScnDevName = " + name + "\n");
    EXPECT_TRUE(contains(p.calls, "GetScnDevName 260"));
    EXPECT_TRUE(contains(block(p.trace, "GetScanParam"), detail("Scan-Parameter ScanDriver=" + name.substr(0, 256))));
}

// --- target information ----------------------------------------------------------------------

struct Target {
    // The defaults stand for what a target type leaves untouched, so the builders below set only
    // what their type takes. File type 1, .bmp and the format Scan are the exceptions: they are
    // the results of the ordinary fields in kTargetFields.
    int type = 0;
    int fileType = 1;
    std::string ext = ".bmp";
    std::string format = "Scan";
    int saveAs = 0;
    int appId = 0;
    std::string appPath;
    std::string folder;
    int pop = 0;
    int ocrId = 0;
    std::string ocrPath;
    int ocrLang = 0;
    std::string printer;
    int scale = 0;
};

// The reader traces every field for each target type, so unused ones appear as 0 or empty text.
// The device name and the final file name are expected empty in all rows.
Lines targetLines(const Target& t) {
    auto text = [](const char* name, const std::string& value) {
        return detail(std::string("Target-Information ") + name + "=" + value);
    };
    auto number = [&](const char* name, int value) { return text(name, std::to_string(value)); };
    return {in("GetTargetInfo"),          number("TargetType", t.type),   text("DeviceName", ""),
            number("FileType", t.fileType), text("Extern", t.ext),          text("FileNameFormat", t.format),
            number("SaveAs", t.saveAs),   number("TargetAppID", t.appId),  text("TargetAppFullPath", t.appPath),
            text("FinalFolderPath", t.folder), text("FinalFileName", ""),  number("PopFolder", t.pop),
            number("OCRAppID", t.ocrId),  text("OCRAppFullPath", t.ocrPath), number("OCRLangID", t.ocrLang),
            text("PrtDriverName", t.printer), number("ScaleFlg", t.scale), out("GetTargetInfo")};
}

// Every target field set, so each row shows which ones its target type takes.
const std::string kTargetFields =
    "FinalFolderPath = C:\\Final\nSaveAsFolderPath = C:\\SaveAs\nFileNameFormat = Scan\n"
    "SaveAsFileNameFormat = Saved\nFileType = 1\nSaveAsFileType = 14\nSaveAs = 1\nPopFolder = 5\n"
    "TargetAppID = 0x21\nTargetAppFullPath = C:\\App\\viewer.exe\nOCRAppFullPath0 = C:\\OCR\\omni.dll\n"
    "OCRAppFullPath1 = C:\\OCR\\maker.exe\nOCRAppFullPath2 = C:\\OCR\\pm.dll\nOCRLangID0 = 7\nOCRLangID2 = 9\n"
    "PrtDriverName = Printer A\nOCRAppID = 0\nScaleFlg = 1\n";

// Covers types 0, 1 and 2. Although kTargetFields sets SaveAs = 1 and PopFolder = 5, both stay 0
// here, and type 2, e-mail, gets no final folder either.
Target imageLike(int type) {
    Target t;
    t.type = type;
    t.appId = 0x21;
    t.appPath = "C:\\App\\viewer.exe";
    if (type != 2) t.folder = "C:\\Final";
    return t;
}

// The application number selects the numbered entries: 0 takes OCRAppFullPath0 and language 7, 2
// takes OCRAppFullPath2 and language 9. Number 1 has a path but no language, and 3 has neither.
Target ocr(int appId, std::string path, int lang) {
    Target t = imageLike(1);
    t.ocrId = appId;
    t.ocrPath = std::move(path);
    t.ocrLang = lang;
    return t;
}

Target file(bool saveAs) {
    Target t;
    t.type = 3;
    // PopFolder = 5 in the settings comes out as 1, so the reader reduces it to a yes or no.
    // Save-as then switches folder, name format and file type together, with type 14 giving .pdf.
    t.pop = 1;
    t.saveAs = saveAs;
    t.folder = saveAs ? "C:\\SaveAs" : "C:\\Final";
    if (saveAs) {
        t.fileType = 14;
        t.ext = ".pdf";
        t.format = "Saved";
    }
    return t;
}

// The scale is passed in because it depends on the type: for printing, ScaleFlg 1 gives 1 and 2
// gives 0, while type 4 expects 1 even from ScaleFlg = 0.
Target print(int type, int scale) {
    Target t;
    t.type = type;
    t.printer = "Printer A";
    t.scale = scale;
    return t;
}

TEST(Readers, TargetInformationByTargetType) {
    struct Row { const char* what; std::uint32_t button; std::string extra; Target target; } rows[] = {
        {"image ignores save-as", 0x1000001, "", imageLike(0)},
        {"OCR with OmniPage", 0x1000102, "", ocr(0, "C:\\OCR\\omni.dll", 7)},
        {"OCR with the maker's program has no language", 0x1000002, "OCRAppID = 1\n", ocr(1, "C:\\OCR\\maker.exe", 0)},
        {"OCR with PageManager", 0x1000002, "OCRAppID = 2\n", ocr(2, "C:\\OCR\\pm.dll", 9)},
        {"OCR with an unknown application", 0x1000002, "OCRAppID = 3\n", ocr(3, "", 0)},
        {"e-mail", 0x1000004, "", imageLike(2)},
        {"file with save-as", 0x1000008, "", file(true)},
        {"file without save-as", 0x1000108, "SaveAs = 0\n", file(false)},
        {"print at actual size", 0x2000010, "", print(9, 1)},
        {"print fitted to the page", 0x2000004, "ScaleFlg = 2\n", print(7, 0)},
        {"PC-Fax send always at actual size", 0x4000001, "ScaleFlg = 0\n", print(4, 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The extra text comes after the common fields and may repeat a key, such as ScaleFlg = 2
        // after ScaleFlg = 1. The rows count on the later entry winning.
        Press p = press(row.button, section(row.button) + kTargetFields + row.extra);
        EXPECT_EQ(targetLines(row.target), block(p.trace, "GetTargetInfo"));
        // Nothing else may be traced between the outer in and out lines, and the scan parameters
        // must come before the target. The GetAppVersion block checked below therefore lies
        // outside this one.
        EXPECT_EQ(join({{in("GetActionParameter")}, block(p.trace, "GetScanParam"), block(p.trace, "GetTargetInfo"),
                        {out("GetActionParameter")}}),
                  block(p.trace, "GetActionParameter"));
        EXPECT_FALSE(block(p.trace, "GetAppVersion").empty());
    }
}

TEST(Readers, CustomScanRunsTheNamedActionWithItsOwnSettings) {
    // The two sections differ on purpose. ColorType 2 gives pixel type 1 and ColorType 0 gives 0,
    // so the pixel type checked below tells which section was read. The trace writes the IDs in
    // decimal: 0x1100001 is 17825793 and 0x20000 is 131072.
    const std::string settings = section(0x1100001) + "CorrespondBtnID = 0x20000\nColorType = 2\nOCRAppID = 1\n" +
                                 section(0x1000002) + "ColorType = 0\n";
    Press p = press(0x1100001, settings);
    EXPECT_EQ((Lines{in("GetCustomScanCorrespondBtnID"), detail("ButtonID=17825793"),
                     detail("Renewal-ButtonID=131072"), out("GetCustomScanCorrespondBtnID")}),
              block(p.trace, "GetCustomScanCorrespondBtnID"));
    EXPECT_TRUE(contains(block(p.trace, "GetTargetInfo"), detail("Target-Information TargetType=1")));
    EXPECT_TRUE(contains(block(p.trace, "GetTargetInfo"), detail("Target-Information OCRAppID=1")));
    EXPECT_TRUE(contains(block(p.trace, "GetScanParam"), detail("Scan-Parameter PixelType=1")))
        << "the custom button's own scan settings";
    // The data-control module is told the button that was pressed, not the action it stands for.
    EXPECT_TRUE(contains(p.calls, "SetFunction 0x1100001"));
    EXPECT_FALSE(contains(p.calls, "SetFunction 0x20000"));
}

// --- PC-Fax ----------------------------------------------------------------------------------

TEST(Readers, FaxReadersCopyTheLaunchFields) {
    const std::string fields = "LaunchPath = C:\\Fax\\tool.exe\nLaunchCmdLine = /run\nFaxImageFolder = C:\\Fax\\In\n";
    // PC-Fax View takes its program from PCFaxApplication here, even though its own section also
    // has a LaunchPath. The different paths make a mix-up visible.
    const std::string apps = "[Applications]\nPCFaxAppID = 0x42\nPCFaxApplication = C:\\PP\\viewer.exe\n";
    struct Row { std::uint32_t button; const char* action; Lines lines; } rows[] = {
        {0x4000002, "PC-Fax Receive",
         {detail("Launch Application FullPath=C:\\Fax\\tool.exe"), detail("Launch Application CommandLine=/run")}},
        {0x4000004, "PC-Fax View",
         {in("GetFaxRxViewInfo"), detail("Launch Application FullPath=C:\\PP\\viewer.exe"),
          detail("Fax Image-Saved Folder=C:\\Fax\\In"), out("GetFaxRxViewInfo")}},
        {0x4000008, "PC-Fax Address Launch",
         {in("GetFaxAddressInfo"), detail("Launch AddressBook FullPath=C:\\Fax\\tool.exe"),
          detail("Launch AddressBook CommandLine=/run"), out("GetFaxAddressInfo")}},
        {0x4000010, "PC-Fax Setup Launch",
         {in("GetFaxSetupInfo"), detail("Launch FaxSetup FullPath=C:\\Fax\\tool.exe"),
          detail("Launch FaxSetup CommandLine=/run"), out("GetFaxSetupInfo")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        Press p = press(row.button, apps + section(row.button) + fields);
        // The receive action traces its two fields without in and out lines of its own, so block()
        // can't find them. Each row's lines are counted from the banner instead.
        EXPECT_EQ(row.lines, afterBanner(p.trace, row.action, row.lines.size()));
    }
}

// --- memory card -----------------------------------------------------------------------------

Lines openLines(const std::string& vendor, const std::string& device, const std::string& storage) {
    return {in("GetCLTOpenInfo"), detail("Vender Name=" + vendor), detail("Device Name=" + device),
            detail("Storage Device Name=" + storage), out("GetCLTOpenInfo")};
}

TEST(Readers, CardOpenSplitsTheStorageDeviceName) {
    // The vendor is the text before the first space and the device the text up to the next one.
    // Two spaces in a row therefore give an empty device, and words after the second are ignored.
    // The storage name itself is traced whole.
    struct Row { std::string storage, vendor, device; } rows[] = {
        {"VENDOR MODEL Storage", "VENDOR", "MODEL"},
        {"VENDOR  MODEL", "VENDOR", ""},
        {"VENDOR", "VENDOR", ""},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.storage);
        Press p = press(0x8000001, "[Device]\nStoDevName = " + row.storage + "\n");
        EXPECT_EQ(openLines(row.vendor, row.device, row.storage), block(p.trace, "GetCLTOpenInfo"));
    }
}

TEST(Readers, CardCopyOptions) {
    const Lines open = openLines("VENDOR", "MODEL", "VENDOR MODEL Storage");
    // The options are translated, not copied: FolderMode 0 holds the folder structure, OverWrite 2
    // means 0, and TIF = 4 becomes 1. With AllFiles = 1 no single types are traced, even though
    // BMP is set; with 2 each type is listed, and absent ones are 0.
    struct Row { const char* what; std::string parts; Lines lines; } rows[] = {
        {"folder structure kept, all files",
         "FolderMode = 0\nDateNamedFolder = 5\nOverWrite = 2\nAllFiles = 1\nBMP = 1\n",
         {detail("Hold Folder-Construct=1."), detail("Copy To Date-Named-Folder=5."), detail("Copy OverWrite=0."),
          detail("Copy All Files=1.")}},
        {"date folders, chosen types",
         "FolderMode = 1\nFullDateName = 3\nOverWrite = 1\nAllFiles = 2\nBMP = 1\nTIF = 4\n",
         {detail("Hold Folder-Construct=0."), detail("Time-Stamp-FolderName=1."), detail("Copy OverWrite=1."),
          detail("Copy BMP-File =1."), detail("Copy JPG-File =0."), detail("Copy TIF-File =1."),
          detail("Copy PDF-File =0.")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Press p = press(0x8000002, "[Device]\nStoDevName = VENDOR MODEL Storage\n" + section(0x8000002) +
                                       "CLTDestFolder = C:\\Cards\nOpenFolder = 1\n" + row.parts);
        EXPECT_EQ(join({{in("GetCLTCopyInfo")}, open, {detail("Destination Folder=\"C:\\Cards\".")}, row.lines,
                        {out("GetCLTCopyInfo")}}),
                  block(p.trace, "GetCLTCopyInfo"));
    }
}

TEST(Readers, CardCopyAndViewNeedsAViewer) {
    const std::string viewers =
        "[Applications]\nCLTApplication.0x22 = C:\\PP\\viewer.exe\nCLTApplication.0x31 = C:\\PM\\pm.exe\n";
    // Both viewers are configured in the first row and 0x22, traced as 34, wins. A data-control
    // module that lacks the lookup function must behave as if no viewer were installed: ID 31 and
    // an empty path.
    struct Row { const char* what; std::string settings; std::string module; bool found; Lines viewer; } rows[] = {
        {"first installed viewer in turn", viewers, "ksqddctl.dll", true,
         {detail("Viewer Application-ID=34."), detail("Viewer Application-Path=\"C:\\PP\\viewer.exe\".")}},
        {"no viewer installed", "", "ksqddctl.dll", false,
         {detail("Viewer Application-ID=31."), detail("Viewer Application-Path=\"\".")}},
        {"module without GetCLTApplication", viewers, "datactl-no-GetCLTApplication/ksqddctl.dll", false,
         {detail("Viewer Application-ID=31."), detail("Viewer Application-Path=\"\".")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Press p = press(0x8000004, row.settings + section(0x8000004) + "OpenFolder = 1\nAllFiles = 1\n",
                        {.dataCtl = row.module});
        const Lines view = block(p.trace, "GetCLTViewInfo");
        // The ranges below step one line in from the front and three from the back. Four lines,
        // in, two viewer lines and out, are the least that keeps them valid, with the copy part
        // then empty.
        ASSERT_GE(view.size(), 4u);
        EXPECT_EQ(block(p.trace, "GetCLTCopyInfo"), Lines(view.begin() + 1, view.end() - 3));
        EXPECT_EQ(row.viewer, Lines(view.end() - 3, view.end() - 1));
        if (row.found)
            EXPECT_NE(kNoCardViewer, p.result);
        else
            EXPECT_EQ(kNoCardViewer, p.result) << "the copy does not run";
    }
}

// --- device tools and launchers --------------------------------------------------------------

TEST(Readers, LaunchReadersCopyPathAndCommandLine) {
    const std::string fields = "LaunchPath = C:\\Tools\\tool.exe\nLaunchCmdLine = /open x\n";
    // The four device tools share one inner reader, so its in and out lines are nested in their
    // own blocks. The two browser launchers trace their fields directly, with the command line
    // shown as the file path.
    const Lines tool = {in("GetDevSttngLaunchInfo"), detail("App Path=\"C:\\Tools\\tool.exe\""),
                        detail("Command-Line=\"/open x\""), out("GetDevSttngLaunchInfo")};
    const Lines browser = {detail("Browser-Path=\"C:\\Tools\\tool.exe\""), detail("File-Path=\"/open x\"")};
    struct Row { std::uint32_t button; const char* reader; Lines inner; } rows[] = {
        {0x10000001, "GetDevSttngRSPInfo", tool},     {0x10000002, "GetDevSttngQckDialInfo", tool},
        {0x10000004, "GetDevSttngInkLvInfo", tool},   {0x10000008, "GetDevSttngStatMonInfo", tool},
        {0x10000010, "GetLaunchUsrGuidInfo", browser}, {0x20200001, "GetLaunchSupportalInfo", browser},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reader);
        Press p = press(row.button, section(row.button) + fields);
        EXPECT_EQ(join({{in(row.reader)}, row.inner, {out(row.reader)}}), block(p.trace, row.reader));
    }
}

// --- full fields -----------------------------------------------------------------------------

TEST(Readers, FullTextFieldsAreTracedWithoutOverrun) {
    // Each value fills its field to the last character, leaving no terminator to stop at. Every
    // neighbour gets another letter, so a trace that reads on shows foreign characters.
    const std::string path(520, 'L'), command(520, 'C'), format(260, 'F'), saveAs(260, 'S');
    const std::string device(100, 'M');
    // The padding brings the storage name to exactly 260 characters: 2 for the vendor and its
    // space, 100 for the device, 1 for the second space and 157 of x.
    const std::string storage = "V " + device + " " + std::string(260 - 3 - device.size(), 'x');
    struct Row { const char* what; std::uint32_t button; std::string settings; Lines wanted; } rows[] = {
        // LaunchCmdLine is the record's last field: past it lies whatever the stack holds.
        {"launch fields", 0x10000001, "LaunchPath = " + path + "\nLaunchCmdLine = " + command + "\n",
         {detail("App Path=\"" + path + "\""), detail("Command-Line=\"" + command + "\"")}},
        {"name format before its neighbour", 0x1000001,
         "FileNameFormat = " + format + "\nSaveAsFileNameFormat = " + saveAs + "\n",
         {detail("Target-Information FileNameFormat=" + format)}},
        {"fax image folder", 0x4000004, "FaxImageFolder = " + path + "\nLaunchPath = " + command + "\n",
         {detail("Fax Image-Saved Folder=" + path)}},
        {"browser fields", 0x20200001, "LaunchPath = " + path + "\nLaunchCmdLine = " + command + "\n",
         {detail("Browser-Path=\"" + path + "\""), detail("File-Path=\"" + command + "\"")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Press p = press(row.button, section(row.button) + row.settings);
        for (const std::string& line : row.wanted) EXPECT_TRUE(contains(p.trace, line)) << line.substr(0, 60);
    }
    // The card case stands apart from the rows because the storage name is read from [Device], not
    // from the button's section.
    Press card = press(0x8000001, "[Device]\nStoDevName = " + storage + "\n");
    const Lines open = block(card.trace, "GetCLTOpenInfo");
    ASSERT_EQ(5u, open.size());
    EXPECT_EQ(detail("Vender Name=V"), open[1]);
    EXPECT_EQ(detail("Device Name=" + device), open[2]);
}

}  // namespace
