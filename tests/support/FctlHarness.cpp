/*
 * Builds the surroundings ksqdFCtl.dll expects and calls it through its three exports. The
 * constructor fills a scratch folder, points the environment at it and makes the host window, but
 * does not load the library, so a test can still change the settings first. load() must succeed
 * before init(), dispatch() or release(), whose function pointers are null until then.
 */
#include "FctlHarness.h"

#include <gtest/gtest.h>

namespace testenv {

namespace {

// A missing export is recorded as a failure and gives null, so the remaining exports are still
// looked up.
template <class Fn>
Fn exportOf(HMODULE module, const char* name) {
    FARPROC address = GetProcAddress(module, name);
    EXPECT_NE(nullptr, address) << name;
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(address));
}

// The list is one for the whole process, because a window procedure has no harness to refer to.
// Making a new host window empties it.
std::vector<bool>& enableLog() {
    static std::vector<bool> changes;
    return changes;
}

LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENABLE) enableLog().push_back(wParam != 0);
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND createHostWindow() {
    // The class is registered once per process; registering the same name again for a later
    // harness would fail.
    static const ATOM hostClass = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = hostWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "FctlTestHost";
        return RegisterClassA(&wc);
    }();
    enableLog().clear();
    return CreateWindowExA(0, MAKEINTATOM(hostClass), "host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

// dir_ is declared before the environment members, so its path exists when their values are built
// from it.
FctlHarness::FctlHarness(HarnessModules modules)
    : traceLog_("KSDBGOUT_LOG", dir_.file("trace.log")),
      settings_("KSQDDCTL_SETTINGS", dir_.file("ksqddctl.ini")),
      callLog_("KSQDDCTL_CALLLOG", dir_.file("calls.log")),
      tmp_("TMP", dir_.file("Temp")),
      temp_("TEMP", dir_.file("Temp")) {
    // TMP and TEMP merely name this folder, so it has to be made here.
    CreateDirectoryA(dir_.file("Temp").c_str(), nullptr);
    dir_.copyFromBin("ksqdFCtl.dll");
    dir_.copyFromBin("KsImgPDF.dll");  // bound when ksqdFCtl.dll loads
    if (modules.traceWriter) dir_.copyFromBin("KsDbgOut.dll");
    if (!modules.dataCtl.empty()) dir_.copyFromBin(modules.dataCtl, "ksqddctl.dll");
    writeSettings("");
    window_ = createHostWindow();
    EXPECT_NE(nullptr, window_);
    // This setting applies to the whole process and lets DLLs loaded by bare name be found in the
    // scratch folder. The destructor takes it back.
    SetDllDirectoryA(dir_.path().c_str());
}

FctlHarness::~FctlHarness() {
    // The library goes first, while the window it was given still exists.
    unload();
    SetDllDirectoryA(nullptr);
    if (window_) DestroyWindow(window_);
}

const std::vector<bool>& FctlHarness::enableChanges() const { return enableLog(); }

void FctlHarness::writeSettings(const std::string& text) const { writeFile(dir_.file("ksqddctl.ini"), text); }

void FctlHarness::load() {
    library_ = LoadLibraryA(dir_.file("ksqdFCtl.dll").c_str());
    // A fatal assertion leaves only this function; the calling test runs on and can ask loaded().
    ASSERT_NE(nullptr, library_) << "ksqdFCtl.dll does not load, error " << GetLastError();
    init_ = exportOf<PFN_InitFuncControl>(library_, "InitFuncControl");
    dispatch_ = exportOf<PFN_DispatchFuncMessage>(library_, "DispatchFuncMessage");
    release_ = exportOf<PFN_ReleaseFuncControl>(library_, "ReleaseFuncControl");
}

// Calling this twice does no harm, so a test may unload early and leave the destructor nothing to
// free.
void FctlHarness::unload() {
    if (library_) FreeLibrary(library_);
    library_ = nullptr;
}

std::int32_t FctlHarness::init() { return init_(windowValue()); }
std::int32_t FctlHarness::dispatch(std::int32_t buttonId) { return dispatch_(windowValue(), buttonId); }
std::int32_t FctlHarness::release(std::int32_t hostValue) { return release_(hostValue); }

}  // namespace testenv
