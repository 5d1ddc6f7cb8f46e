#include "StartMarker.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>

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
    return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", file.c_str(), parameters, nullptr, SW_SHOWNORMAL)) >
           32;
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

}  // namespace

std::vector<RecorderLine> startsBeforeMarker(const std::string& logPath, StartRoute route) {
    static int markers = 0;
    const std::string tag = kMarkerTag + std::to_string(++markers);
    if (!startMarker(logPath, route, tag)) {
        ADD_FAILURE() << "the marker " << tag << " did not start (error " << GetLastError() << ")";
        return waitForRecorder(logPath, 0);
    }
    const DWORD start = GetTickCount();
    std::vector<RecorderLine> lines = waitForRecorder(logPath, 0);
    auto marker = [&] { return std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return holds(l, tag); }); };
    while (marker() == lines.end() && GetTickCount() - start < kMarkerWaitMs) {
        Sleep(20);
        lines = waitForRecorder(logPath, 0);
    }
    const auto at = marker();
    if (at == lines.end())
        ADD_FAILURE() << "the marker " << tag << " was not recorded";
    else
        for (auto after = at + 1; after != lines.end(); ++after) ADD_FAILURE() << "started after the marker: " << after->cmd;
    std::vector<RecorderLine> before;
    std::copy_if(lines.begin(), at, std::back_inserter(before), [](const auto& l) { return !holds(l, kMarkerTag); });
    return before;
}

}  // namespace testenv
