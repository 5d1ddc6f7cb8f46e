/*
 * Drives the application's automation object through late-bound calls: paths and flags are packed
 * into VARIANTs and sent by one helper around IDispatch::Invoke. Connect has to succeed first,
 * because until then the calls that need the object return E_UNEXPECTED. A path is converted to a
 * BSTR that the calling method keeps alive until Invoke has returned.
 */
#include "shell/PaperPortApp.h"

#include <algorithm>
#include <array>

namespace {

constexpr DISPID kOpenDesktop = 47;
constexpr DISPID kFileTaken = 5;
constexpr DISPID kSelectFile = 9;
constexpr DISPID kShowSelection = 36;
constexpr DISPID kFinish = 51;

// A BSTR made from ANSI text, freed with the scope.
class AnsiBstr {
public:
    // The length counts the terminator: "abc" gives 4, so 3 characters are allocated, and
    // SysAllocStringLen adds room for the NUL that the second conversion writes. Any failure
    // leaves the BSTR null, which callers test before use.
    explicit AnsiBstr(const char* text) {
        int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
        if (length <= 0) return;
        bstr_ = SysAllocStringLen(nullptr, static_cast<UINT>(length - 1));
        if (bstr_ && MultiByteToWideChar(CP_ACP, 0, text, -1, bstr_, length) != length) {
            SysFreeString(bstr_);
            bstr_ = nullptr;
        }
    }
    ~AnsiBstr() { SysFreeString(bstr_); }
    AnsiBstr(const AnsiBstr&) = delete;
    AnsiBstr& operator=(const AnsiBstr&) = delete;

    // The VARIANT only borrows the BSTR, so it must not be cleared and must not outlive this
    // object.
    VARIANT argument() const {
        VARIANT arg;
        VariantInit(&arg);
        V_VT(&arg) = VT_BSTR;
        V_BSTR(&arg) = bstr_;
        return arg;
    }
    explicit operator bool() const { return bstr_ != nullptr; }

private:
    BSTR bstr_ = nullptr;
};

class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&value_); }
    ~ScopedVariant() { VariantClear(&value_); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;

    VARIANT* get() { return &value_; }
    bool holdsObject() const {
        return (V_VT(&value_) == VT_DISPATCH && V_DISPATCH(&value_)) ||
               (V_VT(&value_) == VT_UNKNOWN && V_UNKNOWN(&value_));
    }
    // Converts into a separate VARIANT, leaving the stored answer as it was. A non-zero number
    // counts as true, and an answer that cannot be converted counts as false.
    bool isTrue() {
        VARIANT flag;
        VariantInit(&flag);
        if (FAILED(VariantChangeType(&flag, &value_, 0, VT_BOOL))) return false;
        return V_BOOL(&flag) != VARIANT_FALSE;
    }

private:
    VARIANT value_;
};

VARIANT flag(bool value) {
    VARIANT arg;
    VariantInit(&arg);
    V_VT(&arg) = VT_BOOL;
    V_BOOL(&arg) = value ? VARIANT_TRUE : VARIANT_FALSE;
    return arg;
}

// Arguments in call order; DISPPARAMS carries them last first.
template <std::size_t N>
HRESULT invoke(IDispatch* dispatch, DISPID id, const std::array<VARIANT, N>& args, VARIANT* result) {
    // These are bitwise copies that own nothing, so they are never cleared. With five arguments,
    // the first one ends up in reversed[4].
    std::array<VARIANT, N> reversed;
    std::reverse_copy(args.begin(), args.end(), reversed.begin());
    DISPPARAMS params{N > 0 ? reversed.data() : nullptr, nullptr, static_cast<UINT>(N), 0};
    EXCEPINFO exception{};
    UINT argError = 0;
    HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result,
                                  &exception, &argError);
    // Invoke may fill these strings when the called object raises an exception, and the caller
    // must then free them. Otherwise they are still null from the initialiser, which SysFreeString
    // accepts.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
}

}  // namespace

