// Answers the shell's "Confirm file overwrite" question from outside the process that asked
// it, as a user would: confirm_answerer.exe BUTTON-ID [COUNT [TIMEOUT-MS]] posts the button
// (6 Yes, 7 No, 2 Cancel) to COUNT such dialogs, one after the other. Exit code 0 when all
// were answered, 1 when the time ran out first.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kTitle[] = "Confirm file overwrite";

struct Search {
    HWND found = nullptr;
    HWND answered = nullptr;
};

BOOL CALLBACK findQuestion(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    char className[16] = {};
    char title[64] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, title, sizeof title);
    if (window != search->answered && IsWindowVisible(window) && std::strcmp(className, "#32770") == 0 &&
        std::strcmp(title, kTitle) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const WPARAM button = std::strtoul(argv[1], nullptr, 0);
    const int count = argc > 2 ? std::atoi(argv[2]) : 1;
    const DWORD timeoutMs = argc > 3 ? std::strtoul(argv[3], nullptr, 0) : 30000;
    const DWORD start = GetTickCount();
    Search search;
    for (int answered = 0; answered < count;) {
        if (GetTickCount() - start > timeoutMs) return 1;
        search.found = nullptr;
        EnumWindows(findQuestion, reinterpret_cast<LPARAM>(&search));
        if (!search.found) {
            Sleep(50);
            continue;
        }
        PostMessageA(search.found, WM_COMMAND, button, 0);
        search.answered = search.found;
        ++answered;
        std::printf("answered %d\n", answered);
    }
    return 0;
}
