// A connection to the image application's automation object "PaperPort.Application":
// OLE initialised, the object created as a local server, and its late-bound calls by DISPID.
// Callers build their own sequences (fax view, card view, scan delivery) from these calls.
#pragma once

#include <windows.h>
#include <oaidl.h>

class PaperPortApp {
public:
    PaperPortApp() = default;
    ~PaperPortApp();  // releases the object, then uninitialises OLE if it was initialised
    PaperPortApp(const PaperPortApp&) = delete;
    PaperPortApp& operator=(const PaperPortApp&) = delete;

    // OleInitialize, CLSIDFromString, CoCreateInstance(CLSCTX_LOCAL_SERVER, IDispatch).
    // A negative result of any step ends there and is returned.
    HRESULT Connect();
    bool connected() const { return dispatch_ != nullptr; }
    enum class Step { None, OleInitialize, ClassFromString, CreateInstance };
    // The step of Connect that failed last; None after a connection.
    Step failedStep() const { return failedStep_; }

    // DISPID 47 with the flags TRUE, FALSE, FALSE, TRUE; `shown` is true when it returned
    // an object.
    HRESULT OpenDesktop(const char* folder, bool& shown);
    // DISPID 5 repeated until it answers TRUE, within a bounded number of tries and time;
    // S_FALSE when the bound ran out.
    HRESULT WaitUntilFileTaken(const char* file);
    HRESULT SelectFile(const char* file);  // DISPID 9 (file, TRUE)
    HRESULT ShowSelection();               // DISPID 36 (TRUE)
    HRESULT Finish();                      // DISPID 51, last call of every sequence

private:
    HRESULT failed(Step step, HRESULT hr);

    bool oleInitialized_ = false;
    Step failedStep_ = Step::None;
    IDispatch* dispatch_ = nullptr;
};
