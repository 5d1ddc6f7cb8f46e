// The 18 entry points of the scan modules ksqdtwn.dll (TWAIN) and ksqdwia.dll (WIA), in the
// order they are looked up. All are __cdecl, undecorated, and return int.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "model/ActionRecords.h"
#include "scan/TwainTypes.h"

// The scan call stores the handle of the scanned-file list, which the caller then owns.
using PFN_QDInitialize = int(__cdecl*)(HWND window, const char* resourcePath, AppVersion* version);
using PFN_QDExitInitialize = int(__cdecl*)();
using PFN_QDOpenDevice = int(__cdecl*)(const char* deviceName, int open);
using PFN_QDCloseDevice = int(__cdecl*)();
using PFN_QDGetCapability = int(__cdecl*)(twain::TW_CAPABILITY* capability);
using PFN_QDSetCapability = int(__cdecl*)(twain::TW_CAPABILITY* capability);
using PFN_QDCurrentCapability = int(__cdecl*)(twain::TW_CAPABILITY* capability);
using PFN_QDDefaultCapability = int(__cdecl*)(twain::TW_CAPABILITY* capability);
using PFN_QDResetCapability = int(__cdecl*)(twain::TW_CAPABILITY* capability);
using PFN_QDSetDocumentSize = int(__cdecl*)(int paperSizeId);
using PFN_QDSetDocumentSizeWH = int(__cdecl*)(int width, int length, int xResolution, int yResolution);
using PFN_QDScanExecuteToFile = int(__cdecl*)(HWND window, const char* scanFilePath, HGLOBAL* fileList);
using PFN_QDOpenUIScanExecuteToFile = int(__cdecl*)(HWND window, const char* scanFilePath, HGLOBAL* fileList);
using PFN_QDGetImageCount = int(__cdecl*)();
using PFN_QDEnableTransferImage = int(__cdecl*)(int enable);
using PFN_QDGetImageInfo = int(__cdecl*)(twain::TW_IMAGEINFO* imageInfo);
using PFN_QDImageMemXfer = int(__cdecl*)(void* memoryTransfer);
using PFN_QDGetStatus = int(__cdecl*)(std::int32_t* status);

#define FCTL_SCAN_ENTRIES(X)                                                                              \
    X(QDInitialize) X(QDExitInitialize) X(QDOpenDevice) X(QDCloseDevice) X(QDGetCapability)               \
    X(QDSetCapability) X(QDCurrentCapability) X(QDDefaultCapability) X(QDResetCapability)                 \
    X(QDSetDocumentSize) X(QDSetDocumentSizeWH) X(QDScanExecuteToFile) X(QDOpenUIScanExecuteToFile)       \
    X(QDGetImageCount) X(QDEnableTransferImage) X(QDGetImageInfo) X(QDImageMemXfer) X(QDGetStatus)

enum class ScanFn {
#define FCTL_ENUM(name) name,
    FCTL_SCAN_ENTRIES(FCTL_ENUM)
#undef FCTL_ENUM
};

inline constexpr std::array kScanModuleNames = {
#define FCTL_NAME(name) #name,
    FCTL_SCAN_ENTRIES(FCTL_NAME)
#undef FCTL_NAME
};
static_assert(kScanModuleNames.size() == 18);

// The entry points a scan uses; the others are looked up and kept but never called, so a
// module may lack them.
inline constexpr std::array kScanModuleCalled = {
    ScanFn::QDInitialize,     ScanFn::QDExitInitialize,    ScanFn::QDOpenDevice,
    ScanFn::QDCloseDevice,    ScanFn::QDSetCapability,     ScanFn::QDSetDocumentSizeWH,
    ScanFn::QDScanExecuteToFile, ScanFn::QDOpenUIScanExecuteToFile, ScanFn::QDGetImageCount,
    ScanFn::QDGetImageInfo,   ScanFn::QDGetStatus,
};

template <ScanFn F>
struct ScanPfn;
#define FCTL_PFN(name) \
    template <>        \
    struct ScanPfn<ScanFn::name> { using type = PFN_##name; };
FCTL_SCAN_ENTRIES(FCTL_PFN)
#undef FCTL_PFN
