// The device-tool buttons start their program through the shell, from the program's folder.
#include "fax_launch/DeviceSetting.h"


#include "fax_launch/LaunchText.h"
#include "shell/ShellLaunch.h"
#include "support/FixedText.h"
#include "support/Trace.h"
#include "support/WaitCursor.h"

using text::terminated;

// Starts a device tool through the shell with the path and parameters of a DevSttngInfo. Ordinary
// tools go straight to LaunchExe; the status monitor first has the printer in its parameters
// rewritten in a local copy, so the caller's record stays as read.
ResultCode DeviceSetting::LaunchTool(HWND window, const DevSttngInfo& info) { return LaunchExe(window, info); }

ResultCode DeviceSetting::LaunchStatusMonitor(HWND window, const DevSttngInfo& requested) {
    // The command line is rewritten for the printer: a record of its own.
    DevSttngInfo info = requested;
    FCTL_DETAIL("Reform   StatusMOnitor Command-Line=\"%s\"", terminated(info.CommandLine).data());
    // Works in place and may leave the text unchanged, in which case the monitor still starts with
    // its original parameters.
    ReformStatusMonitorCommandLine(info.CommandLine);
    FCTL_DETAIL("Reformed StatusMOnitor Command-Line=\"%s\"", terminated(info.CommandLine).data());
    return LaunchExe(window, info);
}

ResultCode DeviceSetting::LaunchExe(HWND window, const DevSttngInfo& info) {
    MethodTrace trace("DeviceSetting::LaunchExe");
    WaitCursor busy;
    const auto appPath = terminated(info.AppPath);
    const auto parameters = terminated(info.CommandLine);
    char workFolder[kPathLen];
    text::copyTerminated(workFolder, sizeof workFolder, launch::programFolder(appPath.data()));
    if (shell::open(window, appPath.data(), parameters.data(), workFolder, SW_SHOWNORMAL)) return rc::Ok;
    FCTL_ERROR("Launch Application Failed.");
    return rc::DeviceToolLaunchFailed;
}
