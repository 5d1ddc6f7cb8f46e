#include "ProcessFigures.h"

#include <windows.h>
#include <psapi.h>

#include <sstream>

namespace testenv {

namespace {

// Handle values step by four.
constexpr std::uintptr_t kHandleStep = 4;

}  // namespace

ProcessFigures ProcessFigures::sample() {
    ProcessFigures figures;
    if (HANDLE probe = CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        figures.newHandle = reinterpret_cast<std::uintptr_t>(probe);
        CloseHandle(probe);
    }
    figures.newTlsIndex = TlsAlloc();
    if (figures.newTlsIndex != TLS_OUT_OF_INDEXES) TlsFree(figures.newTlsIndex);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) figures.workingSetBytes = memory.WorkingSetSize;
    return figures;
}

std::vector<std::string> growthBeyond(const std::vector<ProcessFigures>& samples, const FlatBounds& bounds) {
    std::vector<std::string> excess;
    if (samples.size() < 2) return {"a trend needs two samples"};
    const ProcessFigures& first = samples.front();
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const ProcessFigures& later = samples[i];
        std::ostringstream line;
        if (later.newHandle > first.newHandle + bounds.handleSlots * kHandleStep)
            line << std::hex << " new handle 0x" << later.newHandle << " (first 0x" << first.newHandle << ")" << std::dec;
        if (later.newTlsIndex == TLS_OUT_OF_INDEXES || later.newTlsIndex > first.newTlsIndex + bounds.tlsSlots)
            line << " new TLS index " << later.newTlsIndex << " (first " << first.newTlsIndex << ")";
        if (bounds.workingSetBytes && later.workingSetBytes > first.workingSetBytes + *bounds.workingSetBytes)
            line << " working set " << later.workingSetBytes << " bytes (first " << first.workingSetBytes << ")";
        if (!line.str().empty()) excess.push_back("sample " + std::to_string(i) + ":" + line.str());
    }
    return excess;
}

}  // namespace testenv
