/* KsDbgOut.dll: the debug-output module that writes the trace lines of the panel's modules.
 *
 * Entry points, __cdecl, looked up by these undecorated names (all required):
 *   DebugOpen(tag)    opens the log for a module tag; 1 means opened and writing enabled,
 *                     any other non-zero value opened without writing, 0 not opened.
 *   DebugClose(tag)   closes it again; the result carries no meaning.
 *   DumpWrite(...)    writes a hex dump of a block; looked up by callers, not called by them.
 *   TraceWrite(tag, level, format, args)
 *                     formats one line with the caller's argument list and appends it.
 *
 * The stand-in in this repository appends one line per TraceWrite to the file named by the
 * environment variable KSDBGOUT_LOG, else to KsDbgOut.log beside the DLL:
 *   HH:MM:SS.mmm <TAB> level as 8 hex digits <TAB> tag <TAB> text
 * KSDBGOUT_OPEN_RESULT, when set, is the value DebugOpen returns (for tests). The file is
 * named when DebugOpen opens it and stays open, not deletable, until the last DebugClose.
 */
#ifndef KSDBGOUT_H
#define KSDBGOUT_H

#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int (__cdecl *PFN_DebugOpen)(const char *tag);
typedef int (__cdecl *PFN_DebugClose)(const char *tag);
typedef int (__cdecl *PFN_DumpWrite)(const char *tag, unsigned level, const void *data, unsigned size);
typedef int (__cdecl *PFN_TraceWrite)(const char *tag, unsigned level, const char *format, va_list args);

/* The one list of the entry points, in lookup order: X(name, need). The host's binding
 * table, the stand-in's export checks and its .def file are all generated from it. */
#define KSDBGOUT_ENTRIES(X) \
    X(DebugOpen, required) X(DebugClose, required) X(DumpWrite, required) X(TraceWrite, required)

#ifdef __cplusplus
}
#endif

#endif
