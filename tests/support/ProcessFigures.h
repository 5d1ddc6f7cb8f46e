// What a long run in one process may not pile up: handles, thread-local slots and memory.
// Wine answers GetProcessHandleCount with 0, so the handle figure is the value of a newly
// created handle, which is the lowest free slot of the handle table. The heap figure, the
// bytes of the blocks in use in all the process's heaps (the C runtime's malloc included),
// counts every byte a leak keeps; the working set counts only the pages it touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testenv {

struct ProcessFigures {
    std::uintptr_t newHandle = 0;
    unsigned long newTlsIndex = 0;
    std::size_t workingSetBytes = 0;
    std::size_t peakWorkingSetBytes = 0;
    std::size_t heapBytesInUse = 0;

    static ProcessFigures sample();
};

// The bounds a long run must stay within, from its first sample to every later one.
struct FlatBounds {
    std::uintptr_t handleSlots = 8;
    unsigned long tlsSlots = 0;
    std::optional<std::size_t> workingSetBytes = 4u << 20;  // unchecked when empty
    std::optional<std::size_t> heapBytes;                    // unchecked when empty
};

// Every way in which a later sample exceeds the first by more than the bounds, one line
// each naming the sample; empty when the run stayed flat.
std::vector<std::string> growthBeyond(const std::vector<ProcessFigures>& samples, const FlatBounds& bounds);

}  // namespace testenv
