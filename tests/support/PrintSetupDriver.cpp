/*
 * Answers the print setup dialog from a second thread, because the thread that shows a modal
 * dialog is busy until it closes. The thread polls for the window, records the printers and the
 * selection, applies the wanted answer and presses a button. Its findings are read through seen(),
 * which joins the thread first, so both threads never use them at once.
 */
#include "PrintSetupDriver.h"

#include <dlgs.h>

namespace testprint {

namespace {

constexpr DWORD kWaitMs = 20000;
constexpr DWORD kPollMs = 50;
// Time for the dialog to finish its own set-up, messages posted from its hook included.
constexpr DWORD kSettleMs = 500;

HWND findDialog(const char* title) {
    // Other programs can show a dialog with the same class and title, so the search goes on until
    // a visible one belongs to this process.
    for (HWND w = FindWindowA("#32770", title); w; w = FindWindowExA(nullptr, w, "#32770", title)) {
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(w)) return w;
    }
    return nullptr;
}

std::string itemText(HWND combo, int index) {
    wchar_t text[512] = {};
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
    // The limit leaves room for the NUL. An index of -1, which CB_GETCURSEL returns without a
    // selection, also ends here and gives an empty text.
    if (length == CB_ERR || length >= 512) return {};
    SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    char narrow[1024] = {};
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

void press(HWND dialog, int id) {
    // The click is posted, so this thread does not wait for the dialog to handle it.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

}  // namespace

// The thread starts at once, so the driver must be made before the call that shows the dialog.
PrintSetupDriver::PrintSetupDriver(SetupAnswer answer) : answer_(std::move(answer)), thread_([this] { run(); }) {}

PrintSetupDriver::~PrintSetupDriver() {
    // This ends only the wait for a window; a dialog already found is still answered before the
    // join returns.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

const SetupSeen& PrintSetupDriver::seen() {
    // Called on the dialog's thread before the dialog was shown, this would block until the 20 s
    // wait runs out.
    if (thread_.joinable()) thread_.join();
    return seen_;
}

void PrintSetupDriver::run() {
    HWND dialog = nullptr;
    HWND notice = nullptr;
    // The time is counted in polls, at most 400 of 50 ms each.
    for (DWORD waited = 0; !dialog && !notice && waited < kWaitMs && !stop_; waited += kPollMs) {
        Sleep(kPollMs);
        dialog = findDialog("Print Setup");
        notice = findDialog("Print");
    }
    // Without printers the system tells so before the dialog comes up.
    if (notice) {
        seen_.noPrinterNotice = true;
        press(notice, IDCANCEL);
        return;
    }
    if (!dialog) return;
    Sleep(kSettleMs);
    seen_.shown = true;
    HWND printers = GetDlgItem(dialog, cmb1);
    const int count = static_cast<int>(SendMessageW(printers, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) seen_.printers.push_back(itemText(printers, i));
    // Read before any pick is made, so this is the printer the dialog itself had selected.
    seen_.selected = itemText(printers, static_cast<int>(SendMessageW(printers, CB_GETCURSEL, 0, 0)));
    if (!answer_.pick.empty()) {
        for (int i = 0; i < count; ++i) {
            if (seen_.printers[i] != answer_.pick) continue;
            // CB_SETCURSEL sends the dialog no notification of its own.
            SendMessageW(printers, CB_SETCURSEL, i, 0);
            // As the user's choice: the dialog follows the list's selection change.
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(printers));
        }
    }
    // Sent rather than posted, so the orientation is set before the closing button is pressed.
    if (answer_.landscape) SendMessageW(GetDlgItem(dialog, rad2), BM_CLICK, 0, 0);
    press(dialog, answer_.ok ? IDOK : IDCANCEL);
}

}  // namespace testprint
