// Stand-in for every program the library starts (fax tools, device tools, browser, viewer,
// the shell's folder window): it appends one line per start and exits 0.
//
// Log: the file named by FCTL_RECORDER_LOG, else fctl_recorder.log beside the program.
// Line: "cwd=<working folder>\tcmd=<command line as received>\r\n". The command line comes
// last and unchanged, so it may hold anything but a line break.
#include <windows.h>

#include <string>

#include "common/StandInFiles.h"

namespace {

std::string workingFolder() {
    char folder[MAX_PATH * 2];
    DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
    return n > 0 && n < sizeof folder ? std::string(folder, n) : std::string();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::string line = "cwd=" + workingFolder() + "\tcmd=" + GetCommandLineA() + "\r\n";
    return standin::appendToFile(standin::configuredPath("FCTL_RECORDER_LOG", "fctl_recorder.log"), line) ? 0 : 1;
}
