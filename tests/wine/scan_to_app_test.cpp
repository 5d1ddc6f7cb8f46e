// Scan to image, scan to e-mail and the folder shown after scan to file, through
// DispatchFuncMessage: the recorder stands in for viewers, mail programs and the folder
// window, the MAPI stand-in for the mail client, the automation stand-in for PaperPort.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "PaperPortStandIn.h"
#include "ScanToFixture.h"
#include "ScopedFolderVerb.h"
#include "StartMarker.h"

using namespace scanto_test;
using testenv::RecorderLine;
using testenv::ScopedEnv;
using testenv::StartRoute;
using Lines = std::vector<std::string>;

namespace {

constexpr std::int32_t kScanToImage = 0x1000001;
constexpr std::int32_t kScanToEmail = 0x1000004;
constexpr std::int32_t kScanToFile = 0x1000008;

std::string recorder() { return windowsPath(testenv::binDir()) + "\\fctl_recorder.exe"; }

// What the recorder received after its own quoted path.
std::string parametersOf(const RecorderLine& line) {
    const std::string program = "\"" + recorder() + "\" ";
    return line.cmd.rfind(program, 0) == 0 ? line.cmd.substr(program.size()) : line.cmd;
}

Lines parametersOf(const std::vector<RecorderLine>& lines) {
    Lines all;
    for (const RecorderLine& line : lines) all.push_back(parametersOf(line));
    return all;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

class ScanToAppTest : public ScanToTest {
protected:
    std::vector<RecorderLine> started(std::size_t count) const { return testenv::waitForRecorder(recorderLog_, count); }
    // Everything the press started, as seen once a marker started by `route` has been recorded.
    std::vector<RecorderLine> startedBefore(StartRoute route) const {
        return testenv::startsBeforeMarker(recorderLog_, route);
    }
    std::string dated(int counter, const char* extension) const {
        return format_ + dateStamp() + counted(counter) + extension;
    }
    std::string workFolder() const { return tempFolder() + "KsQDTemp"; }

    std::string recorderLog_ = fctl_.dir().file("recorder.log");
    ScopedEnv recorderEnv_{"FCTL_RECORDER_LOG", recorderLog_};
};

struct ViewerRow {
    const char* what;
    std::int32_t fileType;
    std::int32_t appId;
    int starts;
    bool folderOnly;    // the browser gets the folder instead of the file
    bool firstOnly;     // PageManager gets the first file only
};

}  // namespace

TEST_F(ScanToAppTest, ViewerGetsEachFileOrItsFolder) {
    const ViewerRow rows[] = {
        {"jpeg pages, a viewer", 3, 0, kSheets, false, false},
        {"multi-page tiff, a viewer", 8, 0, 1, false, false},
        {"pdf, the browser", 14, 0x06, 1, true, false},
        {"bmp pages, the browser", 0, 0x38, kSheets, true, false},
        {"jpeg pages, the browser", 3, 0x07, kSheets, false, false},
        {"jpeg pages, PageManager", 3, 0x1F, 1, false, true},
    };
    for (const ViewerRow& row : rows) {
        SCOPED_TRACE(row.what);
        DeleteFileA(recorderLog_.c_str());
        const std::string folder = out_ + "\\v" + std::to_string(row.fileType) + "_" + std::to_string(row.appId);
        ASSERT_EQ(0, press(kScanToImage, Button(row.fileType, false, folder).app(row.appId, recorder())));
        const char* extension =
            row.fileType == 3 ? ".jpg" : row.fileType == 8 ? ".tif" : row.fileType == 14 ? ".pdf" : ".bmp";
        Lines expected;
        for (int i = 0; i < row.starts; ++i)
            expected.push_back(row.folderOnly ? folder : quoted(folder + "\\" + dated(i, extension)));
        // The viewers run on their own, and log in the order they happen to start in.
        Lines started = parametersOf(startedBefore(StartRoute::Shell));
        std::sort(started.begin(), started.end());
        EXPECT_EQ(expected, started);
        EXPECT_TRUE(scannedLeft().empty());
    }
}

TEST_F(ScanToAppTest, ViewerThatCannotStartAndFailedConversion) {
    EXPECT_EQ(0x430102, press(kScanToImage, Button(3, false, out_ + "\\missing").app(0, out_ + "\\no-viewer.exe")));
    // Scan to image passes the conversion's own code on.
    EXPECT_EQ(0x201722, press(kScanToImage, Button(13, false, out_ + "\\fpx").app(0, recorder())));
    removeScannedLeft();
}

TEST_F(ScanToAppTest, PaperPortShowsTheFolderAndTakesEachFile) {
    testenv::PaperPortStandIn standIn;
    const std::string folder = out_ + "\\pp";
    ASSERT_EQ(0, press(kScanToImage, Button(3, false, folder).app(0x21, "")));
    Lines expected;
    for (int i = 0; i < kSheets; ++i) {
        const std::string file = folder + "\\" + dated(i, ".jpg");
        expected.push_back("47 \"" + folder + "\\\" -1 0 0 -1");
        expected.push_back("5 \"" + file + "\"");
        expected.push_back("9 \"" + file + "\" -1");
        expected.push_back("36 -1");
        expected.push_back("51");
    }
    EXPECT_EQ(expected, standIn.calls());
    EXPECT_TRUE(standIn.waitUntilNoServer(10000));
}

TEST_F(ScanToAppTest, PaperPortWithoutDesktopFails) {
    testenv::PaperPortBehaviour behaviour;
    behaviour.desktop = paperport::DesktopAnswer::Empty;
    testenv::PaperPortStandIn standIn(behaviour);
    EXPECT_EQ(0x430102, press(kScanToImage, Button(3, false, out_ + "\\pp-none").app(0x42, "")));
    EXPECT_EQ(1u, standIn.calls().size());
    EXPECT_TRUE(standIn.waitUntilNoServer(10000));
}

TEST_F(ScanToAppTest, FolderShownAfterScanToFileOnlyWhenAsked) {
    const std::string folder = out_ + "\\shown";
    ASSERT_EQ(0, press(kScanToFile, Button(3, false, folder).showFolder()));
    const auto lines = started(1);
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].cmd.find(folder));
    const Lines trace = fctl_.traceTexts();
    EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), "###### QD3 FCtl ERROR ###### Show Folder success."));

    DeleteFileA(recorderLog_.c_str());
    ASSERT_EQ(0, press(kScanToFile, {3, false, out_ + "\\not-shown"}));
    EXPECT_TRUE(startedBefore(StartRoute::FolderVerb).empty());
}

