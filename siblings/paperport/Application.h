// The stand-in's automation object: answers the image application's five calls by DISPID
// and appends one line per call, arguments in call order, to the log.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

#include "StandInSettings.h"

namespace paperport {

struct Behaviour {
    std::string logFile;
    DesktopAnswer desktop = DesktopAnswer::Object;
    DWORD busyCount = 0;
    DWORD busyDelayMs = 0;
    bool refuseCreate = false;
};
// The current user's settings, read afresh for every object.
Behaviour readBehaviour();

// Server lifetime: the server runs while objects live (see PaperPortServer.cpp).
void objectCreated();
void objectDestroyed();
void noteActivity();

class Application final : public IDispatch {
public:
    explicit Application(Behaviour behaviour);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override;

private:
    ~Application();
    HRESULT answer(DISPID id, VARIANT* result);
    void log(const std::string& line) const;

    LONG refs_ = 1;
    Behaviour behaviour_;
    DWORD fileQueries_ = 0;
};

}  // namespace paperport
