// Caller side of the debug-output module KsDbgOut.dll. Every operation runs under one
// system-wide named mutex, so lines from threads and other processes never interleave.
#pragma once

#include "support/TraceLevel.h"

// Opens the log for a module tag (at most 255 characters); nested opens are counted.
void DebugCallOpen(const char* tag);

// Counts one open down and unloads the module at zero. Non-zero when the lock was taken
// and released, 0 when it was not obtained.
int DebugCallClose();

// Hands one printf-style line to the module unformatted; lost when the lock is not had.
int DebugCallTrace(TraceLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
