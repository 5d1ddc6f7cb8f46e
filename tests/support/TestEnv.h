// Helpers for tests that run under Wine: scratch folders, processes, the trace and call
// logs of the stand-in modules, and environment and registry settings restored afterwards.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace testenv {

// Folder holding the built DLLs and programs, as a Windows path.
std::string binDir();
std::string joinPath(const std::string& dir, const std::string& name);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
std::vector<std::string> readLines(const std::string& path);
// True when one of the lines is wanted, whole.
bool contains(const std::vector<std::string>& lines, const std::string& wanted);
// The lines that start with the prefix, without it.
std::vector<std::string> withPrefix(const std::vector<std::string>& lines, const std::string& prefix);
// Removes the folder with everything in it.
void removeTree(const std::string& dir);

// A fresh folder under the temporary folder, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return joinPath(path_, name); }
    // Copies a built file into this folder, optionally under another name.
    void copyFromBin(const std::string& relative, const std::string& as = {}) const;

private:
    std::string path_;
};

// One line the debug-output stand-in wrote: level as 8 hex digits (or "--------" for its
// open and close markers), tag, and the formatted text.
struct TraceLine {
    std::string level;
    std::string tag;
    std::string text;
};
std::vector<TraceLine> readTrace(const std::string& path);
// The texts of the trace lines proper, markers left out.
std::vector<std::string> traceTexts(const std::vector<TraceLine>& lines);

// Sets a process environment variable (or removes it with nullopt) for the scope.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Sets a string value under HKEY_CURRENT_USER for the scope, restoring what was there.
class ScopedRegValue {
public:
    ScopedRegValue(std::string key, std::string name, const std::string& value);
    ~ScopedRegValue();
    ScopedRegValue(const ScopedRegValue&) = delete;
    ScopedRegValue& operator=(const ScopedRegValue&) = delete;

private:
    std::string key_;
    std::string name_;
    std::optional<std::string> old_;
};

struct ProcessResult {
    DWORD exitCode = 0;
    std::string output;  // standard output and error together
};
// Runs a command line in a folder and waits for it (at most timeoutMs).
ProcessResult runProcess(const std::string& commandLine, const std::string& workDir, DWORD timeoutMs = 60000);

// One start of the recording program (siblings/recorder): its working folder and its
// command line exactly as it received it.
struct RecorderLine {
    std::string cwd;
    std::string cmd;
};
// Programs started through the shell run on after the caller returns: waits (at most
// timeoutMs) until the recorder's log holds `count` whole lines and returns the lines there
// are then, parsed. That nothing more was started shows startsBeforeMarker (StartMarker.h).
std::vector<RecorderLine> waitForRecorder(const std::string& logPath, std::size_t count, DWORD timeoutMs = 10000);

}  // namespace testenv
