// The device-tool buttons: remote set-up, quick dial, ink level and the status monitor.
#pragma once

#include <windows.h>

#include "model/ActionRecords.h"
#include "model/ResultCode.h"

class DeviceSetting {
public:
    virtual ~DeviceSetting() = default;

    ResultCode LaunchTool(HWND window, const DevSttngInfo& info);
    ResultCode LaunchStatusMonitor(HWND window, const DevSttngInfo& info);

    // Makes the status monitor's parameter text name the installed printer instead of its
    // driver; the text stays as read when nothing matches or the result would not fit.
    void ReformStatusMonitorCommandLine(char (&commandLine)[kPathLen]);
    static bool IsPortComment(const char* comment, const char* portName);

private:
    ResultCode LaunchExe(HWND window, const DevSttngInfo& info);

};
