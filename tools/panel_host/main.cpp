// Stand-in for the panel's main program: a real top-level window that loads ksqdFCtl.dll
// as the host does and presses the buttons named on its command line.
//   ksqdMCtl.exe [/release N] ButtonID...   (IDs in hex, 0x prefix optional)
#include <windows.h>

#include <ksqdFCtl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

HWND createMainWindow(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.lpszClassName = "ksqdMCtlPanel";
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "Control panel", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           320, 200, nullptr, nullptr, instance, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    HWND window = createMainWindow(GetModuleHandleA(nullptr));
    int releaseValue = 1;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "/release") == 0) {
        releaseValue = std::atoi(argv[2]);
        first = 3;
    }
    HMODULE library = LoadLibraryA("ksqdFCtl.dll");
    if (!library) {
        std::printf("ksqdFCtl.dll cannot be loaded (error %lu)\n", GetLastError());
        return 2;
    }
    auto init = reinterpret_cast<PFN_InitFuncControl>(reinterpret_cast<void (*)()>(GetProcAddress(library, "InitFuncControl")));
    auto dispatch = reinterpret_cast<PFN_DispatchFuncMessage>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "DispatchFuncMessage")));
    auto release = reinterpret_cast<PFN_ReleaseFuncControl>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "ReleaseFuncControl")));
    if (!init || !dispatch || !release) {
        std::printf("ksqdFCtl.dll lacks an export\n");
        return 2;
    }
    auto handle = static_cast<int32_t>(reinterpret_cast<intptr_t>(window));
    std::printf("InitFuncControl = 0x%X\n", static_cast<unsigned>(init(handle)));
    for (int i = first; i < argc; ++i) {
        auto button = static_cast<int32_t>(std::strtoul(argv[i], nullptr, 16));
        std::printf("DispatchFuncMessage(0x%X) = 0x%X\n", static_cast<unsigned>(button),
                    static_cast<unsigned>(dispatch(handle, button)));
    }
    std::printf("ReleaseFuncControl = 0x%X\n", static_cast<unsigned>(release(releaseValue)));
    FreeLibrary(library);
    DestroyWindow(window);
    return 0;
}
