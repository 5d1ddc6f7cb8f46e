// Caller side of the debug-output module KsDbgOut.dll. Every operation runs under one
// system-wide named mutex, so lines from threads and other processes never interleave;
// a line that no open log would write takes no lock.
#pragma once

#include "support/TraceLevel.h"

// Opens the log for a module tag (at most 255 characters); nested opens are counted.
void DebugCallOpen(const char* tag);

// Counts one open down and unloads the module at zero. Non-zero when the lock was taken
// and released, 0 when it was not obtained.
int DebugCallClose();

// Hands one printf-style line to the module unformatted. 0 when it was lost because the
// lock was not had, else non-zero (also when no log is open to write it).
int DebugCallTrace(TraceLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// How long an operation waits for the lock: 3000 ms unless a test sets it.
void SetTraceLockWait(unsigned milliseconds);
