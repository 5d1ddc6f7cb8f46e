// The compact records a reader fills from a button's settings and an executor acts on.
// They are the library's own; executors read them in place and copy what they change.
#pragma once

#include <cstdint>

// These lengths size arrays inside the records below, so changing one moves the fields after it,
// and code built with the old value would misread them. A terminating zero takes one of the
// places.
inline constexpr int kNameLen = 260;
inline constexpr int kPathLen = 520;
inline constexpr int kScanDriverLen = 257;

// Made up of 32-bit fields only, so there is no padding between them.
struct ScanParam {
    std::int32_t PaperSizeID;
    // A width of 8.5 inches is 8500.
    std::int32_t ImageWidth;   // thousandths of an inch
    std::int32_t ImageLength;  // thousandths of an inch
    std::int32_t PixelType;
    std::int32_t BitDepth;
    std::int32_t BitDepthRed;
    std::int32_t XReso;
    std::int32_t YReso;
    std::int32_t Brightness;
    std::int32_t Contrast;
    std::int32_t UImode;
    std::int32_t DupScan;
    std::int32_t EdgeType;
    // These three keep UseWIA at byte 64.
    std::int32_t Reserved[3];
    std::int32_t UseWIA;
};
// Catches a field added, removed or resized, but not two fields swapped.
static_assert(sizeof(ScanParam) == 17 * 4);

struct ScanDriver {
    char Name[kScanDriverLen];
};

// Texts are held inside the record, so plain assignment copies it whole, at 3416 bytes a copy.
struct TargetInfo {
    std::int32_t TargetType;
    char DeviceName[264];
    std::int32_t FileType;
    char Extern[256];
    char FileNameFormat[kNameLen];
    std::int32_t SaveAs;
    std::int32_t TargetAppID;
    char TargetAppFullPath[kPathLen];
    char FinalFolderPath[kPathLen];
    char FinalFileName[kPathLen];
    std::int32_t PopFolder;
    std::int32_t OCRAppID;
    char OCRAppFullPath[kPathLen];
    std::int32_t OCRLangID;
    char PrtDriverName[kPathLen];
    std::int32_t FaxSendFlg;
    std::int32_t ScaleFlg;
};

struct FaxInfo {
    std::int32_t FaxAppID;
    char LaunchFullPath[kPathLen];
    char LaunchCommandLine[kPathLen];
    char ImageSavedFolder[kPathLen];
    char ViewerFullPath[kPathLen];
};

// Paths here get 520 bytes but names only 260, so a path does not always fit in a name field.
struct CLTInfo {
    char DeviceName[kNameLen];
    char StorageDeviceName[kNameLen];
    char VenderName[kNameLen];
    char DrivePath[kPathLen];
    char DestinationFolder[kPathLen];
    std::int32_t ViewerAppID;
    char ViewerAppPath[kPathLen];
    std::int32_t OpenDestFolder;
    std::int32_t ViewAfterCopy;
    std::int32_t TimeStampMode;
    // A 32-bit number like its neighbours, not a text, despite its name.
    std::int32_t TimeStampFolderName;
    std::int32_t HoldFolderConstruct;
    std::int32_t DateNamedFolder;
    std::int32_t CopyOverWrite;
    std::int32_t CopyAllFiles;
    std::int32_t CopyBMP;
    std::int32_t CopyJPG;
    std::int32_t CopyTIF;
    std::int32_t CopyPDF;
};

struct DevSttngInfo {
    char AppPath[kPathLen];
    char CommandLine[kPathLen];
};

struct AppVersion {
    std::int32_t Major;
    std::int32_t Minor;
    std::int32_t Language;
    std::int32_t Country;
};

struct LaunchInfo {
    char BrowserPath[kPathLen];
    char FilePath[kPathLen];
};
