// Finding the card drive, opening the card, and showing the copy: the folder window (through
// the recorder as the shell's folder verb), PageManager (the recorder as the viewer program)
// and PaperPort (the automation stand-in).
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <optional>
#include <string>
#include <vector>

#include "CardFixture.h"
#include "ScopedFolderVerb.h"
#include "PaperPortStandIn.h"

using namespace card_test;
using testenv::RecorderLine;

namespace {

// Presses the card buttons of the host through press() and judges each run from three sides: the
// returned code, the trace text and the command lines that started programs leave in the
// recorder's log. The fixture puts one photo on the card and names that log through an environment
// variable, so a test only varies the drive search, the settings or the viewer. Failure tests also
// check how far a press got: a failed search must not reach the copy, while a failed viewer must
// leave the copied file in place.
constexpr std::int32_t kLibraryNotLoaded = 0x32305;
// Expected when the viewer cannot be started at all: a program path the shell refuses, or a
// PaperPort object that cannot be created.
constexpr std::int32_t kNoCardViewer = 0x401201;
// Expected when PaperPort fails at another stage: OLE does not start, or OpenDesktop hands back no
// object.
constexpr std::int32_t kViewerLaunchFailed = 0x430102;

std::string recorder() { return testenv::joinPath(testenv::binDir(), "fctl_recorder.exe"); }

class CardViewTest : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // The base fixture has to be set up first. This is the only file put on the card here,
        // which is why the tests expect copied() to hold exactly one entry.
        putOnCard("DCIM\\100ABCDE\\IMG_0001.JPG", "photo");
    }
    // Waits until the recorder's log holds the given number of lines, because a started program
    // writes its line in its own time, possibly after press() has returned.
    std::vector<RecorderLine> started(std::size_t count = 1) const {
        return testenv::waitForRecorder(recorderLog_, count);
    }
    // A short wait: programs that were started have written by then.
    std::vector<RecorderLine> nothingStarted() const { return testenv::waitForRecorder(recorderLog_, 1, 2000); }
    // Builds the settings text that assigns a viewer program to an application identifier; 0x1F
    // and a path give "[Applications]", then "CLTApplication.0x1F = " and the path. The fixed part
    // takes at most 43 characters even with eight hex digits, so it fits the 64 bytes; the path is
    // appended outside that buffer and may be of any length.
    static std::string viewer(int appId, const std::string& path) {
        char line[64];
        std::snprintf(line, sizeof line, "[Applications]\nCLTApplication.0x%X = ", static_cast<unsigned>(appId));
        return line + path + "\n";
    }

    // Must stay declared before recorderEnv_, whose initializer reads it; members are initialized
    // in order of declaration.
    std::string recorderLog_ = fctl_.dir().file("recorder.log");
    testenv::ScopedEnv recorderEnv_{"FCTL_RECORDER_LOG", recorderLog_};
};

TEST_F(CardViewTest, OpenShowsTheCardsRoot) {
    EXPECT_EQ(0, press(kOpen));
    const std::vector<RecorderLine> lines = started();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("\"" + recorder() + "\" \"K:\\\"", lines[0].cmd);
    const Lines trace = fctl_.traceTexts();
    EXPECT_TRUE(contains(trace, detail("Open CLT Folder.")));
    EXPECT_TRUE(contains(trace, detail("DrivePath=\"K:\\\".")));
    // The window must be usable again once the button's work is done.
    EXPECT_TRUE(IsWindowEnabled(fctl_.window()));
}

TEST_F(CardViewTest, OpenWithoutACardInTheSlot) {
    testenv::ScopedEnv drive("KSQDSRCH_DRIVE", std::string(kEmptySlot));
    EXPECT_EQ(0x401D02, press(kOpen));
    EXPECT_TRUE(contains(fctl_.traceTexts(), error("Media Card is not inserted.")));
    EXPECT_TRUE(nothingStarted().empty());
}

