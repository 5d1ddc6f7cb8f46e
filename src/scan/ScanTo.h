// The scan-to driver: scans a button's pages and hands them to the button's target.
#pragma once

#include <windows.h>

#include "core/ActionRecords.h"
#include "core/ResultCode.h"

class ScanTo {
public:
    virtual ~ScanTo() = default;

    ResultCode StartScanTo(HWND window, ScanParam scanParam, AppVersion appVersion, TargetInfo targetInfo,
                           ScanDriver scanDriver);
};
