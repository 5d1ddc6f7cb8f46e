/*
 * Both functions use the "open" verb and judge the start by the shell's instance value through
 * started().
 */
#include "shell/ShellLaunch.h"

#include <shellapi.h>

namespace shell {

bool open(HWND window, const char* file, const char* parameters, const char* folder, int show) {
    return started(ShellExecuteA(window, "open", file, parameters, folder, show));
}

Started start(HWND window, const char* file, const char* parameters, const char* folder, int show, ULONG mask) {
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = mask;
    info.hwnd = window;
    info.lpVerb = "open";
    info.lpFile = file;
    info.lpParameters = parameters;
    info.lpDirectory = folder;
    info.nShow = show;
    ShellExecuteExA(&info);
    Started result;
    // Without a process handle this stays null from the zeroed structure; otherwise the result
    // owns the handle and closes it.
    result.process.reset(info.hProcess);
    result.ok = started(info.hInstApp);
    return result;
}

}  // namespace shell
