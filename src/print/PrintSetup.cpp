// The Print Setup dialog on a button's printer, and its narrowing to the panel's own list of
// fax drivers.
#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "print/PrinterCtrl.h"
#include "support/FixedText.h"
#include "support/GlobalMemory.h"
#include "support/UniqueResource.h"

namespace {

// The panel window's combo box of fax drivers.
constexpr int kOwnerFaxDriverList = 0x102F;
constexpr std::size_t kItemTextSize = 128;

constexpr DWORD kSetupFlags = PD_PRINTSETUP | PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE | PD_NONETWORKBUTTON;
// Windows calls the setup hook for this dialog, Wine the print hook: both are given.
constexpr DWORD kFaxSetupFlags =
    PD_PRINTSETUP | PD_RETURNDC | PD_ENABLESETUPHOOK | PD_NONETWORKBUTTON | PD_ENABLEPRINTHOOK;

// DEVNAMES naming the printer on the spooler, for a dialog with no settings to start from.
constexpr WORD kDriverOffset = 8;
constexpr WORD kDeviceOffset = 18;
constexpr WORD kOutputOffset = 280;
constexpr std::size_t kDevNamesSize = 542;
constexpr char kSpoolerDriver[] = "winspool";

win::UniqueGlobal newDevNames(const char* printerName, const char* outputName) {
    win::UniqueGlobal block = win::allocateGlobal(GMEM_MOVEABLE | GMEM_ZEROINIT, kDevNamesSize);
    win::GlobalLockGuard lock(block.get());
    if (!lock) return {};
    auto* bytes = lock.as<char>();
    auto* names = lock.as<DEVNAMES>();
    names->wDriverOffset = kDriverOffset;
    names->wDeviceOffset = kDeviceOffset;
    names->wOutputOffset = kOutputOffset;
    text::copyTerminated(bytes + kDriverOffset, kDeviceOffset - kDriverOffset, kSpoolerDriver);
    text::copyTerminated(bytes + kDeviceOffset, kOutputOffset - kDeviceOffset, printerName);
    text::copyTerminated(bytes + kOutputOffset, kDevNamesSize - kOutputOffset, outputName);
    return block;
}

win::UniqueGlobal newDevMode(const DevModeRecord& record) {
    win::UniqueGlobal block = win::allocateGlobal(GMEM_MOVEABLE | GMEM_ZEROINIT, record.size());
    win::GlobalLockGuard lock(block.get());
    if (!lock) return {};
    std::memcpy(lock.as<void>(), record.data(), record.size());
    return block;
}

bool takeDeviceName(HGLOBAL devNames, char (&printerName)[kNameLen]) {
    win::GlobalLockGuard lock(devNames);
    if (!lock) return false;
    const WORD offset = lock.as<DEVNAMES>()->wDeviceOffset;
    if (offset >= lock.size()) return false;
    text::copyField(printerName, text::fieldText(lock.as<char>() + offset, lock.size() - offset));
    return true;
}

bool takeSettings(HGLOBAL devMode, DevModeRecord& settings) {
    win::GlobalLockGuard lock(devMode);
    if (!lock || lock.size() < DevModeRecord::kPublicSize) return false;
    const std::size_t size = DevModeRecord::fullSize(*lock.as<DEVMODEA>());
    return size <= lock.size() && settings.assign(lock.as<void>(), size);
}

// An item's text, or false when it is longer than the hook handles.
bool itemText(HWND combo, int index, char (&text)[kItemTextSize]) {
    const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR || length >= static_cast<LRESULT>(kItemTextSize)) return false;
    return SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text)) != CB_ERR;
}

bool ownerLists(HWND owner, int ownerCount, const char* text) {
    char ownerText[kItemTextSize];
    HWND ownerList = GetDlgItem(owner, kOwnerFaxDriverList);
    for (int i = 0; i < ownerCount; ++i)
        if (itemText(ownerList, i, ownerText) && std::strcmp(ownerText, text) == 0) return true;
    return false;
}