PaperPortApp::~PaperPortApp() {
    // The object goes first, since its proxy needs OLE still initialised on the thread.
    if (dispatch_) dispatch_->Release();
    if (oleInitialized_) OleUninitialize();
}

HRESULT PaperPortApp::Connect() {
    failedStep_ = Step::None;
    if (dispatch_) return S_OK;
    // A retry after a later step failed skips this, so the single OleUninitialize in the
    // destructor stays balanced.
    if (!oleInitialized_) {
        HRESULT hr = OleInitialize(nullptr);
        if (FAILED(hr)) return failed(Step::OleInitialize, hr);
        oleInitialized_ = true;
    }
    CLSID clsid;
    HRESULT hr = CLSIDFromString(L"PaperPort.Application", &clsid);
    if (FAILED(hr)) return failed(Step::ClassFromString, hr);
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&dispatch_));
    return FAILED(hr) ? failed(Step::CreateInstance, hr) : hr;
}

HRESULT PaperPortApp::failed(Step step, HRESULT hr) {
    failedStep_ = step;
    return hr;
}

const char* PaperPortApp::whyNotConnected() const {
    switch (failedStep_) {
        case Step::OleInitialize: return "OLE cannot be initialised on this thread.";
        case Step::ClassFromString: return "the class \"PaperPort.Application\" is not registered.";
        case Step::CreateInstance: return "its object cannot be created.";
        case Step::None: break;
    }
    return "";
}

HRESULT PaperPortApp::OpenDesktop(const char* folder, bool& shown) {
    // Cleared before the checks, so every early return reports false.
    shown = false;
    if (!dispatch_) return E_UNEXPECTED;
    if (!folder) return E_POINTER;
    AnsiBstr path(folder);
    if (!path) return E_OUTOFMEMORY;
    ScopedVariant desktop;
    HRESULT hr = invoke(dispatch_, kOpenDesktop,
                        std::array{path.argument(), flag(true), flag(false), flag(false), flag(true)}, desktop.get());
    shown = SUCCEEDED(hr) && desktop.holdsObject();
    return hr;
}

HRESULT PaperPortApp::WaitUntilFileTaken(const char* file) {
    if (!dispatch_) return E_UNEXPECTED;
    if (!file) return E_POINTER;
    AnsiBstr path(file);
    if (!path) return E_OUTOFMEMORY;
    const DWORD start = GetTickCount();
    // With the default bounds, 50 questions have 49 pauses of 100 ms between them, about 4.9 s, so
    // the 10 s limit matters only when the answers themselves are slow. At least one question is
    // asked, even with a `tries` of 0.
    for (int tries = 1;; ++tries) {
        ScopedVariant taken;
        HRESULT hr = invoke(dispatch_, kFileTaken, std::array{path.argument()}, taken.get());
        if (FAILED(hr)) return hr;
        if (taken.isTrue()) return S_OK;
        if (tries >= query_.tries) return S_FALSE;
        Sleep(query_.intervalMs);
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (GetTickCount() - start >= query_.limitMs) return S_FALSE;
    }
}

HRESULT PaperPortApp::SelectFile(const char* file) {
    if (!dispatch_) return E_UNEXPECTED;
    if (!file) return E_POINTER;
    AnsiBstr path(file);
    if (!path) return E_OUTOFMEMORY;
    return invoke(dispatch_, kSelectFile, std::array{path.argument(), flag(true)}, nullptr);
}

HRESULT PaperPortApp::ShowSelection() {
    if (!dispatch_) return E_UNEXPECTED;
    return invoke(dispatch_, kShowSelection, std::array{flag(true)}, nullptr);
}

HRESULT PaperPortApp::Finish() {
    if (!dispatch_) return E_UNEXPECTED;
    return invoke(dispatch_, kFinish, std::array<VARIANT, 0>{}, nullptr);
}
