#include "fax_launch/DeviceSetting.h"

ResultCode DeviceSetting::LaunchTool(HWND, DevSttngInfo) {
    return rc::NoEntry;  // The device-tool launchers are not built yet.
}

ResultCode DeviceSetting::LaunchStatusMonitor(HWND, DevSttngInfo) {
    return rc::NoEntry;  // The status-monitor launcher is not built yet.
}
