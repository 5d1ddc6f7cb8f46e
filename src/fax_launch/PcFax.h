// The PC-Fax buttons: send (a scan printed to the fax driver), receive, view, address book
// and set-up.
#pragma once

#include <windows.h>

#include "core/ActionRecords.h"
#include "core/ResultCode.h"
#include "scan/ScanTo.h"

class PcFax {
public:
    virtual ~PcFax() = default;

    ResultCode FaxSend(HWND window, ScanParam scanParam, AppVersion appVersion, TargetInfo targetInfo,
                       ScanDriver scanDriver);
    ResultCode FaxReceive(HWND window, FaxInfo faxInfo);
    ResultCode FaxView(HWND window, FaxInfo faxInfo);
    ResultCode FaxAddressBook(FaxInfo faxInfo);
    ResultCode FaxSetUp(FaxInfo faxInfo);

private:
    ScanTo scanTo_;  // used by the send button only
};
