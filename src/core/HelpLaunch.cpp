// The user's-guide and support-page buttons, executors of the controller itself: the
// browser is started through the shell with the document as its parameter.
#include <windows.h>

#include <array>

#include "core/FunctionMain.h"
#include "shell/ShellLaunch.h"
#include "support/FixedText.h"
#include "support/WaitCursor.h"

namespace {

using Text = std::array<char, kPathLen + 1>;

// The texts are the controller's LaunchInfo fields, which may fill their field with no NUL.
Text terminatedField(const char* field) {
    Text copy;
    text::copyTerminated(copy.data(), copy.size(), text::fieldText(field, kPathLen));
    return copy;
}

bool openInBrowser(HWND window, const char* browserPath, const char* filePath) {
    const Text browser = terminatedField(browserPath), file = terminatedField(filePath);
    WaitCursor busy;
    return shell::open(window, browser.data(), file.data(), nullptr, SW_SHOW);
}

}  // namespace

ResultCode FunctionMain::LaunchUsrGuid(HWND window, const char* browserPath, const char* filePath) {
    return openInBrowser(window, browserPath, filePath) ? rc::Ok : rc::UsersGuideLaunchFailed;
}

ResultCode FunctionMain::LaunchSupportal(HWND window, const char* browserPath, const char* filePath) {
    return openInBrowser(window, browserPath, filePath) ? rc::Ok : rc::SupportalLaunchFailed;
}
