// A connection to the image application's automation object "PaperPort.Application":
// OLE initialised, the object created as a local server, and its late-bound calls by DISPID.
// Callers build their own sequences (fax view, card view, scan delivery) from these calls.
#pragma once

#include <windows.h>
#include <oaidl.h>

// The bounds on asking whether a file has been taken in (DISPID 5): at most `tries`
// questions, `intervalMs` apart, and none started once `limitMs` have passed since the
// first. The application takes a freshly scanned file in at its own pace; when a bound runs
// out the callers carry on as if it had been taken. A question already asked is not cut short.
struct FileTakenQuery {
    int tries = 50;
    DWORD intervalMs = 100;
    DWORD limitMs = 10000;
};

class PaperPortApp {
public:
    explicit PaperPortApp(FileTakenQuery query = {}) : query_(query) {}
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
    // Why the last Connect failed, as the end of a trace line; empty after a connection.
    const char* whyNotConnected() const;

    // DISPID 47 with the flags TRUE, FALSE, FALSE, TRUE; `shown` is true when it returned
    // an object.
    HRESULT OpenDesktop(const char* folder, bool& shown);
    // DISPID 5 repeated until it answers TRUE, within the query's bounds; S_FALSE when a
    // bound ran out.
    HRESULT WaitUntilFileTaken(const char* file);
    HRESULT SelectFile(const char* file);  // DISPID 9 (file, TRUE)
    HRESULT ShowSelection();               // DISPID 36 (TRUE)
    HRESULT Finish();                      // DISPID 51, last call of every sequence

private:
    HRESULT failed(Step step, HRESULT hr);

    FileTakenQuery query_;
    bool oleInitialized_ = false;
    Step failedStep_ = Step::None;
    IDispatch* dispatch_ = nullptr;
};
