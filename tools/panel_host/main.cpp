// Stand-in for the panel's main program: a real top-level window that loads ksqdFCtl.dll
// as the host does and presses the buttons named on its command line.
//   ksqdMCtl.exe [/release N] [/soak N] [/wait FILE] [/peak] ButtonID...   (IDs in hex, 0x prefix optional)
// With /soak it presses the buttons in turn until N presses are done, samples the process's
// figures every 100 presses and fails when they grew (the soak run, tools/soak.sh).
// With /wait it starts pressing only once FILE exists: hosts of two Wine prefixes share
// no wineserver, hence no event, but they see the same files. With /peak it prints the
// process's working set before the presses and its peak after them (the button-path
// benchmark).
#include <windows.h>

#include <ksqdFCtl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ProcessFigures.h"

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

constexpr int kSampleEvery = 100;
constexpr DWORD kStartPollMs = 5;
constexpr DWORD kLongestStartWaitMs = 120000;

// Announces the wait (its starter watches for the line) and waits for the file, or fails.
bool waitForStartFile(const char* path) {
    std::printf("waiting for %s\n", path);
    std::fflush(stdout);
    for (DWORD waited = 0; waited < kLongestStartWaitMs; waited += kStartPollMs) {
        if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return true;
        Sleep(kStartPollMs);
    }
    std::printf("%s never appeared\n", path);
    return false;
}

// From the sample after the first 100 presses to every later one. Wine's loader keeps nothing
// of a DLL loaded and freed (a trivial one built here: no heap byte and no working-set page
// over 500 cycles), so these leave room for noise only: over 1,000 presses the heaps' use
// moved by a few hundred bytes and the working set by 0.1 MB. A leak of 20 bytes a press
// exceeds the heap bound within 900 presses.
constexpr testenv::FlatBounds kSoakBounds{.handleSlots = 8, .tlsSlots = 0, .workingSetBytes = 1u << 20,
                                          .heapBytes = 16u << 10};

using Dispatch = PFN_DispatchFuncMessage;

// Prints the result, or with onlyFailures only a result other than 0.
std::int32_t press(Dispatch dispatch, std::int32_t window, const char* id, bool onlyFailures) {
    auto button = static_cast<int32_t>(std::strtoul(id, nullptr, 16));
    std::int32_t result = dispatch(window, button);
    if (!onlyFailures || result != 0) {
        std::printf("DispatchFuncMessage(0x%X) = 0x%X\n", static_cast<unsigned>(button), static_cast<unsigned>(result));
        // Whoever watches the output sees each press as it ends, not when the host does.
        std::fflush(stdout);
    }
    return result;
}

void printSample(int presses, const testenv::ProcessFigures& figures) {
    std::printf("after %5d presses: new handle 0x%04lx, new TLS index %lu, working set %.1f MB, heap in use %zu bytes\n",
                presses, static_cast<unsigned long>(figures.newHandle), figures.newTlsIndex,
                static_cast<double>(figures.workingSetBytes) / (1 << 20), figures.heapBytesInUse);
    std::fflush(stdout);
}

// Presses the buttons in turn; 0 when the figures stayed within kSoakBounds and no press failed.
int soak(Dispatch dispatch, std::int32_t window, int total, char** ids, int count) {
    std::vector<testenv::ProcessFigures> samples;
    int failed = 0;
    for (int done = 1; done <= total; ++done) {
        if (press(dispatch, window, ids[(done - 1) % count], true) != 0) ++failed;
        if (done % kSampleEvery != 0) continue;
        samples.push_back(testenv::ProcessFigures::sample());
        printSample(done, samples.back());
    }
    const std::vector<std::string> growth = testenv::growthBeyond(samples, kSoakBounds);
    for (const std::string& line : growth) std::printf("grew beyond the bounds: %s\n", line.c_str());
    std::printf("%d of %d presses failed\n", failed, total);
    return growth.empty() && failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    HWND window = createMainWindow(GetModuleHandleA(nullptr));
    int releaseValue = 1;
    int soakPresses = 0;
    const char* startFile = nullptr;
    bool peak = false;
    int first = 1;
    for (; first < argc && std::strcmp(argv[first], "/peak") == 0; ++first) peak = true;
    for (; first + 1 < argc; first += 2) {
        if (std::strcmp(argv[first], "/release") == 0)
            releaseValue = std::atoi(argv[first + 1]);
        else if (std::strcmp(argv[first], "/soak") == 0)
            soakPresses = std::atoi(argv[first + 1]);
        else if (std::strcmp(argv[first], "/wait") == 0)
            startFile = argv[first + 1];
        else
            break;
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
    int exitCode = 0;
    if (peak) std::printf("working set %zu bytes\n", testenv::ProcessFigures::sample().workingSetBytes);
    if (startFile && !waitForStartFile(startFile))
        exitCode = 2;
    else if (soakPresses > 0 && first < argc)
        exitCode = soak(dispatch, handle, soakPresses, argv + first, argc - first);
    else
        for (int i = first; i < argc; ++i) press(dispatch, handle, argv[i], false);
    if (peak) std::printf("peak working set %zu bytes\n", testenv::ProcessFigures::sample().peakWorkingSetBytes);
    std::printf("ReleaseFuncControl = 0x%X\n", static_cast<unsigned>(release(releaseValue)));
    FreeLibrary(library);
    DestroyWindow(window);
    return exitCode;
}
