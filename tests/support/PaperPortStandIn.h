// The image-application stand-in server (siblings/paperport) for one test: it holds the
// prefix-wide lock on the stand-in (its settings are per user, so only one test at a time may
// set them), leaves the behaviour and a fresh log path in the current user's registry, and on
// the way out checks that every server started meanwhile has ended.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "TestEnv.h"
#include "paperport/StandInSettings.h"

namespace testenv {

struct PaperPortBehaviour {
    paperport::DesktopAnswer desktop = paperport::DesktopAnswer::Object;
    DWORD busyCount = 0;    // DISPID 5 answers FALSE this often, then TRUE
    DWORD busyDelayMs = 0;  // each DISPID 5 call takes this long
    bool refuseCreate = false;
};

class PaperPortStandIn {
public:
    explicit PaperPortStandIn(const PaperPortBehaviour& behaviour = {});
    ~PaperPortStandIn();
    PaperPortStandIn(const PaperPortStandIn&) = delete;
    PaperPortStandIn& operator=(const PaperPortStandIn&) = delete;

    // One line per call the servers received, e.g. `47 "C:\folder" -1 0 0 -1`, `51`.
    std::vector<std::string> calls() const { return readLines(log_); }
    // Waits until no stand-in server runs; false when one still does after timeoutMs.
    bool waitUntilNoServer(DWORD timeoutMs) const;

private:
    HANDLE lock_ = nullptr;
    ScratchDir dir_;
    std::string log_;
};

// The class not registered for the scope, as on a machine without the application.
class PaperPortUnregistered {
public:
    PaperPortUnregistered();
    ~PaperPortUnregistered();
    PaperPortUnregistered(const PaperPortUnregistered&) = delete;
    PaperPortUnregistered& operator=(const PaperPortUnregistered&) = delete;

private:
    std::string clsid_;
};

}  // namespace testenv