// The files are written; only the folder window is missing.
TEST_F(ScanToAppTest, FolderTheShellCannotOpenFailsTheScan) {
    const std::string folder = out_ + "\\unshown";
    {
        testenv::ScopedFolderVerb verb("\"" + out_ + "\\no-explorer.exe\" \"%1\"");
        EXPECT_EQ(0x31C46, press(kScanToFile, Button(3, false, folder).showFolder()));
    }
    EXPECT_EQ(kSheets, static_cast<int>(filesIn(folder, "*.jpg").size()));
    EXPECT_TRUE(scannedLeft().empty());
    const Lines trace = fctl_.traceTexts();
    EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), "###### QD3 FCtl ERROR ###### Show Folder failed."));
}

TEST_F(ScanToAppTest, MailProgramGetsEachFileFromTheWorkFolder) {
    // What an earlier e-mail scan left is cleared first.
    CreateDirectoryA(workFolder().c_str(), nullptr);
    testenv::writeFile(workFolder() + "\\earlier.jpg", "x");
    ASSERT_EQ(0, press(kScanToEmail, Button(3, false, "").app(0, recorder())));
    Lines expected;
    for (int i = 0; i < kSheets; ++i) expected.push_back(workFolder() + "\\" + dated(i, ".jpg"));
    const auto lines = startedBefore(StartRoute::Shell);
    EXPECT_EQ(expected, parametersOf(lines));
    // Started from the host program's folder; the files stay for the mail program.
    char host[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, host, sizeof host);
    const std::string hostFolder = std::string(host, n).substr(0, std::string(host, n).find_last_of('\\'));
    for (const RecorderLine& line : lines) EXPECT_EQ(hostFolder, line.cwd);
    Lines names;
    for (int i = 0; i < kSheets; ++i) names.push_back(dated(i, ".jpg"));
    EXPECT_EQ(names, filesIn(workFolder(), "*"));
    EXPECT_TRUE(scannedLeft().empty());
}

