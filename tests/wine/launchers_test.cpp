// The PC-Fax, device-tool and help buttons through DispatchFuncMessage: what each one
// started, with which command line and from which folder, as the recording program saw it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FctlHarness.h"
#include "StartMarker.h"

using namespace testenv;

namespace {

// Presses one launcher button at a time and compares the result code, the command line and folder
// that the started program recorded, and the library's trace. The programs to start are copies of
// the recorder, which write to a log in the scratch folder named by FCTL_RECORDER_LOG. Both log
// and trace grow through a test: tests with several presses wait for one more recorded line each
// time, and lastPress cuts the trace down to the newest press. Where a launch must fail, a marker
// program started afterwards shows that nothing was recorded before it.
constexpr std::int32_t kFaxReceive = 0x4000002, kFaxView = 0x4000004, kFaxAddressBook = 0x4000008,
                       kFaxSetup = 0x4000010, kRemoteSetup = 0x10000001, kQuickDial = 0x10000002,
                       kInkLevel = 0x10000004, kStatusMonitor = 0x10000008, kUsersGuide = 0x10000010,
                       kSupportal = 0x20200001;

// Levels are compared as text, exactly as they stand in the trace, so the leading zeros matter.
constexpr const char* kErrorLevel = "00010000";
constexpr const char* kTraceLevel = "00040000";

// The folder of the running test program, without a trailing backslash. The fax programs are
// expected to start in it, unlike the device tools, which start in their own folder.
std::string hostFolder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, n);
    return folder.substr(0, folder.find_last_of('\\'));
}

// When the buffer is too small, GetShortPathNameA answers the size it needs instead of a length,
// hence the upper bound. The file must exist; any failure gives an empty string.
std::string shortPathOf(const std::string& path) {
    char shortPath[MAX_PATH];
    DWORD n = GetShortPathNameA(path.c_str(), shortPath, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::string(shortPath, n) : std::string();
}

// A recorded command line split into the program (its quotes removed) and the rest, which
// keeps its leading blank. Wine quotes a program path with blanks that it had to search for.
struct Started {
    std::string program;
    std::string rest;
};
// "C:\My Tools\x.exe" /dial with the path in quotes gives the path without them and " /dial" as
// the rest. An unquoted line is cut at its first blank, so a program path with blanks comes out
// whole only if it was quoted. A quote that is never closed leaves the line uncut.
Started splitCommandLine(const std::string& cmd) {
    if (!cmd.empty() && cmd.front() == '"') {
        std::size_t close = cmd.find('"', 1);
        if (close == std::string::npos) return {cmd, ""};
        return {cmd.substr(1, close - 1), cmd.substr(close + 1)};
    }
    std::size_t blank = cmd.find(' ');
    if (blank == std::string::npos) return {cmd, ""};
    return {cmd.substr(0, blank), cmd.substr(blank)};
}

// Folders compare with or without their trailing backslash.
bool samePath(std::string a, std::string b) {
    auto trim = [](std::string& s) {
        if (s.size() > 3 && s.back() == '\\') s.pop_back();
    };
    trim(a);
    trim(b);
    // Only the text is compared, without regard to case. A short path and the long path of the
    // same file count as different.
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

// The shell's folder verb must start the recorder (tools/setup-prefix.sh), with no DDE
// conversation that would make the shell report the launch as busy.
bool folderVerbIsRecorder() {
    char command[1024];
    // The size goes in as the buffer's bytes. RegGetValueA ends the string with a zero itself and
    // refuses a value of another type.
    DWORD size = sizeof command;
    if (RegGetValueA(HKEY_CLASSES_ROOT, "Folder\\shell\\open\\command", nullptr, RRF_RT_REG_SZ, nullptr, command,
                     &size) != ERROR_SUCCESS)
        return false;
    HKEY dde = nullptr;
    // The mere presence of the key is enough to say no, whatever it holds.
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "Folder\\shell\\open\\ddeexec", 0, KEY_READ, &dde) == ERROR_SUCCESS) {
        RegCloseKey(dde);
        return false;
    }
    return samePath(joinPath(binDir(), "fctl_recorder.exe"), splitCommandLine(command).program);
}

