// Stand-in for every program the library starts (fax tools, device tools, browser, viewer,
// the shell's folder window): it appends one line per start and exits 0.
//
// Log: the file named by FCTL_RECORDER_LOG, else fctl_recorder.log beside the program.
// Line: "cwd=<working folder>\tcmd=<command line as received>\r\n". The command line comes
// last and unchanged, so it may hold anything but a line break.
#include <windows.h>

#include <string>

namespace {

std::string envValue(const char* name) {
    char value[MAX_PATH * 2];
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

std::string logPath() {
    if (std::string path = envValue("FCTL_RECORDER_LOG"); !path.empty()) return path;
    char module[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string path(module, n < MAX_PATH ? n : 0);
    path.erase(path.find_last_of('\\') + 1);
    return path + "fctl_recorder.log";
}

std::string workingFolder() {
    char folder[MAX_PATH * 2];
    DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
    return n > 0 && n < sizeof folder ? std::string(folder, n) : std::string();
}

// One WriteFile in append mode keeps the lines of programs started together whole. Another
// start may hold the file for a moment, so an open refused for sharing is tried again.
bool appendLine(const std::string& line) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        HANDLE file = CreateFileA(logPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
            CloseHandle(file);
            return ok && written == line.size();
        }
        if (GetLastError() != ERROR_SHARING_VIOLATION) return false;
        Sleep(20);
    }
    return false;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::string line = "cwd=" + workingFolder() + "\tcmd=" + GetCommandLineA() + "\r\n";
    return appendLine(line) ? 0 : 1;
}
