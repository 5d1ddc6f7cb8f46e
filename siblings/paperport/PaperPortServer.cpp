// Stand-in for the image application's automation server "PaperPort.Application": an
// out-of-process COM server on one apartment thread that ends once its last object is gone.
//
//   fctl_paperport.exe -Embedding   serve (how COM starts it)
//   fctl_paperport.exe /RegServer   register the class under the ProgID for this exe
//   fctl_paperport.exe /UnregServer remove that registration
#include <windows.h>
#include <shlwapi.h>

#include <new>
#include <string>

#include "Application.h"

namespace paperport {

namespace {

LONG g_objects = 0;
LONG g_locks = 0;
DWORD g_mainThread = 0;
DWORD g_lastActivity = 0;

// A server nobody came to, or whose client vanished without releasing, must not outlive the
// test run: it ends after these idle times.
constexpr DWORD kUnusedIdleMs = 10000;
constexpr DWORD kAbandonedIdleMs = 120000;
// A refused client lets go of the factory only after the answer. Ending inside the refused
// call leaves that release to a server on its way out, after which (under Wine) the client's
// next connection to a later server could hang; so the server stays a moment longer instead.
constexpr DWORD kRefusedIdleMs = 300;
bool g_refused = false;

void quitIfUnused() {
    if (g_objects == 0 && g_locks == 0) PostThreadMessageA(g_mainThread, WM_QUIT, 0, 0);
}

void checkIdle() {
    DWORD idle = GetTickCount() - g_lastActivity;
    const DWORD unusedIdleMs = g_refused ? kRefusedIdleMs : kUnusedIdleMs;
    if ((g_objects == 0 && g_locks == 0 && idle > unusedIdleMs) || idle > kAbandonedIdleMs)
        PostThreadMessageA(g_mainThread, WM_QUIT, 0, 0);
}

// Static: its references do not keep the server alive, objects and locks do.
class Factory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        noteActivity();
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        try {
            Behaviour behaviour = readBehaviour();
            if (behaviour.refuseCreate) {
                g_refused = true;
                return kRefusedResult;
            }
            Application* app = new (std::nothrow) Application(std::move(behaviour));
            if (!app) return E_OUTOFMEMORY;
            HRESULT hr = app->QueryInterface(iid, out);
            app->Release();
            return hr;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        noteActivity();
        if (lock) {
            InterlockedIncrement(&g_locks);
        } else if (InterlockedDecrement(&g_locks) == 0) {
            quitIfUnused();
        }
        return S_OK;
    }
};

Factory g_factory;

bool setDefault(const std::string& key, const std::string& value) {
    return RegSetKeyValueA(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, value.c_str(),
                           static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

int registerServer() {
    char exe[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    const std::string clsidKey = std::string("CLSID\\") + kClsidText;
    bool ok = setDefault(std::string(kProgId) + "\\CLSID", kClsidText) &&
              setDefault(clsidKey, "Image application stand-in") && setDefault(clsidKey + "\\ProgID", kProgId) &&
              setDefault(clsidKey + "\\LocalServer32", '"' + std::string(exe, n) + '"');
    return ok ? 0 : 1;
}

int unregisterServer() {
    LSTATUS progId = RegDeleteTreeA(HKEY_CLASSES_ROOT, kProgId);
    LSTATUS clsid = RegDeleteTreeA(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + kClsidText).c_str());
    bool ok = (progId == ERROR_SUCCESS || progId == ERROR_FILE_NOT_FOUND) &&
              (clsid == ERROR_SUCCESS || clsid == ERROR_FILE_NOT_FOUND);
    return ok ? 0 : 1;
}

bool hasSwitch(const char* commandLine, const char* name) {
    for (const char* p = commandLine; (p = StrStrIA(p, name)) != nullptr; p += lstrlenA(name)) {
        bool startsSwitch = p > commandLine && (p[-1] == '/' || p[-1] == '-');
        char after = p[lstrlenA(name)];
        if (startsSwitch && (after == '\0' || after == ' ')) return true;
    }
    return false;
}

int serve() {
    if (FAILED(CoInitialize(nullptr))) return 1;
    g_mainThread = GetCurrentThreadId();
    noteActivity();
    DWORD cookie = 0;
    HRESULT hr = CoRegisterClassObject(kStandInClsid, &g_factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    if (SUCCEEDED(hr)) {
        UINT_PTR timer = SetTimer(nullptr, 0, 500, nullptr);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == WM_TIMER && msg.hwnd == nullptr) checkIdle();
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        KillTimer(nullptr, timer);
        CoRevokeClassObject(cookie);
    }
    CoUninitialize();
    return SUCCEEDED(hr) ? 0 : 1;
}

}  // namespace

void objectCreated() { InterlockedIncrement(&g_objects); }

void objectDestroyed() {
    if (InterlockedDecrement(&g_objects) == 0) quitIfUnused();
}

void noteActivity() { g_lastActivity = GetTickCount(); }

}  // namespace paperport

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    if (paperport::hasSwitch(commandLine, "UnregServer")) return paperport::unregisterServer();
    if (paperport::hasSwitch(commandLine, "RegServer")) return paperport::registerServer();
    return paperport::serve();
}