// The lines of the latest button press, from the dispatcher's in line on.
std::vector<TraceLine> lastPress(const std::vector<TraceLine>& lines) {
    // Searches backwards, so the newest press is found first. No such line gives an empty result,
    // in which hasLine finds nothing.
    auto in = std::find_if(lines.rbegin(), lines.rend(), [](const TraceLine& line) {
        return line.text == "###QD3 FCtl### FunctionMain::DispatchFunction() in";
    });
    // base() of a reverse iterator points one past the element found, so one is taken off to keep
    // the dispatcher's line: for a match at index 6, base() is 7 and the copy starts at 6.
    return in == lines.rend() ? std::vector<TraceLine>{} : std::vector<TraceLine>(in.base() - 1, lines.end());
}

// Level and text must both match in full. Some error lines in these tests differ only by a full
// stop at the end.
bool hasLine(const std::vector<TraceLine>& lines, const std::string& level, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const TraceLine& line) { return line.level == level && line.text == text; });
}

// One launcher button as the data-control stand-in hands it over.
struct ButtonSettings {
    // The tests fill this by position, so the order of the fields must stay. The last three have
    // defaults, which lets buttons that do not view faxes give only the first three.
    std::int32_t button;
    std::string launchPath;
    std::string launchCmdLine;
    std::string faxImageFolder{};
    std::int32_t faxAppId = 0;
    std::string faxViewerPath{};
};

class LaunchersTest : public ::testing::Test {
protected:
    // The log's path comes from fctl_, so fctl_ has to be declared before recorderLog_. The
    // variable is set before any press, and the started programs inherit it.
    LaunchersTest() : recorderLog_("FCTL_RECORDER_LOG", fctl_.dir().file("recorder.log")) {}

    // A copy of the recording program under the given name in a sub-folder of the scratch
    // folder (both may hold blanks); returns its full path.
    std::string recorderCopy(const std::string& folder, const std::string& name) const {
        std::string dir = fctl_.dir().file(folder);
        CreateDirectoryA(dir.c_str(), nullptr);
        std::string path = joinPath(dir, name);
        // FALSE lets the copy replace an existing file.
        EXPECT_TRUE(CopyFileA(joinPath(binDir(), "fctl_recorder.exe").c_str(), path.c_str(), FALSE)) << path;
        return path;
    }

    // The settings are written before the library is loaded, and each press loads and unloads it
    // anew, so library state does not carry over from one row to the next. A failed init is noted
    // without stopping, so that release and unload still run.
    std::int32_t press(const ButtonSettings& settings) {
        fctl_.writeSettings(settingsText(settings));
        fctl_.load();
        EXPECT_EQ(0, fctl_.init());
        std::int32_t result = fctl_.dispatch(settings.button);
        fctl_.release();
        fctl_.unload();
        return result;
    }

    // A started program records its line in its own time, so the log has to be waited for. The
    // count is the total since the test began, not that of the last press.
    std::vector<RecorderLine> started(std::size_t count) const {
        return waitForRecorder(fctl_.dir().file("recorder.log"), count);
    }
    // What the presses started, as seen once a marker started by `route` has been recorded.
    std::vector<RecorderLine> startedBefore(StartRoute route) const {
        // Waiting alone cannot show that nothing was started, as a slow start might still be under
        // way. The route is the one the launch under test would have taken.
        return startsBeforeMarker(fctl_.dir().file("recorder.log"), route);
    }