TEST_F(CardViewTest, SearchModuleFailuresEndEveryCardButton) {
    // Each row breaks the search in a different way and is tried with all three card buttons,
    // twelve presses in total. An empty line means that no error text may appear: the module's own
    // result 0x1234 is passed on as it is, without a message.
    struct Row {
        const char* what;
        const char* module;  // below the bin folder; null: none in the host's folder
        std::optional<std::string> drive;
        std::optional<std::string> result;
        std::int32_t expected;
        std::string line;
    } rows[] = {
        {"module absent", nullptr, "K:\\", std::nullopt, kLibraryNotLoaded,
         error("Cannot Load Library. \"" + hostFolder() + "\\ksqdsrch.dll\"")},
        {"entry point missing", "search-no-Search_DeviceDrive\\ksqdsrch.dll", "K:\\", std::nullopt, 0x40231B,
         error("Cannot Get Library Function.")},
        {"own result", "ksqdsrch.dll", "K:\\", "0x1234", 0x1234, ""},
        {"zero and no path", "ksqdsrch.dll", std::nullopt, std::nullopt, 0x401D1A, error("Cannot Get Drive-Path.")},
    };
    for (const Row& row : rows) {
        for (std::int32_t button : {kOpen, kCopy, kCopyAndView}) {
            SCOPED_TRACE(std::string(row.what) + " " + std::to_string(button));
            // The module is put in place or deleted anew for each press, so that "module absent"
            // does not depend on what an earlier press or the fixture left in the folder.
            if (row.module)
                useSearchModule(row.module);
            else
                DeleteFileA(searchModule().c_str());
            testenv::ScopedEnv drive("KSQDSRCH_DRIVE", row.drive);
            testenv::ScopedEnv result("KSQDSRCH_RESULT", row.result);
            // The open-folder flag and a working viewer are both set, so a press that went on
            // after the failed search would have something to start and would show up in the
            // recorder's log.
            EXPECT_EQ(row.expected, press(button, {.openFolder = 1}, viewer(0x31, recorder())));
            const Lines trace = fctl_.traceTexts();
            // error("") yields the bare error prefix. withPrefix returns the matching lines
            // without it, hence the substr on the expected text. Comparing whole lists also
            // catches a second, unexpected error line.
            EXPECT_EQ(row.line.empty() ? Lines{} : Lines{row.line.substr(error("").size())},
                      withPrefix(trace, error("")));
            EXPECT_FALSE(contains(trace, in("Cardloft::CopyCLTtoFolder")));
            // The trace line for leaving the search must appear even when the search fails early.
            EXPECT_TRUE(contains(trace, out("Cardloft::SearchDrive2k")));
            EXPECT_EQ(nullptr, GetModuleHandleA("ksqdsrch.dll")) << "unloaded after the search";
        }
    }
    // Checked once after all rows, since the log is not cleared in between and every check of this
    // kind waits up to two seconds.
    EXPECT_TRUE(nothingStarted().empty());
}

TEST_F(CardViewTest, CopyThenOpenTheDestinationWithABackslash) {
    EXPECT_EQ(0, press(kCopy, {.openFolder = 1}));
    const std::vector<RecorderLine> lines = started();
    ASSERT_EQ(1u, lines.size());
    // The folder is passed with a backslash added at its end, while the trace line below shows it
    // without one.
    EXPECT_EQ("\"" + recorder() + "\" \"" + destination_ + "\\\"", lines[0].cmd);
    EXPECT_TRUE(contains(fctl_.traceTexts(), detail("Open Folder\"" + destination_ + "\".")));
}

TEST_F(CardViewTest, FailedCheckOpensNothing) {
    // With a destination that cannot be written, the press must end before the folder is opened,
    // although the open-folder flag is set.
    destination_ = kReadOnlyDrive;
    EXPECT_EQ(0x400E0E, press(kCopy, {.openFolder = 1}));
    EXPECT_TRUE(nothingStarted().empty());
}