// Keeps the printers the panel lists and selects the one the panel has selected.
void narrowToOwnerList(HWND printers, HWND owner) {
    const int ownerCount = static_cast<int>(SendDlgItemMessageA(owner, kOwnerFaxDriverList, CB_GETCOUNT, 0, 0));
    char text[kItemTextSize];
    for (int i = static_cast<int>(SendMessageA(printers, CB_GETCOUNT, 0, 0)) - 1; i >= 0; --i)
        if (!itemText(printers, i, text) || !ownerLists(owner, ownerCount, text))
            SendMessageA(printers, CB_DELETESTRING, i, 0);
    SendMessageA(printers, CB_SETCURSEL, 0, 0);
    char selected[kItemTextSize];
    const int ownerSelection = static_cast<int>(SendDlgItemMessageA(owner, kOwnerFaxDriverList, CB_GETCURSEL, 0, 0));
    if (!itemText(GetDlgItem(owner, kOwnerFaxDriverList), ownerSelection, selected)) return;
    for (int i = static_cast<int>(SendMessageA(printers, CB_GETCOUNT, 0, 0)) - 1; i >= 0; --i) {
        if (itemText(printers, i, text) && std::strcmp(text, selected) == 0) {
            // Posted, so it takes effect after the dialog's own initialisation.
            PostMessageA(printers, CB_SETCURSEL, i, 0);
            return;
        }
    }
}

}  // namespace

PrinterCtrl::PrinterCtrl() { settings_.assign(nullptr, DevModeRecord::kPublicSize); }

void PrinterCtrl::CopySettings(void* destination) const { std::memcpy(destination, settings_.data(), settings_.size()); }

void PrinterCtrl::TakeStartSettings(const char* printerName, const DevModeRecord& start) {
    const DEVMODEA* record = start.get();
    // Settings of another printer are no start for this one.
    if (record && record->dmSize != 0 && DevModeRecord::namesPrinter(*record, printerName) &&
        settings_.assign(record, std::min(DevModeRecord::fullSize(*record), start.size())))
        return;
    settings_.assign(nullptr, DevModeRecord::kPublicSize);
}

ResultCode PrinterCtrl::ShowPrintSetup(HWND owner, char (&printerName)[kNameLen], const char* outputName, bool pcFax,
                                       const DevModeRecord& startSettings) {
    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    TakeStartSettings(printerName, startSettings);
    if (pcFax) {
        dialog.Flags = kFaxSetupFlags;
        dialog.lCustData = reinterpret_cast<LPARAM>(printerName);
        dialog.lpfnSetupHook = PrintSetupHook;
        dialog.lpfnPrintHook = PrintSetupHook;
    } else {
        dialog.Flags = kSetupFlags;
        dialog.nMinPage = dialog.nMaxPage = dialog.nCopies = 1;
    }
    const DEVMODEA* start = settings_.get();
    // The names go with the settings too: the settings keep only the first 31 characters of
    // the printer's name, by which the dialog would not find a printer of a longer one.
    win::UniqueGlobal devNames = newDevNames(printerName, outputName);
    win::UniqueGlobal devMode;
    if (start && start->dmSize != 0) devMode = newDevMode(settings_);
    if (!devNames || (start && start->dmSize != 0 && !devMode)) return rc::OutOfMemory;
    // The dialog may free the blocks it was given and hand back others.
    dialog.hDevNames = devNames.release();
    dialog.hDevMode = devMode.release();
    const BOOL confirmed = PrintDlgA(&dialog);
    devNames.reset(dialog.hDevNames);
    devMode.reset(dialog.hDevMode);
    if (dialog.hDC) DeleteDC(dialog.hDC);
    if (confirmed != TRUE) return rc::PrintSetupCancelled;
    // Both taken before either is kept: a choice that cannot be had whole changes nothing.
    char chosenName[kNameLen];
    DevModeRecord chosen;
    if (!takeDeviceName(devNames.get(), chosenName) || !takeSettings(devMode.get(), chosen)) return rc::OutOfMemory;
    text::copyField(printerName, std::string_view(chosenName));
    settings_ = std::move(chosen);
    return rc::Ok;
}

BOOL CALLBACK PrinterCtrl::FindChildByText(HWND child, LPARAM parameter) {
    auto* search = reinterpret_cast<ChildSearch*>(parameter);
    char text[sizeof search->text] = {};
    GetWindowTextA(child, text, sizeof text);
    if (std::strcmp(text, search->text) != 0) return TRUE;
    search->found = child;
    return FALSE;
}

UINT_PTR CALLBACK PrinterCtrl::PrintSetupHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return 0;
    const auto* setup = reinterpret_cast<const PRINTDLGA*>(lParam);
    ChildSearch search{};
    text::copyTerminated(search.text, sizeof search.text, reinterpret_cast<const char*>(setup->lCustData));
    EnumChildWindows(dialog, FindChildByText, reinterpret_cast<LPARAM>(&search));
    // The child showing the printer's name is the dialog's list of printers.
    if (search.found) narrowToOwnerList(search.found, GetParent(dialog));
    return 0;
}
