// The PC-Fax buttons: send (a scan printed to the fax driver), receive, view, address book
// and set-up.
#pragma once

#include <windows.h>

#include "model/ActionRecords.h"
#include "model/ResultCode.h"
#include "scan/ScanTo.h"

class PcFax {
public:
    virtual ~PcFax() = default;

    ResultCode FaxSend(HWND window, const ScanParam& scanParam, const AppVersion& appVersion,
                       const TargetInfo& targetInfo, const ScanDriver& scanDriver);
    ResultCode FaxReceive(HWND window, const FaxInfo& faxInfo);
    ResultCode FaxView(HWND window, const FaxInfo& faxInfo);
    ResultCode FaxAddressBook(const FaxInfo& faxInfo);
    ResultCode FaxSetUp(const FaxInfo& faxInfo);
    // The scan-to driver of the send button, whose print options are kept there.
    ScanTo& SendScanTo() { return scanTo_; }

private:
    // Starts the program of the receive, address-book or set-up button from the host's folder.
    ResultCode ProcessCreateFunction(const FaxInfo& faxInfo);
    ResultCode StartPageManager(HWND window, const char* viewerPath);

    ScanTo scanTo_;  // used by the send button only
};