    // The data-control stand-in's settings: the button's section and the fax viewer.
    static std::string settingsText(const ButtonSettings& settings) {
        char section[32];
        // The section is the button in upper-case hex, such as [0x4000002] for kFaxReceive. The
        // application id further down is written in decimal, so 0x1F goes out as 31 and -1 keeps
        // its sign.
        std::snprintf(section, sizeof section, "[0x%X]\n", static_cast<unsigned>(settings.button));
        return std::string(section) + "LaunchPath = " + settings.launchPath + "\n" +
               "LaunchCmdLine = " + settings.launchCmdLine + "\n" + "FaxImageFolder = " + settings.faxImageFolder +
               "\n" + "[Applications]\n" + "PCFaxAppID = " + std::to_string(settings.faxAppId) + "\n" +
               "PCFaxApplication = " + settings.faxViewerPath + "\n";
    }

    FctlHarness fctl_;
    ScopedEnv recorderLog_;
};

}  // namespace

TEST_F(LaunchersTest, FaxReceiveStartsTheShortPathFromTheHostFolder) {
    const std::string program = recorderCopy("Fax Tools", "fax receive.exe");
    const std::string shortPath = shortPathOf(program);
    // Both the folder and the file name hold blanks, so a short path without any shows that
    // shortening took place. The exact comparison of the command line below relies on it.
    ASSERT_EQ(std::string::npos, shortPath.find(' ')) << shortPath;

    EXPECT_EQ(0, press({kFaxReceive, program, "/receive /quiet"}));

    auto lines = started(1);
    ASSERT_EQ(1u, lines.size());
    // Compared as a whole, since a path without blanks needs no quotes.
    EXPECT_EQ(shortPath + " /receive /quiet", lines[0].cmd);
    EXPECT_TRUE(samePath(hostFolder(), lines[0].cwd)) << lines[0].cwd;
    auto trace = lastPress(fctl_.trace());
    EXPECT_TRUE(hasLine(trace, kTraceLevel, "\tQD3 FCtl\t Get Short Application FullPath"));
    EXPECT_TRUE(hasLine(trace, kTraceLevel, "\tQD3 FCtl\t Short Application FullPath=" + shortPath));
    EXPECT_TRUE(hasLine(trace, kTraceLevel, "\tQD3 FCtl\t Command-Line=" + shortPath + " /receive /quiet"));
}

TEST_F(LaunchersTest, AddressBookAndSetUpStartTheLongPathUnquoted) {
    struct Row { const char* name; std::int32_t button; const char* parameters; const char* method; } rows[] = {
        {"address book", kFaxAddressBook, "/book", "PcFax::FaxAddressBook"},
        {"address book, no parameters", kFaxAddressBook, "", "PcFax::FaxAddressBook"},
        {"set-up", kFaxSetup, "/setup 2", "PcFax::FaxSetUp"},
        {"set-up, no parameters", kFaxSetup, "", "PcFax::FaxSetUp"},
    };
    const std::string program = recorderCopy("Fax Tools", "fax tool.exe");
    std::size_t count = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The blank is there even when no parameters follow, so the traced line then ends in one.
        const std::string expected = program + " " + row.parameters;
        EXPECT_EQ(0, press({row.button, program, row.parameters}));

        auto lines = started(++count);
        ASSERT_EQ(count, lines.size());
        // Wine hands the started program the path it found quoted; what was asked for is traced.
        Started got = splitCommandLine(lines.back().cmd);
        EXPECT_TRUE(samePath(program, got.program)) << got.program;
        // With no parameters the rest is a single blank, not an empty string; the device tools
        // leave it out.
        EXPECT_EQ(std::string(" ") + row.parameters, got.rest);
        EXPECT_TRUE(samePath(hostFolder(), lines.back().cwd)) << lines.back().cwd;
        auto trace = lastPress(fctl_.trace());
        EXPECT_TRUE(hasLine(trace, kTraceLevel, "\tQD3 FCtl\t Command-Line=" + expected));
        EXPECT_TRUE(hasLine(trace, kTraceLevel, std::string("###QD3 FCtl### ") + row.method + "() in"));
        EXPECT_TRUE(hasLine(trace, kTraceLevel, std::string("###QD3 FCtl### ") + row.method + "() out"));
    }
}

