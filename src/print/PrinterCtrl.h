// The printing object of a scan-to driver: prints scanned pages on a printer, lists the
// installed printers and runs the Print Setup dialog.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "model/ActionRecords.h"
#include "model/ResultCode.h"
#include "print/DevModeRecord.h"

class PrinterCtrl {
public:
    PrinterCtrl();
    virtual ~PrinterCtrl() = default;
    PrinterCtrl(const PrinterCtrl&) = delete;
    PrinterCtrl& operator=(const PrinterCtrl&) = delete;

    // Starts the document on a worker thread while this thread keeps dispatching messages.
    static ResultCode StartDocThread(HDC dc, const char* documentName);
    // One page: the image at (1, 1), at its actual size or fitted to the page; 0 only when
    // the page was drawn and ended.
    static ResultCode PrintImagePage(HDC dc, const char* path, std::int32_t scaleFlg);
    static ResultCode ReadBitmapInfoHeader(HANDLE file, BITMAPINFOHEADER& header);
    static ResultCode GetPrintSize(HDC dc, const BITMAPINFOHEADER& header, std::int32_t scaleFlg, std::int32_t& width,
                                   std::int32_t& height);
    // 0xC1804 when the spooler did not take the job (a port that cannot be written).
    static ResultCode EndDocument(HDC dc);

    // Without a buffer only count is set; with one, at most capacity bytes of it are written
    // and count is the number of names there.
    static ResultCode SetInstalledPrinterDrivers(char* buffer, std::size_t capacity, int& count);

    // Runs Print Setup on printerName (changed to the printer chosen) from the settings
    // given (an empty record for none); the settings made there become the working record.
    // A cancel leaves the start settings (or none) as the working record.
    ResultCode ShowPrintSetup(HWND owner, char (&printerName)[kNameLen], const char* outputName, bool pcFax,
                              const DevModeRecord& startSettings);
    std::size_t GetSettingsSize() const { return settings_.size(); }
    void CopySettings(void* destination) const;

    static UINT_PTR CALLBACK PrintSetupHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct ChildSearch {
        char text[128];
        HWND found;
    };
    static DWORD WINAPI ThreadStartDoc(void* block);
    static BOOL CALLBACK FindChildByText(HWND child, LPARAM search);
    void TakeStartSettings(const char* printerName, const DevModeRecord& startSettings);

    DevModeRecord settings_;  // the settings of the last dialog
};
