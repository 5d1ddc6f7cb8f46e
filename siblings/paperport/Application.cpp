/*
 * Answers automation calls on a COM object from a Behaviour that readBehaviour() takes out of the
 * registry. Invoke() logs a call before it checks the member, the named arguments and the argument
 * count, and answer() then fills in the result. The object starts with one reference, owned by its
 * creator, and deletes itself when the last is released. Construction and destruction report to
 * the server's object count, and Invoke() also restarts its idle clock.
 */
#include "Application.h"

#include "common/StandInFiles.h"

#include <new>
#include <utility>

namespace paperport {

namespace {

// A missing value, a wrong type or any other failure reads as 0, so an unset setting and a stored
// 0 mean the same.
DWORD dwordSetting(const char* name) {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return 0;
    return value;
}

std::string logFileSetting() {
    char path[MAX_PATH * 2];
    DWORD size = sizeof path;
    // A path too long for the buffer fails like a missing one, and the environment is tried
    // instead.
    if (RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, kLogFileValue, RRF_RT_REG_SZ, nullptr, path, &size) ==
        ERROR_SUCCESS)
        return path;
    // Under Wine the server inherits the client's environment, so a plain setting still works.
    return standin::envValue(kLogEnv);
}

// The first conversion only measures and the second fills the string. The length is explicit, so
// embedded nulls survive; a length of 0 makes the measuring call return 0 and gives an empty
// string.
std::string utf8(const wchar_t* text, int length) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

// Strings quoted, flags as their VARIANT_BOOL value, anything else by its type number, so a
// test comparing whole lines sees a wrongly typed argument.
std::string argumentText(const VARIANT& arg) {
    switch (V_VT(&arg)) {
    case VT_BSTR:
        return '"' + utf8(V_BSTR(&arg), static_cast<int>(SysStringLen(V_BSTR(&arg)))) + '"';
    case VT_BOOL:
        return std::to_string(V_BOOL(&arg));
    default:
        return "vt" + std::to_string(V_VT(&arg));
    }
}

// Doubles as the list of known members: -1 makes Invoke() answer that the member does not exist.
int expectedArguments(DISPID id) {
    switch (id) {
    case 47: return 5;
    case 5: return 1;
    case 9: return 2;
    case 36: return 1;
    case 51: return 0;
    default: return -1;
    }
}

}  // namespace

Behaviour readBehaviour() {
    Behaviour behaviour;
    behaviour.logFile = logFileSetting();
    // The number is cast unchecked; answer() treats one outside the enum, such as 7, like
    // NullDispatch.
    behaviour.desktop = static_cast<DesktopAnswer>(dwordSetting(kDesktopValue));
    behaviour.busyCount = dwordSetting(kBusyCountValue);
    behaviour.busyDelayMs = dwordSetting(kBusyDelayValue);
    behaviour.refuseCreate = dwordSetting(kRefuseValue) != 0;
    return behaviour;
}

Application::Application(Behaviour behaviour) : behaviour_(std::move(behaviour)) { objectCreated(); }

Application::~Application() { objectDestroyed(); }

STDMETHODIMP Application::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) Application::AddRef() { return InterlockedIncrement(&refs_); }

STDMETHODIMP_(ULONG) Application::Release() {
    // The count is kept in a local because refs_ is gone once the object has deleted itself.
    LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
}

STDMETHODIMP Application::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP Application::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
}

// Callers bind by DISPID only.
STDMETHODIMP Application::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
    for (UINT i = 0; ids && i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP Application::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO*, UINT*) {
    noteActivity();
    try {
        UINT count = params ? params->cArgs : 0;
        // Logged ahead of the checks, so rejected calls appear too. DISPID 9 with the string a and
        // a true flag gives: 9 "a" -1.
        std::string line = std::to_string(id);
        // DISPPARAMS holds the arguments last first.
        for (UINT i = count; i-- > 0;) line += ' ' + argumentText(params->rgvarg[i]);
        log(line);
        if (!(flags & DISPATCH_METHOD) || expectedArguments(id) < 0) return DISP_E_MEMBERNOTFOUND;
        if (params && params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
        if (static_cast<int>(count) != expectedArguments(id)) return DISP_E_BADPARAMCOUNT;
        return answer(id, result);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT Application::answer(DISPID id, VARIANT* result) {
    // The result starts as VT_EMPTY, which is what DISPIDs 9, 36 and 51 leave in it.
    if (result) VariantInit(result);
    if (id == 47 && result && behaviour_.desktop != DesktopAnswer::Empty) {
        V_VT(result) = VT_DISPATCH;
        V_DISPATCH(result) = nullptr;
        if (behaviour_.desktop == DesktopAnswer::Object) {
            V_DISPATCH(result) = this;
            // The caller receives its own reference and has to release it.
            AddRef();
        }
    }
    if (id == 5) {
        Sleep(behaviour_.busyDelayMs);
        // The counter belongs to this object and advances even without a result. With busyCount 2,
        // the first two calls see 0 and 1 and answer FALSE; the third sees 2 and answers TRUE.
        bool taken = fileQueries_++ >= behaviour_.busyCount;
        if (result) {
            V_VT(result) = VT_BOOL;
            V_BOOL(result) = taken ? VARIANT_TRUE : VARIANT_FALSE;
        }
    }
    return S_OK;
}

// One WriteFile per line in append mode; a test may be reading the file meanwhile.
void Application::log(const std::string& line) const {
    if (behaviour_.logFile.empty()) return;
    HANDLE file = CreateFileA(behaviour_.logFile.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A log that cannot be opened loses the line but does not change the call's answer.
    if (file == INVALID_HANDLE_VALUE) return;
    std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

}  // namespace paperport
