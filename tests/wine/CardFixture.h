// The card buttons pressed through DispatchFuncMessage. The card is drive K: of the test
// prefix (tools/setup-prefix.sh), filled per case with files whose times the case sets; the
// search module stand-in answers that drive and is put into the host's folder, where the
// library looks for it.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "FctlHarness.h"
#include "TestEnv.h"

namespace card_test {

using Lines = std::vector<std::string>;

constexpr std::int32_t kOpen = 0x8000001;
constexpr std::int32_t kCopy = 0x8000002;
constexpr std::int32_t kCopyAndView = 0x8000004;

constexpr char kCard[] = "K:\\";
constexpr char kEmptySlot[] = "J:\\";  // a letter with no folder behind it
constexpr char kReadOnlyDrive[] = "R:\\";

inline std::string detail(const std::string& text) { return "\tQD3 FCtl\t " + text; }
inline std::string error(const std::string& text) { return "###### QD3 FCtl ERROR ###### " + text; }
inline std::string in(const std::string& method) { return "###QD3 FCtl### " + method + "() in"; }
inline std::string out(const std::string& method) { return "###QD3 FCtl### " + method + "() out"; }

using testenv::contains;
using testenv::withPrefix;

// The folder of this test program: the host's folder, where the search module is looked for.
inline std::string hostFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\'));
}

// Every file under the folder, as paths relative to it, sorted.
inline void collectFiles(const std::string& folder, const std::string& relative, Lines& files) {
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = entry.cFileName;
        if (name == "." || name == "..") continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            collectFiles(folder + "\\" + name, relative + name + "\\", files);
        else
            files.push_back(relative + name);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
}

inline Lines filesUnder(const std::string& folder) {
    Lines files;
    collectFiles(folder, "", files);
    std::sort(files.begin(), files.end());
    return files;
}

// The overwrite question answered from another process, as a user would.
class Answerer {
public:
    Answerer(int button, int count) {
        const std::string command = "\"" + testenv::joinPath(testenv::binDir(), "confirm_answerer.exe") + "\" " +
                                    std::to_string(button) + " " + std::to_string(count) + " 30000";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        std::string line = command;
        started_ = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                  &process_) != FALSE;
        EXPECT_TRUE(started_) << command;
    }
    ~Answerer() {
        if (!started_) return;
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;

    // True when it answered every question it waited for.
    bool answeredAll() {
        if (!started_ || WaitForSingleObject(process_.hProcess, 40000) != WAIT_OBJECT_0) return false;
        DWORD code = 1;
        GetExitCodeProcess(process_.hProcess, &code);
        return code == 0;
    }

private:
    bool started_ = false;
    PROCESS_INFORMATION process_{};
};

// The button's card-copy options, as the data-control module hands them over.
struct CopyOptions {
    int folderMode = 0;
    int fullDateName = 0;
    int dateNamedFolder = 0;
    int openFolder = 0;
    int overWrite = 0;
    int allFiles = 0;
    int bmp = 0;
    int jpg = 1;
    int pdf = 0;
    int tif = 0;
};

struct Date {
    WORD year, month, day, hour;
};

class CardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(kCard)) << "drive K: is not mapped";
        clearCard();
        useSearchModule("ksqdsrch.dll");
    }
    void TearDown() override {
        if (fctl_.loaded()) fctl_.release();
        clearCard();
        DeleteFileA(searchModule().c_str());
    }

    static std::string searchModule() { return hostFolder() + "\\ksqdsrch.dll"; }
    // A build of the stand-in (a path below the bin folder) as the host's search module.
    static void useSearchModule(const std::string& relative) {
        const std::string from = testenv::joinPath(testenv::binDir(), relative);
        ASSERT_TRUE(CopyFileA(from.c_str(), searchModule().c_str(), FALSE)) << from;
    }
    // From the Linux side: the card may hold names and links the Windows side cannot remove.
    static void clearCard() { onLinuxSide("find . -mindepth 1 -delete"); }

    // A file on the card with its folders, last written at the date given (UTC).
    static void putOnCard(const std::string& relative, const std::string& content, Date written = {2007, 5, 19, 12}) {
        std::string path = kCard;
        for (std::size_t at = relative.find('\\'); at != std::string::npos; at = relative.find('\\', at + 1))
            CreateDirectoryA((path + relative.substr(0, at)).c_str(), nullptr);
        path += relative;
        testenv::writeFile(path, content);
        SYSTEMTIME time{written.year, written.month, 0, written.day, written.hour, 0, 0, 0};
        FILETIME stamp;
        ASSERT_TRUE(SystemTimeToFileTime(&time, &stamp));
        HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &stamp));
        CloseHandle(file);
    }

    // Runs a shell script on the Linux side, in the card's folder: the only way to give a card
    // file a name Windows would never create, or a link. Wine starts a Unix program without
    // a process to wait on, so the script leaves a mark when it is done.
    static void onLinuxSide(const std::string& script) {
        constexpr char kDone[] = "K:\\.linux-side-done";
        DeleteFileA(kDone);
        const std::string wrapped = "cd \"$WINEPREFIX/dosdevices/k:\" && { " + script +
                                    "\n}; touch \"$WINEPREFIX/dosdevices/k:/.linux-side-done\"";
        ASSERT_TRUE(SetEnvironmentVariableA("FCTL_LINUX_SIDE", wrapped.c_str()));
        char command[] = "Z:\\bin\\sh -c \"eval \\\"$FCTL_LINUX_SIDE\\\"\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        for (int wait = 0; wait < 200 && GetFileAttributesA(kDone) == INVALID_FILE_ATTRIBUTES; ++wait) Sleep(50);
        ASSERT_TRUE(DeleteFileA(kDone)) << "the script did not finish: " << script;
    }

    std::string settings(std::int32_t button, const CopyOptions& o, const std::string& extra = {}) const {
        char section[32];
        std::snprintf(section, sizeof section, "[0x%X]\n", static_cast<unsigned>(button));
        auto line = [](const char* name, int value) { return std::string(name) + " = " + std::to_string(value) + "\n"; };
        return "[Device]\nStoDevName = VENDOR MODEL Storage\n" + std::string(section) + "CLTDestFolder = " +
               destination_ + "\n" + line("FolderMode", o.folderMode) + line("FullDateName", o.fullDateName) +
               line("DateNamedFolder", o.dateNamedFolder) + line("OpenFolder", o.openFolder) +
               line("OverWrite", o.overWrite) + line("AllFiles", o.allFiles) + line("BMP", o.bmp) +
               line("JPG", o.jpg) + line("PDF", o.pdf) + line("TIF", o.tif) + extra;
    }
    // The data-control stand-in reads its settings at start-up, so each press starts afresh.
    std::int32_t press(std::int32_t button, const CopyOptions& options = {}, const std::string& extra = {}) {
        fctl_.writeSettings(settings(button, options, extra));
        if (fctl_.loaded()) {
            fctl_.release();
            fctl_.unload();
        }
        // Each press is read on its own.
        DeleteFileA(fctl_.dir().file("trace.log").c_str());
        DeleteFileA(fctl_.dir().file("search.log").c_str());
        fctl_.load();
        EXPECT_EQ(0, fctl_.init());
        return fctl_.dispatch(button);
    }

    Lines searchCalls() const { return testenv::readLines(fctl_.dir().file("search.log")); }
    Lines copied() const { return filesUnder(destination_); }
    // The source and destination pairs the target list was made of, in list order.
    Lines copyPairs() const {
        Lines pairs;
        const Lines sources = withPrefix(fctl_.traceTexts(), detail("Copy Source File-Path      = "));
        const Lines targets = withPrefix(fctl_.traceTexts(), detail("Copy Destination File-Path = "));
        for (std::size_t i = 0; i < sources.size() && i < targets.size(); ++i)
            pairs.push_back(sources[i] + " -> " + targets[i]);
        return pairs;
    }

    testenv::FctlHarness fctl_;
    testenv::ScopedEnv drive_{"KSQDSRCH_DRIVE", std::string(kCard)};
    testenv::ScopedEnv searchResult_{"KSQDSRCH_RESULT", std::nullopt};
    testenv::ScopedEnv searchLog_{"KSQDSRCH_CALLLOG", fctl_.dir().file("search.log")};
    std::string destination_ = fctl_.dir().file("Photos");
};

}  // namespace card_test
