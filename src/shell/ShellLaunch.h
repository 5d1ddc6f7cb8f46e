// Starting a program or opening a file through the shell's "open" verb.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "support/UniqueResource.h"

namespace shell {

// The shell's instance value means a start above 32 only.
inline bool started(HINSTANCE instance) { return reinterpret_cast<INT_PTR>(instance) > 32; }

// Opens file with parameters in folder (either may be null); true when the shell started it.
bool open(HWND window, const char* file, const char* parameters, const char* folder, int show);

struct Started {
    bool ok = false;
    win::UniqueHandle process;  // when the mask asked for it with SEE_MASK_NOCLOSEPROCESS
};
// The same through ShellExecuteEx, with the mask's flags.
Started start(HWND window, const char* file, const char* parameters, const char* folder, int show, ULONG mask);

}  // namespace shell
