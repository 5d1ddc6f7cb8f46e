// The user's-guide and support-page buttons, executors of the controller itself.
#include "core/FunctionMain.h"

ResultCode FunctionMain::LaunchUsrGuid(HWND, const char*, const char*) {
    return rc::NoEntry;  // The help launchers are not built yet.
}

ResultCode FunctionMain::LaunchSupportal(HWND, const char*, const char*) {
    return rc::NoEntry;  // The help launchers are not built yet.
}
