// Trace writer: appends one line per call to a log file, for people reading a run and for
// tests checking exact lines and levels.
#include <windows.h>

#include <KsDbgOut.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

HMODULE g_self;

// The process environment, not the C runtime's copy, so callers may set it at run time.
std::string envValue(const char* name) {
    char value[MAX_PATH * 2];
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

std::string logPath() {
    if (std::string path = envValue("KSDBGOUT_LOG"); !path.empty()) return path;
    char module[MAX_PATH];
    DWORD n = GetModuleFileNameA(g_self, module, MAX_PATH);
    std::string path(module, n < MAX_PATH ? n : 0);
    path.erase(path.find_last_of('\\') + 1);
    return path + "KsDbgOut.log";
}

// One WriteFile per line in append mode, so lines of concurrent writers stay whole.
void appendLine(const std::string& line) {
    HANDLE file = CreateFileA(logPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

std::string prefix(const char* level, const char* tag) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02u:%02u:%02u.%03u\t", now.wHour, now.wMinute, now.wSecond,
                  now.wMilliseconds);
    return std::string(stamp) + level + '\t' + (tag ? tag : "") + '\t';
}

std::string format(const char* fmt, va_list args) {
    std::vector<char> text(512);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        int n = std::vsnprintf(text.data(), text.size(), fmt, copy);
        va_end(copy);
        if (n < 0) return fmt;
        if (static_cast<std::size_t>(n) < text.size()) return std::string(text.data(), n);
        text.resize(static_cast<std::size_t>(n) + 1);
    }
}

// Session markers carry no level, so readers of trace lines can tell them apart.
int marker(const char* tag, const char* what) {
    appendLine(prefix("--------", tag) + what + "\r\n");
    return 0;
}

}  // namespace

extern "C" {

__declspec(dllexport) int __cdecl DebugOpen(const char* tag) {
    marker(tag, "DebugOpen");
    std::string forced = envValue("KSDBGOUT_OPEN_RESULT");
    return forced.empty() ? 1 : std::atoi(forced.c_str());
}

__declspec(dllexport) int __cdecl DebugClose(const char* tag) { return marker(tag, "DebugClose"); }

__declspec(dllexport) int __cdecl DumpWrite(const char* tag, unsigned level, const void* data, unsigned size) {
    char levelText[16];
    std::snprintf(levelText, sizeof levelText, "%08X", level);
    std::string line = prefix(levelText, tag);
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (unsigned i = 0; bytes && i < size; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", bytes[i]);
        line += hex;
    }
    appendLine(line + "\r\n");
    return 1;
}

__declspec(dllexport) int __cdecl TraceWrite(const char* tag, unsigned level, const char* fmt, va_list args) {
    if (!fmt) return 0;
    char levelText[16];
    std::snprintf(levelText, sizeof levelText, "%08X", level);
    appendLine(prefix(levelText, tag) + format(fmt, args) + "\r\n");
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_self = instance;
    return TRUE;
}

}  // extern "C"
