// The device-tool buttons: remote set-up, quick dial, ink level and the status monitor.
#pragma once

#include <windows.h>

#include "core/ActionRecords.h"
#include "core/ResultCode.h"

class DeviceSetting {
public:
    virtual ~DeviceSetting() = default;

    ResultCode LaunchTool(HWND window, DevSttngInfo info);
    ResultCode LaunchStatusMonitor(HWND window, DevSttngInfo info);
};
