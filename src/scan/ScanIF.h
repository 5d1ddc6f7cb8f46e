// The library's door to the scanner: binds ksqdtwn.dll or ksqdwia.dll, sends the scan
// parameters as TWAIN capabilities, runs one scan and keeps the list of files it wrote.
#pragma once

#include <windows.h>

#include <cstdint>

#include "model/ActionRecords.h"
#include "model/ResultCode.h"
#include "scan/ScanBinding.h"
#include "support/GlobalMemory.h"
#include "support/ModuleBinding.h"

class ScanIF {
public:
    ScanIF() = default;
    virtual ~ScanIF() = default;
    ScanIF(const ScanIF&) = delete;
    ScanIF& operator=(const ScanIF&) = delete;

    // A module that cannot be loaded, or lacks an entry point a scan calls, is reported by
    // the next ScanParamSetting or ReadScanImage, which then call nothing.
    void InitInterFaceFunction(const char* moduleFileName);
    // 0 when the device is open and every parameter was accepted; the device then stays
    // open for the scan. On failure it is closed again.
    ResultCode ScanParamSetting(HWND window, const ScanParam& scanParam, AppVersion appVersion,
                                const ScanDriver& scanDriver);
    // imageInfo is filled in UI mode only.
    ResultCode ReadScanImage(HWND window, const ScanParam& scanParam, const char* scanFilePath,
                             TW_IMAGEINFO* imageInfo);
    int CloseScanModule();
    void ReleaseInterFaceFunction();

    // -1: the module scanned no image; 0: none or the scan failed; n: n images.
    int GetScannedImageCount() const { return imageCount_; }
    // Fills list, a zero-filled buffer of count * kPathLen bytes, with tempFolder + the name
    // of each of the first count entries, packed. Entries the module's list lacks are left
    // out; returns the number of entries put.
    int MakeScannedFileList(char* list, int count, const char* tempFolder) const;

private:
    ResultCode UnusableModule() const;
    ResultCode SetCapabilityOneValue(std::uint16_t capability, std::int32_t value, std::uint16_t itemType);
    ResultCode SendScanParameters(const ScanParam& scanParam);
    void SendDuplex(const ScanParam& scanParam);
    ResultCode ParamSettingFailed(ResultCode stepResult);
    ResultCode StatusOr(ResultCode fallback) const;

    template <ScanFn F, class... Args>
    int call(Args... args) const {
        return entries_.get<typename ScanPfn<F>::type>(F)(args...);
    }

    win::UniqueModule module_;
    ScanEntries entries_{kScanNames, kScanRequired};
    win::UniqueGlobal fileList_;
    std::int32_t imageCount_ = 0;
};