TEST_F(LaunchersTest, MissingFaxProgramFailsWithTheErrorLine) {
    const std::int32_t buttons[] = {kFaxReceive, kFaxAddressBook, kFaxSetup};
    for (std::int32_t button : buttons) {
        SCOPED_TRACE(button);
        // The address book and set-up hand on the long path, fax receive a shortened one, which
        // Windows cannot give for a missing file. All three must still end in the same code.
        EXPECT_EQ(0xC0121, press({button, fctl_.dir().file("no such fax.exe"), "/x"}));
        // This text has no full stop at the end, while the device tools' line has one.
        EXPECT_TRUE(hasLine(lastPress(fctl_.trace()), kErrorLevel, "###### QD3 FCtl ERROR ###### Launch Application Failed"));
    }
    EXPECT_TRUE(startedBefore(StartRoute::Process).empty());
}

TEST_F(LaunchersTest, DeviceToolsStartFromTheirOwnFolderWithTheirParameters) {
    struct Row { const char* name; std::int32_t button; const char* parameters; } rows[] = {
        {"remote set-up", kRemoteSetup, "/rsp \"Alpha 300\""},
        {"quick dial", kQuickDial, "/dial"},
        {"ink level", kInkLevel, ""},
        // No installed printer uses this driver: the text goes out as read.
        {"status monitor", kStatusMonitor, "NoSuchDriver on USB001 /SHOW"},
    };
    // The blanks in the folder and file name make the start depend on the path being kept
    // together.
    const std::string program = recorderCopy("Device Tools", "dev tool.exe");
    const std::string folder = fctl_.dir().file("Device Tools");
    std::size_t count = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(0, press({row.button, program, row.parameters}));

        auto lines = started(++count);
        ASSERT_EQ(count, lines.size());
        Started got = splitCommandLine(lines.back().cmd);
        EXPECT_TRUE(samePath(program, got.program)) << got.program;
        // Empty parameters leave nothing behind the program, not even a blank. Quotes inside the
        // parameters must arrive untouched, as in /rsp "Alpha 300".
        EXPECT_EQ(*row.parameters ? std::string(" ") + row.parameters : std::string(), got.rest);
        // The working folder is that of the tool itself, not the host's.
        EXPECT_TRUE(samePath(folder, lines.back().cwd)) << lines.back().cwd;
        auto trace = lastPress(fctl_.trace());
        EXPECT_TRUE(hasLine(trace, kTraceLevel, "###QD3 FCtl### DeviceSetting::LaunchExe() in"));
        EXPECT_TRUE(hasLine(trace, kTraceLevel, "###QD3 FCtl### DeviceSetting::LaunchExe() out"));
    }
}

TEST_F(LaunchersTest, StatusMonitorTracesItsTextBeforeAndAfterTheRewrite) {
    const std::string program = recorderCopy("Device Tools", "status monitor.exe");
    const std::string text = "NoSuchDriver on USB001 /SHOW";
    EXPECT_EQ(0, press({kStatusMonitor, program, text}));

    auto trace = lastPress(fctl_.trace());
    // Both lines carry the same text because the driver named in it is not installed and the
    // rewrite changes nothing. Only the opening words differ, and they are padded to equal length.
    EXPECT_TRUE(hasLine(trace, kTraceLevel, "\tQD3 FCtl\t Reform   StatusMOnitor Command-Line=\"" + text + "\""));
    EXPECT_TRUE(hasLine(trace, kTraceLevel, "\tQD3 FCtl\t Reformed StatusMOnitor Command-Line=\"" + text + "\""));
    // Waits for the recorder's line, which also shows that the traced text led to a single start.
    ASSERT_EQ(1u, started(1).size());
}