// Each file gets its own wait, however many there are.
TEST_F(ScanToAppTest, MailProgramGetsSevenFiles) {
    ScopedEnv sheets("KSQDSCAN_SHEETS", "7");
    EXPECT_EQ(0, press(kScanToEmail, Button(3, false, "").app(0, recorder())));
    EXPECT_EQ(7u, startedBefore(StartRoute::Shell).size());
}

// A program that ended without leaving the file ends the hand-over at that file.
TEST_F(ScanToAppTest, MailProgramThatTakesTheFileEndsTheHandOver) {
    const std::string taker = windowsPath(testenv::binDir()) + "\\file_taker.exe";
    EXPECT_EQ(0x31603, press(kScanToEmail, Button(3, false, "").app(0, taker)));
    EXPECT_EQ(Lines({dated(1, ".jpg"), dated(2, ".jpg")}), filesIn(workFolder(), "*")) << "only the first was handed over";
    const Lines trace = fctl_.traceTexts();
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "###### QD3 FCtl ERROR ###### Scaned file can't open."));
}

TEST_F(ScanToAppTest, MapiSendsOneMessageAndKeepsTheAttachments) {
    const std::string log = fctl_.dir().file("mapi.log");
    ScopedEnv mapiLog("FCTL_MAPI_LOG", log);
    const std::string library = windowsPath(testenv::binDir()) + "\\fctl_mapi.dll";
    ASSERT_EQ(0, press(kScanToEmail, Button(8, false, "").app(0x0B, library)));
    const Lines lines = testenv::readLines(log);
    const auto starting = [&lines](const std::string& kind) {
        return std::count_if(lines.begin(), lines.end(),
                             [&kind](const std::string& l) { return l.rfind(kind, 0) == 0; });
    };
    EXPECT_EQ(1, starting("file\t")) << "one multi-page TIFF attached";
    EXPECT_EQ(1, starting("call\t"));
    EXPECT_EQ(1u, filesIn(workFolder(), "*").size()) << "the attachment stays until the next scan to e-mail";
    const Lines trace = fctl_.traceTexts();
    EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), "\tQD3 FCtl\t Attachments stay in \"" +
                                                                    workFolder() + "\" until the next scan to e-mail."));
}

// The send's answer: aborting and a failed log-on count as done, anything else fails the
// button; the attachments stay whatever the answer, each scan to e-mail clearing those of
// the one before.
TEST_F(ScanToAppTest, MapiAnswersAndTheAttachments) {
    const std::string library = windowsPath(testenv::binDir()) + "\\fctl_mapi.dll";
    const std::string failed = "###### QD3 FCtl ERROR ###### Launch E-Mailer Failed. \"" + library + "\"";
    const std::pair<const char*, std::int32_t> rows[] = {{"1", 0}, {"3", 0}, {"2", 0x3020A}, {"0x1A", 0x3020A}};
    for (const auto& [answer, expected] : rows) {
        SCOPED_TRACE(answer);
        ScopedEnv result("FCTL_MAPI_RESULT", answer);
        EXPECT_EQ(expected, press(kScanToEmail, Button(3, false, "").app(0x0B, library)));
        const Lines trace = fctl_.traceTexts();
        EXPECT_EQ(expected != 0, std::find(trace.begin(), trace.end(), failed) != trace.end());
        EXPECT_EQ(static_cast<std::size_t>(kSheets), filesIn(workFolder(), "*").size()) << "this press's alone";
        EXPECT_TRUE(scannedLeft().empty());
    }
}
