// Trace line rate, for tools/bench/trace-rate.sh and the trace tests:
//   trace_bench lines N TAG [READY START]  opens the trace with TAG, (sets event READY and
//                                          waits for event START,) writes "line 0" to
//                                          "line N-1" through DebugCallTrace, closes
//   trace_bench pair N                     two "lines" processes (tags WRITER1, WRITER2)
//                                          released together
//   trace_bench lock N                     N waits for and releases of the trace lock alone
// Each prints "mode<TAB>lines<TAB>seconds". The writer's log is KSDBGOUT_LOG's.
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/TraceLog.h"
#include "support/UniqueResource.h"

namespace {

constexpr DWORD kReadyWaitMs = 30000;

double seconds(LARGE_INTEGER from) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

LARGE_INTEGER clockNow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

int report(const char* mode, long lines, LARGE_INTEGER start) {
    std::printf("%s\t%ld\t%.6f\n", mode, lines, seconds(start));
    return 0;
}

int writeLines(long count, const char* tag, const char* ready, const char* start) {
    DebugCallOpen(tag);
    if (ready) {
        const win::UniqueHandle readyEvent(OpenEventA(EVENT_MODIFY_STATE, FALSE, ready));
        const win::UniqueHandle startEvent(OpenEventA(SYNCHRONIZE, FALSE, start));
        if (!readyEvent || !startEvent) return 3;
        SetEvent(readyEvent.get());
        WaitForSingleObject(startEvent.get(), kReadyWaitMs);
    }
    const LARGE_INTEGER begin = clockNow();
    for (long i = 0; i < count; ++i)
        if (!DebugCallTrace(TraceLevel::Trace, "line %ld", i)) return 4;
    DebugCallClose();
    return report("lines", count, begin);
}

int lockRoundTrips(long count) {
    const win::UniqueHandle lock(CreateMutexA(nullptr, FALSE, "__=RhLynchDvdcXhhoAnbt_Yzyqm_DDKU=_"));
    if (!lock) return 3;
    const LARGE_INTEGER begin = clockNow();
    for (long i = 0; i < count; ++i) {
        if (WaitForSingleObject(lock.get(), INFINITE) != WAIT_OBJECT_0) return 4;
        ReleaseMutex(lock.get());
    }
    return report("lock", count, begin);
}

struct Child {
    win::UniqueHandle ready;
    win::UniqueHandle process;
};

bool startChild(Child& child, long count, int index, const std::string& start) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    const std::string ready = start + "-ready" + std::to_string(index);
    child.ready.reset(CreateEventA(nullptr, TRUE, FALSE, ready.c_str()));
    std::string command = "\"" + std::string(self) + "\" lines " + std::to_string(count) + " WRITER" +
                          std::to_string(index) + " " + ready + " " + start;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!child.ready ||
        !CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    child.process.reset(process.hProcess);
    return WaitForSingleObject(child.ready.get(), kReadyWaitMs) == WAIT_OBJECT_0;
}

// Both writers open their trace first and start their lines at one signal; the time runs
// from that signal until both have ended.
int pairOfWriters(long count) {
    const std::string start = "fctl-trace-bench-" + std::to_string(GetCurrentProcessId());
    const win::UniqueHandle startEvent(CreateEventA(nullptr, TRUE, FALSE, start.c_str()));
    std::array<Child, 2> children;
    for (int i = 0; i < 2; ++i)
        if (!startEvent || !startChild(children[std::size_t(i)], count, i + 1, start)) return 3;
    const LARGE_INTEGER begin = clockNow();
    SetEvent(startEvent.get());
    int failed = 0;
    for (Child& child : children) {
        WaitForSingleObject(child.process.get(), INFINITE);
        DWORD code = 1;
        GetExitCodeProcess(child.process.get(), &code);
        failed |= code != 0;
    }
    return failed ? 5 : report("pair", 2 * count, begin);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const long count = std::strtol(argv[2], nullptr, 10);
    if (std::strcmp(argv[1], "lines") == 0 && argc >= 4)
        return writeLines(count, argv[3], argc >= 6 ? argv[4] : nullptr, argc >= 6 ? argv[5] : nullptr);
    if (std::strcmp(argv[1], "pair") == 0) return pairOfWriters(count);
    if (std::strcmp(argv[1], "lock") == 0) return lockRoundTrips(count);
    return 2;
}
