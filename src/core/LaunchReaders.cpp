// Readers of the device-setting tools, the user's guide and the support pages.
#include "core/FunctionMain.h"
#include "support/FixedText.h"
#include "support/Trace.h"

using text::copyField;
using text::terminated;

// Copies a button's path and parameter text out of its QDBtnItem into the controller's launch
// records. The four device-tool readers differ only in the name they trace and share
// GetDevSttngLaunchInfo, so whichever runs last decides what devSttngInfo_ holds. The guide and
// support readers share launchInfo_ through readLaunchInfo in the same way. None of them checks
// the texts, and each returns rc::Ok.
ResultCode FunctionMain::GetDevSttngRSPInfo(const QDBtnItem& item) {
    MethodTrace trace("FunctionMain::GetDevSttngRSPInfo");
    return GetDevSttngLaunchInfo(item);
}

ResultCode FunctionMain::GetDevSttngQckDialInfo(const QDBtnItem& item) {
    MethodTrace trace("FunctionMain::GetDevSttngQckDialInfo");
    return GetDevSttngLaunchInfo(item);
}

ResultCode FunctionMain::GetDevSttngInkLvInfo(const QDBtnItem& item) {
    MethodTrace trace("FunctionMain::GetDevSttngInkLvInfo");
    return GetDevSttngLaunchInfo(item);
}

ResultCode FunctionMain::GetDevSttngStatMonInfo(const QDBtnItem& item) {
    MethodTrace trace("FunctionMain::GetDevSttngStatMonInfo");
    return GetDevSttngLaunchInfo(item);
}

ResultCode FunctionMain::GetDevSttngLaunchInfo(const QDBtnItem& item) {
    MethodTrace trace("FunctionMain::GetDevSttngLaunchInfo");
    copyField(devSttngInfo_.AppPath, item.LaunchPath);
    copyField(devSttngInfo_.CommandLine, item.LaunchCmdLine);
    // A copied text may fill its field with no NUL, so the trace prints a terminated copy and not
    // the field itself.
    FCTL_DETAIL("App Path=\"%s\"", terminated(devSttngInfo_.AppPath).data());
    FCTL_DETAIL("Command-Line=\"%s\"", terminated(devSttngInfo_.CommandLine).data());
    return rc::Ok;
}

namespace {

void readLaunchInfo(LaunchInfo& info, const QDBtnItem& item) {
    // The item's program path is the browser here and its command line the document to open, the
    // same two fields a device tool uses for program and parameters.
    copyField(info.BrowserPath, item.LaunchPath);
    copyField(info.FilePath, item.LaunchCmdLine);
    FCTL_DETAIL("Browser-Path=\"%s\"", terminated(info.BrowserPath).data());
    FCTL_DETAIL("File-Path=\"%s\"", terminated(info.FilePath).data());
}

}  // namespace

ResultCode FunctionMain::GetLaunchUsrGuidInfo(const QDBtnItem& item) {
    MethodTrace trace("FunctionMain::GetLaunchUsrGuidInfo");
    readLaunchInfo(launchInfo_, item);
    return rc::Ok;
}

ResultCode FunctionMain::GetLaunchSupportalInfo(const QDBtnItem& item) {
    MethodTrace trace("FunctionMain::GetLaunchSupportalInfo");
    readLaunchInfo(launchInfo_, item);
    return rc::Ok;
}
