// Scan to print and the printer settings each print type keeps from its print options.
#include <vector>

#include "model/PackedPaths.h"
#include "model/ParameterTables.h"
#include "print/PrinterDc.h"
#include "scan/ScanTo.h"
#include "support/FixedText.h"
#include "support/Trace.h"

namespace {

constexpr char kDocumentName[] = "Quaydesk3";
constexpr std::int32_t kFirstStoredType = target::FaxSend;
constexpr std::size_t kStoredTypes = target::Print5 - kFirstStoredType + 1;

// The slot of a print type's stored settings, or kStoredTypes for a type without one.
std::size_t storedSlot(std::int32_t targetType) {
    if (targetType < kFirstStoredType || targetType > target::Print5) return kStoredTypes;
    return static_cast<std::size_t>(targetType - kFirstStoredType);
}

// With the stored settings when they belong to this printer, else with its own defaults.
win::UniqueDc createPrinterDc(const char* printer, const DevModeRecord* stored) {
    win::UniqueDc dc;
    const DEVMODEA* settings = stored ? stored->get() : nullptr;
    if (settings && settings->dmSize != 0) {
        FCTL_DETAIL("Print DeviceContext Create. DEVMODE-Parameter has set.");
        if (NamesPrinter(*settings, printer)) dc.reset(CreateDCA(nullptr, printer, nullptr, settings));
    }
    if (!dc) {
        FCTL_DETAIL("DEVMODE-Parameter has not set.");
        dc.reset(CreateDCA(nullptr, printer, nullptr, nullptr));
    }
    return dc;
}

// A failed page does not stop the others; the job's result is that of the last page that
// failed. drawn[i] tells whether page i was drawn.
ResultCode printPages(HDC dc, const TargetInfo& targetInfo, int count, const char* scannedList,
                      std::vector<char>& drawn) {
    ResultCode result = rc::Ok;
    const char* path = scannedList;
    for (int i = 0; i < count; ++i, path = NextPackedPath(path)) {
        FCTL_DETAIL("Transfer \"%s\" to Printer Driver.", path);
        const ResultCode page = PrinterCtrl::PrintImagePage(dc, path, targetInfo.ScaleFlg);
        drawn[static_cast<std::size_t>(i)] = page == rc::Ok;
        if (page != rc::Ok) result = page;
    }
    return result;
}

// The fax program comes up over the panel once the fax is printed: it goes below it again.
void bringPanelForward(HWND window) {
    SetForegroundWindow(window);
    HWND front = GetForegroundWindow();
    if (front && front != window) SetWindowPos(front, window, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

}  // namespace

ResultCode ScanTo::ScanToPrintProcess(HWND window, const ScanFileInfo&, const TargetInfo& targetInfo, int count,
                                      const char* scannedList) {
    MethodTrace trace("ScanTo::ScanToPrintProcess");
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    const auto printer = text::terminated(targetInfo.PrtDriverName);
    ResultCode result = rc::Ok;
    win::UniqueDc dc;
    if (!printer[0]) {
        FCTL_ERROR("Printer Driver is \"\"!");
        FCTL_ERROR("Printer Driver Not Found!");
        result = rc::NoPrinterDriver;
    } else {
        dc = createPrinterDc(printer.data(), GetPrintSettings(targetInfo.TargetType));
        if (!dc) {
            FCTL_ERROR("Printer Driver Not Found!");
            result = rc::NoPrinterDriver;
        }
    }
    FCTL_DETAIL("Start Print.");
    if (result == rc::Ok) result = PrinterCtrl::StartDocThread(dc.get(), kDocumentName);
    std::vector<char> drawn(static_cast<std::size_t>(count > 0 ? count : 0), 0);
    bool jobEnded = false;
    if (result == rc::Ok) {
        result = printPages(dc.get(), targetInfo, count, scannedList, drawn);
        FCTL_DETAIL("End Print.");
        if (const ResultCode ended = PrinterCtrl::EndDocument(dc.get()); ended != rc::Ok) {
            FCTL_ERROR("EndDoc failed: the job was not printed.");
            result = ended;
        } else {
            jobEnded = true;
        }
    }
    // A page goes only once it was drawn in a job that ended well.
    FileCtrl::SettlePages(scannedList, count,
                          [&](int i) { return jobEnded && drawn[static_cast<std::size_t>(i)] != 0; });
    dc.reset();
    if (targetInfo.TargetType == target::FaxSend) bringPanelForward(window);
    return result;
}

ResultCode ScanTo::EnumPrinterDrivers(char* buffer, std::size_t capacity, int& count) {
    PrinterCtrl::SetInstalledPrinterDrivers(buffer, capacity, count);
    return rc::Ok;
}

ResultCode ScanTo::ShowPrintOptions(HWND window, char (&printerName)[kNameLen], std::int32_t targetType) {
    const DevModeRecord* stored = GetPrintSettings(targetType);
    const DevModeRecord none;
    printerCtrl_.ShowPrintSetup(window, printerName, "", targetType == target::FaxSend, stored ? *stored : none);
    // Settings without a driver-private part are not kept.
    const std::size_t size = printerCtrl_.GetSettingsSize();
    if (size <= DevModeRecord::kPublicSize) return rc::Ok;
    DevModeRecord copy;
    if (!copy.assign(nullptr, size)) return rc::Ok;
    printerCtrl_.CopySettings(copy.get());
    SetPrintSettings(copy.data(), size, targetType);
    return rc::Ok;
}

void ScanTo::AllocPrintSettings() {
    for (DevModeRecord& record : printSettings_) record.assign(nullptr, DevModeRecord::kPublicSize);
}

const DevModeRecord* ScanTo::GetPrintSettings(std::int32_t targetType) const {
    const std::size_t slot = storedSlot(targetType);
    return slot < printSettings_.size() ? &printSettings_[slot] : nullptr;
}

int ScanTo::SetPrintSettings(const void* record, std::size_t size, std::int32_t targetType) {
    const std::size_t slot = storedSlot(targetType);
    if (!record || size < DevModeRecord::kPublicSize || slot >= printSettings_.size()) return 0;
    if (static_cast<const DEVMODEA*>(record)->dmSize == 0) return 0;
    // When the copy cannot be had the type keeps no settings at all.
    return printSettings_[slot].assign(record, size) ? 1 : 0;
}
