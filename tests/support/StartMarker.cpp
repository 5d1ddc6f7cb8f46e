/*
 * Finds out which programs a press started by starting one more, the marker, and reading the
 * recorder's log until that one shows up. startsBeforeMarker() makes the tag, startMarker() starts
 * the recorder with it by the wanted route, and linesWithMarker() polls the log until it holds the
 * tag and is still. A marker that does not start or is not logged fails the test, yet the lines
 * found so far are still returned.
 */
#include "StartMarker.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>
#include <iterator>

namespace testenv {

namespace {

constexpr DWORD kMarkerWaitMs = 10000;
constexpr const char* kMarkerTag = "fctl-start-marker-";

std::string recorderPath() { return joinPath(binDir(), "fctl_recorder.exe"); }

bool startByProcess(const std::string& tag) {
    std::string commandLine = "\"" + recorderPath() + "\" " + tag;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool shellOpen(const std::string& file, const char* parameters) {
    const HINSTANCE shell = ShellExecuteA(nullptr, "open", file.c_str(), parameters, nullptr, SW_SHOWNORMAL);
    // ShellExecuteA reports success as a value above 32, not as a real handle.
    return reinterpret_cast<INT_PTR>(shell) > 32;
}

// The folder verb gets the folder's path: a folder named by the tag, beside the log.
bool startByFolderVerb(const std::string& logPath, const std::string& tag) {
    const std::string folder = joinPath(logPath.substr(0, logPath.find_last_of('\\')), tag);
    CreateDirectoryA(folder.c_str(), nullptr);
    const bool started = shellOpen(folder, nullptr);
    RemoveDirectoryA(folder.c_str());
    return started;
}

bool startMarker(const std::string& logPath, StartRoute route, const std::string& tag) {
    switch (route) {
        case StartRoute::Process: return startByProcess(tag);
        case StartRoute::Shell: return shellOpen(recorderPath(), tag.c_str());
        case StartRoute::FolderVerb: return startByFolderVerb(logPath, tag);
    }
    return false;
}

bool holds(const RecorderLine& line, const std::string& text) { return line.cmd.find(text) != std::string::npos; }

constexpr DWORD kSettleMs = 300;

// The log once the marker's line is there (at most kMarkerWaitMs) and nothing more has come
// for kSettleMs: a program started before the marker may still be scheduled after it.
std::vector<RecorderLine> linesWithMarker(const std::string& logPath, const std::string& tag, bool& marked) {
    const DWORD start = GetTickCount();
    std::vector<RecorderLine> lines;
    // The 0 never reaches the settling test: a marked log has at least one line, so its size
    // differs from the empty start and sets this first.
    DWORD settledSince = 0;
    for (;;) {
        // A count of 0 makes waitForRecorder read the log once without waiting.
        std::vector<RecorderLine> now = waitForRecorder(logPath, 0);
        marked = std::any_of(now.begin(), now.end(), [&](const RecorderLine& l) { return holds(l, tag); });
        if (now.size() != lines.size()) settledSince = GetTickCount();
        lines = std::move(now);
        // With the marker seen at 100 ms and another line at 250 ms, this returns no sooner than
        // 550 ms. The unsigned subtraction stays right when the tick count wraps.
        if (marked && GetTickCount() - settledSince >= kSettleMs) return lines;
        if (!marked && GetTickCount() - start >= kMarkerWaitMs) return lines;
        Sleep(20);
    }
}

}  // namespace

std::vector<RecorderLine> startsBeforeMarker(const std::string& logPath, StartRoute route) {
    // A new number for each call keeps an earlier marker in the same log from being taken for this
    // one.
    static int markers = 0;
    const std::string tag = kMarkerTag + std::to_string(++markers);
    if (!startMarker(logPath, route, tag)) {
        ADD_FAILURE() << "the marker " << tag << " did not start (error " << GetLastError() << ")";
        return waitForRecorder(logPath, 0);
    }
    bool marked = false;
    const std::vector<RecorderLine> lines = linesWithMarker(logPath, tag, marked);
    if (!marked) ADD_FAILURE() << "the marker " << tag << " was not recorded";
    std::vector<RecorderLine> before;
    // Tests for the common prefix, not this call's tag, so the markers of earlier calls drop out
    // too.
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(before),
                 [](const RecorderLine& l) { return !holds(l, kMarkerTag); });
    return before;
}

}  // namespace testenv
