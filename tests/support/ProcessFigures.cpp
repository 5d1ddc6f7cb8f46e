/*
 * Measures what the process holds at one moment and compares such samples over a run. sample()
 * probes by briefly taking a handle and a TLS index and giving both back, then reads the memory
 * counters and walks the heaps. growthBeyond() holds each later sample against the first, not
 * against its neighbour, so slow growth adds up until it passes a bound.
 */
#include "ProcessFigures.h"

#include <windows.h>
#include <psapi.h>

#include <sstream>

namespace testenv {

namespace {

// Handle values step by four.
constexpr std::uintptr_t kHandleStep = 4;

// Upper bound on the heaps a process has; Wine's processes have a handful.
constexpr DWORD kMaxHeaps = 64;

std::size_t bytesInUse(HANDLE heap) {
    std::size_t bytes = 0;
    // A heap that cannot be locked counts as 0. The lock keeps other threads from changing the
    // heap during the walk.
    if (!HeapLock(heap)) return 0;
    // The zeroed entry, with its null lpData, makes HeapWalk start at the first block.
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry))
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    HeapUnlock(heap);
    return bytes;
}

std::size_t allHeapsBytesInUse() {
    HANDLE heaps[kMaxHeaps];
    const DWORD count = GetProcessHeaps(kMaxHeaps, heaps);
    std::size_t bytes = 0;
    for (DWORD i = 0; i < count && i < kMaxHeaps; ++i) bytes += bytesInUse(heaps[i]);
    return bytes;
}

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
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) {
        figures.workingSetBytes = memory.WorkingSetSize;
        figures.peakWorkingSetBytes = memory.PeakWorkingSetSize;
    }
    figures.heapBytesInUse = allHeapsBytesInUse();
    return figures;
}

std::vector<std::string> growthBeyond(const std::vector<ProcessFigures>& samples, const FlatBounds& bounds) {
    std::vector<std::string> excess;
    if (samples.size() < 2) return {"a trend needs two samples"};
    const ProcessFigures& first = samples.front();
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const ProcessFigures& later = samples[i];
        std::ostringstream line;
        // With the default 8 slots and a first handle of 0x40 the limit is 0x40 + 8 * 4 = 0x60:
        // 0x60 passes, 0x64 is reported.
        if (later.newHandle > first.newHandle + bounds.handleSlots * kHandleStep)
            line << std::hex << " new handle 0x" << later.newHandle << " (first 0x" << first.newHandle << ")" << std::dec;
        // Running out is tested by itself: had the first sample run out too, the later index would
        // not be greater.
        if (later.newTlsIndex == TLS_OUT_OF_INDEXES || later.newTlsIndex > first.newTlsIndex + bounds.tlsSlots)
            line << " new TLS index " << later.newTlsIndex << " (first " << first.newTlsIndex << ")";
        if (bounds.workingSetBytes && later.workingSetBytes > first.workingSetBytes + *bounds.workingSetBytes)
            line << " working set " << later.workingSetBytes << " bytes (first " << first.workingSetBytes << ")";
        if (bounds.heapBytes && later.heapBytesInUse > first.heapBytesInUse + *bounds.heapBytes)
            line << " heap in use " << later.heapBytesInUse << " bytes (first " << first.heapBytesInUse << ")";
        if (!line.str().empty()) excess.push_back("sample " + std::to_string(i) + ":" + line.str());
    }
    return excess;
}

}  // namespace testenv
