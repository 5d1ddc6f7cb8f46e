// The scan-to driver: scans a button's pages and hands them to the button's target.
#pragma once

#include <windows.h>

#include <ksqdscan.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/Imaging.h"
#include "model/ActionRecords.h"
#include "model/ParameterTables.h"
#include "model/ResultCode.h"
#include "ocr/COCRPageManager.h"
#include "ocr/COCRPaperPort.h"
#include "print/DevModeRecord.h"
#include "print/PrintSettings.h"
#include "scan/ScanFileInfo.h"
#include "scan/ScanIF.h"

class FileRemover;

class ScanTo {
public:
    // Removes the e-mail work folder an earlier run left behind; no printer settings stored.
    ScanTo();
    virtual ~ScanTo() = default;
    ScanTo(const ScanTo&) = delete;
    ScanTo& operator=(const ScanTo&) = delete;

    ResultCode StartScanTo(HWND window, const ScanParam& scanParam, const AppVersion& appVersion,
                           const TargetInfo& targetInfo, const ScanDriver& scanDriver);
    static void SetScanFileInfo(ScanFileInfo& info, const ScanParam& scanParam, const TW_IMAGEINFO& imageInfo,
                                const TargetInfo& targetInfo);

    // Target steps: scannedList holds count packed paths.
    ResultCode ScanToImageProcess(HWND window, ScanFileInfo& info, const TargetInfo& targetInfo, int count,
                                  const char* scannedList);
    ResultCode ScanToEMailProcess(HWND window, ScanFileInfo& info, const TargetInfo& targetInfo, int count,
                                  const char* scannedList);
    ResultCode ScanToFileProcess(HWND window, ScanFileInfo& info, const TargetInfo& targetInfo, int count,
                                 const char* scannedList);
    // The OCR engine's document at the first destination, opened in the text application.
    ResultCode ScanToOCRProcess(HWND window, const ScanFileInfo& info, const TargetInfo& targetInfo, int count,
                                const char* scannedList);

    // One page per scanned file on the button's printer; a file goes once its page was drawn
    // and the job ended well, and every other stays, named in the trace.
    ResultCode ScanToPrintProcess(HWND window, const ScanFileInfo& info, const TargetInfo& targetInfo, int count,
                                  const char* scannedList);

    // The installed printers (PrinterCtrl::SetInstalledPrinterDrivers); always 0.
    ResultCode EnumPrinterDrivers(char* buffer, std::size_t capacity, int& count);
    // Print Setup on printerName for a print type; the settings made there are kept for it.
    ResultCode ShowPrintOptions(HWND window, char (&printerName)[kNameLen], std::int32_t targetType);
    // The stored settings of a print type, or null for a type without any.
    const DevModeRecord* GetPrintSettings(std::int32_t targetType) const;
    // 1 stored, 0 refused (no record, no settings in it, too short, or no such type).
    int SetPrintSettings(const void* record, std::size_t size, std::int32_t targetType);

    // Converts every scanned page into the destinations (or one PDF), deleting each scanned
    // file after its page.
    ResultCode ConvertFile(HWND window, const char* scannedList, const char* destinationList, ScanFileInfo& info,
                           const TargetInfo& targetInfo, int count);
    // What a press's pages share: the encoders' threads, kept over its pages, and the
    // deletion of the pages done, which goes ahead while a page is encoded.
    struct PageHelpers {
        imaging::WorkerPool* workers = nullptr;
        FileRemover* converted = nullptr;
    };
    // One page into info.FilePath; page counts from 1.
    static ResultCode ConvertFileProcess(const char* scannedFile, ScanFileInfo& info, int page,
                                         const PageHelpers& helpers);

    ResultCode TransferImageToApp(HWND window, const char* destinationList, const ScanFileInfo& info,
                                  const TargetInfo& targetInfo, int count);
    static ResultCode LaunchPaperPort(char (&folder)[kPathLen], const char* file);
    ResultCode TransferImageToMailer(HWND window, const char* destinationList, const ScanFileInfo& info,
                                     const TargetInfo& targetInfo, int count);
    static ResultCode SendMailByMAPI(const char* destinationList, int fileCount, const char* extension,
                                     const char* libraryPath);
    // 1, or 0 for a null output.
    static int GetTempFolderPath(char* output);
    static void DeleteTempFolder();

private:
    // The scan file of one press, held as an empty file so that no other press (of another
    // panel on the same temporary folder) takes its name and its pages; given up, when still
    // empty, at the end of the press.
    struct ScanFileHold {
        ScanFileHold() = default;
        ~ScanFileHold();
        ScanFileHold(const ScanFileHold&) = delete;
        ScanFileHold& operator=(const ScanFileHold&) = delete;
        char path[kPathLen] = {};
    };
    // The first of format(+date).bmp, format(+date)_00000.bmp, ... in the temporary folder
    // that is free and has no pages an earlier press kept; its name into FinalFileName.
    ResultCode ReserveScanFile(TargetInfo& targetInfo, ScanFileHold& hold);
    ResultCode ScanPages(HWND window, const ScanParam& scanParam, const AppVersion& appVersion, const char* scanFile,
                         const ScanDriver& scanDriver, TW_IMAGEINFO& imageInfo);
    ResultCode DispatchTarget(HWND window, ScanFileInfo& info, const TargetInfo& targetInfo, int count,
                              const char* scannedList);
    // Names the destinations of a target step and converts the scanned pages into them.
    ResultCode ConvertToDestinations(HWND window, const char* scannedList, char* destinations, ScanFileInfo& info,
                                     const TargetInfo& targetInfo, int count);
    ResultCode ConvertPages(const char* scannedList, const char* destinationList, const char* jpegList,
                            ScanFileInfo& info, int count);

    // A zero-filled packed path list of count entries; empty when it cannot be had.
    static std::unique_ptr<char[]> NewPathList(int count);
    // With its trailing backslash; empty when the system has none that fits.
    static void SystemTempFolder(char (&output)[kPathLen]);

    ScanIF scanIF_;
    COCRPaperPort ocrPaperPort_;
    COCRPageManager ocrPageManager_;
    PrintSettings printSettings_;
};