TEST_F(LaunchersTest, RefusedDeviceToolLaunchFailsWithTheErrorLine) {
    const std::int32_t buttons[] = {kRemoteSetup, kQuickDial, kInkLevel, kStatusMonitor};
    for (std::int32_t button : buttons) {
        SCOPED_TRACE(button);
        EXPECT_EQ(0x802001, press({button, fctl_.dir().file("no such tool.exe"), "/x"}));
        EXPECT_TRUE(hasLine(lastPress(fctl_.trace()), kErrorLevel,
                            "###### QD3 FCtl ERROR ###### Launch Application Failed."));
    }
    // The marker goes through the shell here, where the fax programs' test uses a plain process.
    EXPECT_TRUE(startedBefore(StartRoute::Shell).empty());
}

TEST_F(LaunchersTest, HelpButtonsOpenTheDocumentInTheBrowser) {
    // The browser is a recorder copy that only notes its arguments, so neither the file nor the
    // address has to exist. The address has to arrive with its query unchanged.
    struct Row { const char* name; std::int32_t button; const char* document; } rows[] = {
        {"user's guide", kUsersGuide, "C:\\Guide\\index.htm"},
        {"Supportal", kSupportal, "http://support.example/device?model=300"},
    };
    const std::string browser = recorderCopy("Web Browser", "browser.exe");
    std::size_t count = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(0, press({row.button, browser, row.document}));

        auto lines = started(++count);
        ASSERT_EQ(count, lines.size());
        Started got = splitCommandLine(lines.back().cmd);
        EXPECT_TRUE(samePath(browser, got.program)) << got.program;
        EXPECT_EQ(std::string(" ") + row.document, got.rest);
    }
}

TEST_F(LaunchersTest, RefusedHelpLaunchGivesTheButtonsCode) {
    // Each help button has a code of its own, unlike the fax and device buttons, which share one
    // within their group.
    struct Row { const char* name; std::int32_t button; std::int32_t code; } rows[] = {
        {"user's guide", kUsersGuide, 0x8000101},
        {"Supportal", kSupportal, 0x8000102},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.code, press({row.button, fctl_.dir().file("no such browser.exe"), "index.htm"}));
        // A refused help launch must leave no line at error level, whatever its text, so every
        // line of the press is looked at.
        for (const TraceLine& line : lastPress(fctl_.trace())) EXPECT_NE(kErrorLevel, line.level) << line.text;
    }
    EXPECT_TRUE(startedBefore(StartRoute::Shell).empty());
}

TEST_F(LaunchersTest, FaxViewWithoutViewerOpensTheFolderThroughTheShell) {
    // Checked first, since with another program behind the folder verb the presses would open that
    // one and the recorder's line would never come.
    ASSERT_TRUE(folderVerbIsRecorder())
        << "the prefix lacks the recorder as folder verb: run under tools/wine-session.sh with FCTL_BIN_DIR";
    // With no viewer path set, these ids all lead to the folder being opened.
    const std::int32_t ids[] = {0, 0x23, -1};
    const std::string folder = fctl_.dir().file("Fax Images");
    CreateDirectoryA(folder.c_str(), nullptr);
    std::size_t count = 0;
    for (std::int32_t id : ids) {
        SCOPED_TRACE(id);
        EXPECT_EQ(0, press({kFaxView, "", "", folder, id, ""}));

        auto lines = started(++count);
        ASSERT_EQ(count, lines.size());
        // The line is compared whole: program and folder each stand in quotes, so the blank in the
        // folder's name does not split it.
        EXPECT_EQ("\"" + joinPath(binDir(), "fctl_recorder.exe") + "\" \"" + folder + "\"", lines.back().cmd);
        auto trace = lastPress(fctl_.trace());
        // This line is written at error level although the press succeeds and answers 0.
        EXPECT_TRUE(hasLine(trace, kErrorLevel, "\tQD3 FCtl\t Open Fax Folder by Explorer."));
        EXPECT_TRUE(hasLine(trace, kTraceLevel, "\tQD3 FCtl\t Launch folder path = " + folder));
    }
}

