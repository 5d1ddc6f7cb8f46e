/*
 * Gives tests their surroundings: files and folders, child processes, parsed logs, and settings
 * that are put back. The scoped classes take the old state in the constructor and restore or
 * remove it in the destructor, so the nesting of scopes decides the order of restoring. The log
 * readers build on readFile(), which turns a file into text that is split into lines and then into
 * records. Failures are mostly reported through GoogleTest, and the helpers then return what they
 * have.
 */
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace testenv {

namespace {

std::string toBackslashes(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}


std::optional<std::string> envValue(const std::string& name) {
    // Room for the longest value Windows allows, 32767 characters, and its terminator.
    char value[32768];
    DWORD n = GetEnvironmentVariableA(name.c_str(), value, sizeof value);
    // An unset variable gives nullopt, which lets ScopedEnv remove it again instead of leaving an
    // empty one.
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string(value, n < sizeof value ? n : 0);
}

}  // namespace

// Works depth first, since RemoveDirectoryA takes only empty folders. A folder that does not exist
// is passed over silently, which the ScratchDir constructor relies on.
void removeTree(const std::string& dir) {
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(joinPath(dir, "*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = entry.cFileName;
            if (name == "." || name == "..") continue;
            std::string full = joinPath(dir, name);
            // DeleteFileA refuses read-only files, so the attributes are reset first. The folder
            // test below still uses those found by the listing.
            SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(full);
            else
                DeleteFileA(full.c_str());
        } while (FindNextFileA(find, &entry));
        // Must come before RemoveDirectoryA, because an open search handle keeps the folder in
        // use.
        FindClose(find);
    }
    RemoveDirectoryA(dir.c_str());
}

std::string binDir() { return toBackslashes(FCTL_TEST_BIN_DIR); }

// Adds a backslash only where one is needed: "K:\" and "a" give "K:\a", "K:\x" and "a" give
// "K:\x\a". An empty folder gives the bare name.
std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '\\') return dir + name;
    return dir + "\\" + name;
}

// A file that cannot be opened reads as empty text. waitForRecorder depends on this while the log
// does not exist yet.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// Takes line ends with or without a carriage return. A last line without a line break is returned
// too, unlike in wholeLines().
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

std::vector<std::string> withPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
    return found;
}

ScratchDir::ScratchDir() {
    static std::atomic<int> counter{0};
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps test programs running side by side apart, the counter the folders
    // within one process.
    path_ = joinPath(temp, "fctl-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter));
    // An earlier process with the same id may have left a folder of this name behind.
    removeTree(path_);
    CreateDirectoryA(path_.c_str(), nullptr);
}

ScratchDir::~ScratchDir() { removeTree(path_); }

void ScratchDir::copyFromBin(const std::string& relative, const std::string& as) const {
    std::string from = joinPath(binDir(), toBackslashes(relative));
    // Without another name the last part of the path is used: "sub/a.dll" is copied as "a.dll".
    std::string name = as.empty() ? from.substr(from.find_last_of('\\') + 1) : as;
    ASSERT_TRUE(CopyFileA(from.c_str(), file(name).c_str(), FALSE)) << "cannot copy " << from;
}

std::vector<TraceLine> readTrace(const std::string& path) {
    std::vector<TraceLine> lines;
    for (const std::string& raw : readLines(path)) {
        // time, level, tag, text; the text itself may hold tabs.
        std::size_t a = raw.find('\t');
        // A missing tab carries npos on to c, so the one test below drops a line with fewer than
        // three tabs.
        std::size_t b = a == std::string::npos ? a : raw.find('\t', a + 1);
        std::size_t c = b == std::string::npos ? b : raw.find('\t', b + 1);
        if (c == std::string::npos) continue;
        // The fields lie between the tabs: "t\t00000001\tTAG\tx\ty" gives level "00000001", tag
        // "TAG" and text "x\ty"; the time is dropped.
        lines.push_back({raw.substr(a + 1, b - a - 1), raw.substr(b + 1, c - b - 1), raw.substr(c + 1)});
    }
    return lines;
}

std::vector<std::string> traceTexts(const std::vector<TraceLine>& lines) {
    std::vector<std::string> texts;
    for (const TraceLine& line : lines)
        if (line.level != "--------") texts.push_back(line.text);
    return texts;
}

// Reads the old value through name_, not name, which has been moved from. This needs name_
// declared before old_ in the class, as members are initialised in that order.
ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value)
    : name_(std::move(name)), old_(envValue(name_)) {
    SetEnvironmentVariableA(name_.c_str(), value ? value->c_str() : nullptr);
}

