// The memory-card buttons: open the card, copy its pictures, copy and view them.
#pragma once

#include <windows.h>

#include "model/ActionRecords.h"
#include "model/ResultCode.h"
#include "scan/FileCtrl.h"
#include "support/VersionInfo.h"

class Cardloft {
public:
    virtual ~Cardloft() = default;

    ResultCode OpenCLT(HWND window, const CLTInfo& info);
    ResultCode CopyCLTto(HWND window, const CLTInfo& info);
    // Vendor and device name out of the card drive's storage-device name; 0 when it is empty.
    static int SplitStorageDeviceName(const char (&storageDeviceName)[kNameLen], char (&venderName)[kNameLen],
                                      char (&deviceName)[kNameLen]);

private:
    FileCtrl fileCtrl_;
    VersionInfo versionInfo_;
};