TEST_F(LaunchersTest, FaxViewOfAMissingFolderGivesTheFolderOpenersCode) {
    EXPECT_EQ(0x31C46, press({kFaxView, "", "", fctl_.dir().file("no such folder"), 0, ""}));
    EXPECT_TRUE(hasLine(lastPress(fctl_.trace()), kErrorLevel, "###### QD3 FCtl ERROR ###### Open Folder Failed."));
    // The marker takes the folder verb, the way a wrongly opened folder would have been started.
    EXPECT_TRUE(startedBefore(StartRoute::FolderVerb).empty());
}

TEST_F(LaunchersTest, FaxViewWithAMissingViewerFileOpensNothingAndFails) {
    // For all of these ids a viewer path that leads to no file ends the press. The fax folder
    // exists, so the failure can only come from the viewer, and the folder must not be opened in
    // its place.
    const std::int32_t ids[] = {0x1F, 0x20, 0x31, 0x21, 0x22, 0x42};
    const std::string folder = fctl_.dir().file("Fax Images");
    CreateDirectoryA(folder.c_str(), nullptr);
    for (std::int32_t id : ids) {
        SCOPED_TRACE(id);
        EXPECT_EQ(0xC011F, press({kFaxView, "", "", folder, id, fctl_.dir().file("no such viewer.exe")}));
        auto trace = lastPress(fctl_.trace());
        EXPECT_TRUE(hasLine(trace, kErrorLevel, "###### QD3 FCtl ERROR ###### Fax Viewer EXE can not find."));
        EXPECT_FALSE(hasLine(trace, kErrorLevel, "\tQD3 FCtl\t Open Fax Folder by Explorer."));
    }
    EXPECT_TRUE(startedBefore(StartRoute::Shell).empty());
}

TEST_F(LaunchersTest, FaxViewStartsPageManagerFromTheHostFolderWithoutTheFaxFolder) {
    // These ids are the ones traced as PageManager. Each gets the same viewer, so the three rows
    // may differ only in the id.
    const std::int32_t ids[] = {0x1F, 0x20, 0x31};
    const std::string viewer = recorderCopy("Page Manager", "page manager.exe");
    const std::string folder = fctl_.dir().file("Fax Images");
    CreateDirectoryA(folder.c_str(), nullptr);
    std::size_t count = 0;
    for (std::int32_t id : ids) {
        SCOPED_TRACE(id);
        EXPECT_EQ(0, press({kFaxView, "", "", folder, id, viewer}));

        auto lines = started(++count);
        ASSERT_EQ(count, lines.size());
        Started got = splitCommandLine(lines.back().cmd);
        EXPECT_TRUE(samePath(viewer, got.program)) << got.program;
        // An empty rest shows that the fax folder was not handed to the viewer, although it is set
        // and exists.
        EXPECT_EQ("", got.rest);
        EXPECT_TRUE(samePath(hostFolder(), lines.back().cwd)) << lines.back().cwd;
        EXPECT_TRUE(hasLine(lastPress(fctl_.trace()), kTraceLevel, "\tQD3 FCtl\t Fax Viewer is PageManager"));
    }
}

TEST_F(LaunchersTest, FaxViewerTheShellRefusesFailsWithTheErrorLine) {
    // A file with no program registered for its type.
    const std::string viewer = fctl_.dir().file("viewer.fctlnoassoc");
    // The file has to exist, or the press would stop at the check for a missing viewer. That case
    // answers the same 0xC011F, so only the error line tells the two apart.
    writeFile(viewer, "not a program");
    EXPECT_EQ(0xC011F, press({kFaxView, "", "", fctl_.dir().path(), 0x1F, viewer}));
    EXPECT_TRUE(hasLine(lastPress(fctl_.trace()), kErrorLevel, "###### QD3 FCtl ERROR ###### Launch PageManager Failed"));
    EXPECT_TRUE(startedBefore(StartRoute::Shell).empty());
}