TEST_F(CardViewTest, PageManagerGetsTheTreeParameter) {
    // Three identifiers lead to the same PageManager command line.
    for (int appId : {0x31, 0x20, 0x1F}) {
        SCOPED_TRACE(appId);
        // Both leftovers of the previous round have to go: an old log line would satisfy started()
        // at once and make the count wrong, and an existing copy would raise the overwrite
        // question.
        DeleteFileA(recorderLog_.c_str());
        testenv::removeTree(destination_);
        EXPECT_EQ(0, press(kCopyAndView, {.openFolder = 1}, viewer(appId, recorder())));
        const std::vector<RecorderLine> lines = started();
        ASSERT_EQ(1u, lines.size());
        // The folder follows -tree directly, with no space and no quotes, and ends in a backslash.
        EXPECT_EQ("\"" + recorder() + "\" -tree" + destination_ + "\\", lines[0].cmd);
        EXPECT_EQ(1u, copied().size());
        EXPECT_TRUE(contains(fctl_.traceTexts(), detail("View Copy File with PageManager.")));
    }
}

TEST_F(CardViewTest, PageManagerRefusedByTheShell) {
    EXPECT_EQ(kNoCardViewer, press(kCopyAndView, {}, viewer(0x31, "C:\\no\\such\\PageManager.exe")));
    EXPECT_TRUE(contains(fctl_.traceTexts(), error("Open PageManager Failed.")));
    EXPECT_EQ(1u, copied().size()) << "the copy stays";
}

TEST_F(CardViewTest, CancelledOrFailedCopyIsReportedAndShowsNothing) {
    // Both ways of not finishing the copy must give the same result code and the same single error
    // line.
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled at the overwrite question" : "failed");
        testenv::removeTree(destination_);
        std::optional<Answerer> answerer;
        HANDLE hold = INVALID_HANDLE_VALUE;
        if (cancelled) {
            // A first, successful copy puts the file in the destination, so that the second press
            // meets the overwrite question. The answerer is started only after it and waits for
            // one dialog.
            ASSERT_EQ(0, press(kCopy));
            answerer.emplace(IDCANCEL, 1);
        } else {
            // The shell cannot read a file held open without sharing.
            hold = CreateFileA("K:\\DCIM\\100ABCDE\\IMG_0001.JPG", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                               nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, hold);
        }
        EXPECT_EQ(0x401011, press(kCopyAndView, {}, viewer(0x31, recorder())));
        // Released before the next round, whose first copy needs to read this very file.
        if (hold != INVALID_HANDLE_VALUE) CloseHandle(hold);
        if (answerer) {
            EXPECT_TRUE(answerer->answeredAll());
        }
        const Lines trace = fctl_.traceTexts();
        // Only the start of the line is matched, because the value after it depends on how the
        // copy ended. The two spaces are part of the traced text.
        EXPECT_EQ(1u, withPrefix(trace, error("Copy File  not succeed. SHFileOperation Return = ")).size());
        EXPECT_FALSE(contains(trace, detail("View Copy File with Application.")));
        EXPECT_TRUE(nothingStarted().empty());
    }
}

// Explorer refusing the folder: the card's root for Open, the destination after a copy,
// which stays.
TEST_F(CardViewTest, ExplorerRefusesTheFolder) {
    // The verb points at a program that does not exist, so the shell's attempt to open any folder
    // fails.
    testenv::ScopedFolderVerb verb("\"" + fctl_.dir().file("no-explorer.exe") + "\" \"%1\"");
    EXPECT_EQ(0x31C46, press(kOpen));
    EXPECT_TRUE(contains(fctl_.traceTexts(), error("Open Folder Failed.")));
    EXPECT_EQ(0x31C46, press(kCopy, {.openFolder = 1}));
    EXPECT_TRUE(contains(fctl_.traceTexts(), error("Open Folder Failed.")));
    EXPECT_EQ(1u, copied().size()) << "the copy stays";
    EXPECT_TRUE(nothingStarted().empty());
}

TEST_F(CardViewTest, PaperPortGetsTheFolderAsRead) {
    testenv::PaperPortStandIn paperPort;
    EXPECT_EQ(0, press(kCopyAndView, {}, viewer(0x42, "C:\\PaperPort\\PaperPort.exe")));
    // PaperPort is given the folder without the added backslash that PageManager and the folder
    // window get.
    EXPECT_EQ((Lines{"47 \"" + destination_ + "\" -1 0 0 -1", "51"}), paperPort.calls());
    const Lines trace = fctl_.traceTexts();
    EXPECT_TRUE(contains(trace, detail("View Copy File with PaperPort.")));
    // This line carries the error prefix even though the launch succeeded and the press returned
    // 0.
    EXPECT_TRUE(contains(trace, error("QD3 executes PP's func OpenDesktop.")));
    EXPECT_TRUE(paperPort.waitUntilNoServer(15000));
}

