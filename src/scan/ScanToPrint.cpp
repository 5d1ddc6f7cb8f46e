// Scan to print, and the print options of the print types, which the print settings keep.
#include <vector>

#include "files/FileCtrl.h"
#include "model/PackedPaths.h"
#include "model/ParameterTables.h"
#include "print/PrinterDc.h"
#include "scan/ScanTo.h"
#include "support/FixedText.h"
#include "support/Trace.h"

namespace {

constexpr char kDocumentName[] = "Quaydesk3";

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
        dc = printSettings_.createDc(printer.data(), targetInfo.TargetType);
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
    printSettings_.showSetup(window, printerName, targetType);
    return rc::Ok;
}

const DevModeRecord* ScanTo::GetPrintSettings(std::int32_t targetType) const { return printSettings_.get(targetType); }

int ScanTo::SetPrintSettings(const void* record, std::size_t size, std::int32_t targetType) {
    return printSettings_.set(record, size, targetType);
}
