// Trace writer: appends one line per call to a log file, for people reading a run and for
// tests checking exact lines and levels. The log stays open from the first DebugOpen to the
// last DebugClose, and each line is one write straight to the file: nothing is held back
// that a reader or a crash could miss. Callers serialise their calls (the trace lock).
#include <windows.h>

#include <KsDbgOut.h>

#include "common/ExportTypes.h"
#include "common/Handles.h"
#include "common/StandInFiles.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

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

std::string logPath() { return standin::configuredPath("KSDBGOUT_LOG", "KsDbgOut.log"); }

struct Session {
    standin::OwnedHandle log;  // closed at unload at the latest
    int opens = 0;
};
Session g_session;

// One append per line keeps the lines of concurrent writers whole. Outside a session the
// log is opened for the line.
void appendLine(const std::string& line) {
    if (g_session.log)
        standin::writeAll(g_session.log.get(), line + "\r\n");
    else
        standin::appendToFile(logPath(), line + "\r\n");
}

// Session markers carry no level, so readers of trace lines can tell them apart.
void marker(const char* tag, const char* what) { appendLine(prefix("--------", tag) + what); }

}  // namespace

extern "C" {

int __cdecl DebugOpen(const char* tag) {
    std::string forced = standin::envValue("KSDBGOUT_OPEN_RESULT");
    const int result = forced.empty() ? 1 : std::atoi(forced.c_str());
    // Not opened: no DebugClose will come to close it.
    if (result != 0 && g_session.opens++ == 0) g_session.log.reset(standin::openForAppend(logPath()));
    marker(tag, "DebugOpen");
    return result;
}

int __cdecl DebugClose(const char* tag) {
    marker(tag, "DebugClose");
    if (g_session.opens > 0 && --g_session.opens == 0) g_session.log.reset();
    return 0;
}

int __cdecl DumpWrite(const char* tag, unsigned level, const void* data, unsigned size) {
    char levelText[16];
    std::snprintf(levelText, sizeof levelText, "%08X", level);
    std::string line = prefix(levelText, tag);
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (unsigned i = 0; bytes && i < size; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", bytes[i]);
        line += hex;
    }
    appendLine(line);
    return 1;
}

int __cdecl TraceWrite(const char* tag, unsigned level, const char* fmt, va_list args) {
    if (!fmt) return 0;
    char levelText[16];
    std::snprintf(levelText, sizeof levelText, "%08X", level);
    appendLine(prefix(levelText, tag) + format(fmt, args));
    return 1;
}

}  // extern "C"

KSDBGOUT_ENTRIES(STANDIN_EXPORT_TYPE)
