#include "ProcessFigures.h"

#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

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

void expectFlat(const std::vector<ProcessFigures>& samples, const FlatBounds& bounds) {
    ASSERT_GE(samples.size(), 2u) << "a trend needs two samples";
    const ProcessFigures& first = samples.front();
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const ProcessFigures& later = samples[i];
        SCOPED_TRACE(testing::Message() << "sample " << i << " against the first");
        EXPECT_LE(later.newHandle, first.newHandle + bounds.handleSlots * kHandleStep)
            << std::hex << "new handle 0x" << later.newHandle << ", first 0x" << first.newHandle;
        EXPECT_NE(TLS_OUT_OF_INDEXES, later.newTlsIndex);
        EXPECT_LE(later.newTlsIndex, first.newTlsIndex + bounds.tlsSlots)
            << "new TLS index " << later.newTlsIndex << ", first " << first.newTlsIndex;
        if (bounds.workingSetBytes)
            EXPECT_LE(later.workingSetBytes, first.workingSetBytes + *bounds.workingSetBytes)
                << "working set " << later.workingSetBytes << ", first " << first.workingSetBytes;
    }
}

}  // namespace testenv