TEST_F(CardViewTest, PaperPortFailures) {
    struct Row {
        const char* what;
        testenv::PaperPortBehaviour behaviour;
        bool unregistered;
        std::int32_t result;
        std::string line;
    } rows[] = {
        {"no object from OpenDesktop", {.desktop = paperport::DesktopAnswer::NullDispatch}, false, kViewerLaunchFailed,
         "QD3 can't executes PP's func OpenDesktop."},
        {"creation refused", {.refuseCreate = true}, false, kNoCardViewer,
         "Launch PaperPort \"CoCreateInstance Function\" Failed."},
        {"not installed", {}, true, kNoCardViewer, "Launch PaperPort \"CLSIDFromString Function\" Failed."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testenv::removeTree(destination_);
        testenv::PaperPortStandIn paperPort(row.behaviour);
        std::optional<testenv::PaperPortUnregistered> unregistered;
        if (row.unregistered) unregistered.emplace();
        EXPECT_EQ(row.result, press(kCopyAndView, {}, viewer(0x22, "C:\\PaperPort\\PaperPort.exe")));
        // Two error lines are expected in this order: first the step that failed, then the general
        // one for PaperPort.
        EXPECT_EQ((Lines{row.line, "Open PaperPort Failed."}), withPrefix(fctl_.traceTexts(), error("")));
        EXPECT_TRUE(paperPort.waitUntilNoServer(15000));
    }
}

TEST_F(CardViewTest, PaperPortWhereOleCannotStart) {
    testenv::PaperPortStandIn paperPort;
    // OleInitialize needs a single-threaded apartment and fails on a thread that has already
    // joined the multithreaded one. S_OK is demanded because S_FALSE would mean that COM was
    // already initialized here.
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    EXPECT_EQ(kViewerLaunchFailed, press(kCopyAndView, {}, viewer(0x21, "C:\\PaperPort\\PaperPort.exe")));
    CoUninitialize();
    EXPECT_EQ((Lines{"Launch PaperPort \"OleInitialize\" Failed.", "Open PaperPort Failed."}),
              withPrefix(fctl_.traceTexts(), error("")));
    EXPECT_TRUE(paperPort.calls().empty());
}

// Before Windows Vista the module is asked by the whole storage-device name. The version is
// the host program's, so a copy of the panel host runs the button under its own name.
TEST_F(CardViewTest, EarlierWindowsAsksByTheStorageDeviceName) {
    // Wine keeps its per-program settings under the executable's name. The process id in the name
    // keeps the version override away from other programs and from test runs going on at the same
    // time.
    const std::string host = "cardxp" + std::to_string(GetCurrentProcessId()) + ".exe";
    fctl_.dir().copyFromBin("ksqdMCtl.exe", host);
    fctl_.dir().copyFromBin("ksqdsrch.dll");
    fctl_.writeSettings(settings(kOpen, {}));
    testenv::ScopedRegValue version("Software\\Wine\\AppDefaults\\" + host, "Version", "winxp");
    // The argument is read as hexadecimal: 8000001 appears in the output as 0x8000001.
    const testenv::ProcessResult run =
        testenv::runProcess("\"" + fctl_.dir().file(host) + "\" 8000001", fctl_.dir().path());
    EXPECT_NE(std::string::npos, run.output.find("DispatchFuncMessage(0x8000001) = 0x0")) << run.output;
    EXPECT_EQ((Lines{"Search_DeviceDrive_2kXP \"VENDOR MODEL Storage\""}), searchCalls());
    EXPECT_TRUE(contains(fctl_.traceTexts(), detail("OS Version Windows2k or XP")));
    ASSERT_EQ(1u, started().size());
    // The host name belongs to this run alone, so its registry key is removed as a whole.
    RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\Wine\\AppDefaults\\" + host).c_str());
}

}  // namespace
