// Levels handed to the debug-output module with each trace line.
#pragma once

#include <cstdint>

enum class TraceLevel : std::uint32_t {
    Trace = 0x40000,        // entry, exit and detail lines on the caller's thread
    Error = 0x10000,        // error lines on the caller's thread
    WorkerTrace = 0x80000,  // lines of the print worker thread
    WorkerError = 0x20000,  // error lines of the print worker thread
};