ScopedEnv::~ScopedEnv() { SetEnvironmentVariableA(name_.c_str(), old_ ? old_->c_str() : nullptr); }

ScopedRegValue::ScopedRegValue(std::string key, std::string name, const std::string& value)
    : key_(std::move(key)), name_(std::move(name)) {
    char old[1024];
    DWORD size = sizeof old;
    if (RegGetValueA(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), RRF_RT_REG_SZ, nullptr, old, &size) ==
        ERROR_SUCCESS)
        old_ = old;
    // The size of a REG_SZ value includes the terminating null, hence the + 1.
    EXPECT_EQ(ERROR_SUCCESS, RegSetKeyValueA(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), REG_SZ, value.c_str(),
                                             static_cast<DWORD>(value.size() + 1)));
}

ScopedRegValue::~ScopedRegValue() {
    if (old_)
        RegSetKeyValueA(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), REG_SZ, old_->c_str(),
                        static_cast<DWORD>(old_->size() + 1));
    else
        RegDeleteKeyValueA(HKEY_CURRENT_USER, key_.c_str(), name_.c_str());
}

ProcessResult runProcess(const std::string& commandLine, const std::string& workDir, DWORD timeoutMs) {
    ProcessResult result;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        ADD_FAILURE() << "CreatePipe failed";
        return result;
    }
    // Only the write end is for the child; the read end stays with this process.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    // CreateProcessA takes a writable command line, so it gets a copy.
    std::string mutableLine = commandLine;
    BOOL started = CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  workDir.empty() ? nullptr : workDir.c_str(), &startup, &process);
    // This copy of the write end has to go before the reading starts: while it is open, ReadFile
    // would never see the end of the output.
    CloseHandle(writeEnd);
    if (!started) {
        ADD_FAILURE() << "cannot start " << commandLine << " (error " << GetLastError() << ")";
        CloseHandle(readEnd);
        return result;
    }
    // Read before waiting for the exit: a child that fills the pipe blocks until someone empties
    // it, and would never end.
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) result.output.append(buffer, got);
    CloseHandle(readEnd);
    if (WaitForSingleObject(process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        ADD_FAILURE() << commandLine << " did not end in time";
        TerminateProcess(process.hProcess, 1);
    }
    GetExitCodeProcess(process.hProcess, &result.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

namespace {

// Only lines ending in a line break: a recorder may be writing the last one right now.
std::vector<std::string> wholeLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Moves on from break to break, so "a\r\nb" yields only "a" until the break after "b" is
    // written.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

RecorderLine parseRecorderLine(const std::string& line) {
    const std::string cwd = "cwd=", cmd = "\tcmd=";
    std::size_t split = line.find(cmd);
    // A line of another form is kept under a label rather than dropped, so it still counts as a
    // line and shows up in a failing comparison.
    if (line.rfind(cwd, 0) != 0 || split == std::string::npos) return {"", "unparsed: " + line};
    return {line.substr(cwd.size(), split - cwd.size()), line.substr(split + cmd.size())};
}

}  // namespace

// Reads the whole log anew on each round. When the time runs out it returns the fewer lines there
// are without reporting a failure, so the caller has to check the number.
std::vector<RecorderLine> waitForRecorder(const std::string& logPath, std::size_t count, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    std::vector<std::string> lines = wholeLines(readFile(logPath));
    while (lines.size() < count && GetTickCount() - start < timeoutMs) {
        Sleep(50);
        lines = wholeLines(readFile(logPath));
    }
    std::vector<RecorderLine> parsed;
    for (const std::string& line : lines) parsed.push_back(parseRecorderLine(line));
    return parsed;
}

}  // namespace testenv
