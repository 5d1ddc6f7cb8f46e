// The library's three forms of trace line. The prefixes are joined to the format at compile
// time, so the debug-output module receives one printf-style format with its arguments.
#pragma once

#include "support/TraceLog.h"

#define FCTL_DETAIL(format, ...) \
    DebugCallTrace(TraceLevel::Trace, "\tQD3 FCtl\t " format __VA_OPT__(, ) __VA_ARGS__)
#define FCTL_ERROR(format, ...) \
    DebugCallTrace(TraceLevel::Error, "###### QD3 FCtl ERROR ###### " format __VA_OPT__(, ) __VA_ARGS__)

// Writes "###QD3 FCtl### Class::Method() in" now and the "out" line when the scope ends.
class MethodTrace {
public:
    explicit MethodTrace(const char* method) : method_(method) {
        DebugCallTrace(TraceLevel::Trace, "###QD3 FCtl### %s() in", method_);
    }
    ~MethodTrace() { DebugCallTrace(TraceLevel::Trace, "###QD3 FCtl### %s() out", method_); }
    MethodTrace(const MethodTrace&) = delete;
    MethodTrace& operator=(const MethodTrace&) = delete;

private:
    const char* method_;
};
