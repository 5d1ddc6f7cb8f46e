// One press of a scan button: destination folder, scan into the temporary folder, the list
// of scanned files, and the hand-over to the button's target.
#include "scan/ScanTo.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "files/FileCtrl.h"
#include "model/ParameterTables.h"
#include "support/Trace.h"
#include "support/WaitCursor.h"

namespace {

// How much longer than the scan file's path a path in the temporary folder grows: the scan
// module's page suffix ("_P001") or the counter of an intermediate JPEG ("_00000").
constexpr std::size_t kTempNameGrowth = 6;

// Fields of a record from outside may fill their whole size.
void terminateTexts(TargetInfo& t) {
    t.FinalFolderPath[kPathLen - 1] = '\0';
    t.FileNameFormat[kNameLen - 1] = '\0';
    t.Extern[sizeof t.Extern - 1] = '\0';
    t.TargetAppFullPath[kPathLen - 1] = '\0';
}

// A missing destination folder is created; an empty path needs none.
ResultCode checkDestinationFolder(char (&folder)[kPathLen]) {
    if (!folder[0]) return rc::Ok;
    ResultCode result = FileCtrl::CheckFolderExists(folder);
    if (result != rc::FolderNotFound) return result;
    FCTL_DETAIL("Appointed Folder \"%s\" is not existence.", folder);
    result = FileCtrl::MakeFolder(folder);
    if (result != rc::Ok) FCTL_ERROR("QD3 FCtl\t Failed Make Folder \"%s\".", folder);
    return result;
}

// Pages an earlier press kept under this scan file's name.
bool pagesKeptFor(const char* scanFile) {
    char pattern[kPathLen];
    const std::string_view file(scanFile);
    std::snprintf(pattern, sizeof pattern, "%.*s_P*.bmp", static_cast<int>(file.size() - 4), scanFile);
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

}  // namespace

ScanTo::ScanFileHold::~ScanFileHold() {
    if (path[0]) FileCtrl::RemoveUnwritten(path, 1);
}

ScanTo::ScanTo() {
    DeleteTempFolder();
}

ResultCode ScanTo::StartScanTo(HWND window, const ScanParam& scanParam, const AppVersion& appVersion,
                               const TargetInfo& requested, const ScanDriver& scanDriver) {
    WaitCursor busy;
    MethodTrace trace("ScanTo::StartScanTo");
    // The scan names its file into the target and creates the folder: a copy of its own.
    TargetInfo targetInfo = requested;
    terminateTexts(targetInfo);
    if (const ResultCode folder = checkDestinationFolder(targetInfo.FinalFolderPath)) return folder;

    TW_IMAGEINFO imageInfo{};
    ScanFileHold scanFile;
    if (const ResultCode reserved = ReserveScanFile(targetInfo, scanFile)) return reserved;
    if (const ResultCode scanned = ScanPages(window, scanParam, appVersion, scanFile.path, scanDriver, imageInfo))
        return scanned;

    int count = scanIF_.GetScannedImageCount();
    FCTL_DETAIL("Get scaned image. %d images.", count);
    if (count == -1) return rc::NoImageScanned;
    if (count <= 0) return rc::Ok;
    const auto scannedList = NewPathList(count);
    if (!scannedList) {
        FCTL_ERROR("Memory Alloc failed. QD could not alloc memory area for Scaned Files List.");
        return rc::OutOfMemory;
    }
    char tempFolder[kPathLen];
    SystemTempFolder(tempFolder);
    // Pages the module counted but did not name would be lost without a word.
    const int named = scanIF_.MakeScannedFileList(scannedList.get(), count, tempFolder);
    if (named != count) {
        FCTL_ERROR("Scan module counted %d images but named %d.", count, named);
        FileCtrl::SettlePages(scannedList.get(), named, false);
        return rc::ScannedListMismatch;
    }

    // The folder may have gone while the scanner ran.
    if (const ResultCode folder = checkDestinationFolder(targetInfo.FinalFolderPath)) return folder;
    ScanFileInfo info{};
    SetScanFileInfo(info, scanParam, imageInfo, targetInfo);
    return DispatchTarget(window, info, targetInfo, count, scannedList.get());
}

ResultCode ScanTo::ReserveScanFile(TargetInfo& targetInfo, ScanFileHold& hold) {
    char tempFolder[kPathLen];
    SystemTempFolder(tempFolder);
    const int withDate = targetInfo.SaveAs == 0 ? 1 : 0;
    for (int counter = -1; counter <= file_names::kLastCounter; ++counter) {
        FileCtrl::MakeFileName(targetInfo.FinalFileName, targetInfo.FileNameFormat, withDate, counter, ".bmp");
        std::snprintf(hold.path, sizeof hold.path, "%s%s", tempFolder, targetInfo.FinalFileName);
        // Pages the system could write but not delete would pile up: such a path is refused
        // before anything is scanned.
        if (std::strlen(hold.path) + kTempNameGrowth >= MAX_PATH) {
            FCTL_ERROR("Scan-File \"%s\" leaves its pages no room within MAX_PATH.", hold.path);
            hold.path[0] = '\0';
            return rc::TempPathTooLong;
        }
        if (!FileCtrl::ReserveName(hold.path)) continue;
        if (!pagesKeptFor(hold.path)) return rc::Ok;
        FileCtrl::DeleteFileTraced(hold.path);
    }
    hold.path[0] = '\0';
    FCTL_ERROR("No free Scan-File name in \"%s\".", tempFolder);
    return rc::FileNamesExhausted;
}

ResultCode ScanTo::ScanPages(HWND window, const ScanParam& scanParam, const AppVersion& appVersion,
                             const char* scanFile, const ScanDriver& scanDriver, TW_IMAGEINFO& imageInfo) {
    FCTL_DETAIL("Start Scanning Settings");
    scanIF_.InitInterFaceFunction(scanParam.UseWIA ? "ksqdwia.dll" : "ksqdtwn.dll");
    ResultCode result = scanIF_.ScanParamSetting(window, scanParam, appVersion, scanDriver);
    if (result != rc::Ok) {
        scanIF_.ReleaseInterFaceFunction();
        return result;
    }
    FCTL_DETAIL("Scan-File will be \"%s\".", scanFile);
    FCTL_DETAIL("Scanner-Read Start.");
    result = scanIF_.ReadScanImage(window, scanParam, scanFile, &imageInfo);
    scanIF_.CloseScanModule();
    scanIF_.ReleaseInterFaceFunction();
    // The scan module's dialog may have covered the panel.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    FCTL_DETAIL("Set Window position top.");
    return result;
}

void ScanTo::SetScanFileInfo(ScanFileInfo& info, const ScanParam& scanParam, const TW_IMAGEINFO& imageInfo,
                             const TargetInfo& targetInfo) {
    const scan_file::FileKind kind = scan_file::fileKindOf(targetInfo.FileType);
    info.nCompressType = kind.compressType;
    info.nMultiPageType = kind.multiPageType;
    if (scanParam.UImode == 1)
        scan_file::fillFromImageInfo(info, imageInfo);
    else
        scan_file::fillFromRequest(info, scanParam);
    FCTL_DETAIL("Scan-File Information. Width=%d", info.Width);
    FCTL_DETAIL("Scan-File Information. Height=%d", info.Height);
    FCTL_DETAIL("Scan-File Information. BitDepth=%d", info.BitDepth);
    FCTL_DETAIL("Scan-File Information. Resolution=%d", info.Resolution);
    FCTL_DETAIL("Scan-File Information. nCompressType=%d", info.nCompressType);
    FCTL_DETAIL("Scan-File Information. nMultiPageType=%d", info.nMultiPageType);
}

ResultCode ScanTo::DispatchTarget(HWND window, ScanFileInfo& info, const TargetInfo& targetInfo, int count,
                                  const char* scannedList) {
    switch (targetInfo.TargetType) {
        case target::Image:
            FCTL_DETAIL("Start ScanToImage-ImageTransfer Process");
            return ScanToImageProcess(window, info, targetInfo, count, scannedList);
        case target::Ocr:
            FCTL_DETAIL("Start ScanToOCR-ImageToTextTransfer Process");
            return ScanToOCRProcess(window, info, targetInfo, count, scannedList);
        case target::Email:
            FCTL_DETAIL("Start ScanToEMail-ImageTransfer Process");
            return ScanToEMailProcess(window, info, targetInfo, count, scannedList);
        case target::File:
            FCTL_DETAIL("Start ScanToFile-ImageTransfer Process");
            return ScanToFileProcess(window, info, targetInfo, count, scannedList);
        default: break;
    }
    if (targetInfo.TargetType >= target::FaxSend && targetInfo.TargetType <= target::Print5) {
        FCTL_DETAIL("Start ScanToPrint-ImagePrintOut Process");
        return ScanToPrintProcess(window, info, targetInfo, count, scannedList);
    }
    return rc::NoEntry;
}

std::unique_ptr<char[]> ScanTo::NewPathList(int count) {
    if (count <= 0 || static_cast<std::size_t>(count) > SIZE_MAX / kPathLen) return nullptr;
    return std::unique_ptr<char[]>(new (std::nothrow) char[static_cast<std::size_t>(count) * kPathLen]());
}

void ScanTo::SystemTempFolder(char (&output)[kPathLen]) {
    const DWORD length = GetTempPathA(kPathLen, output);
    if (length == 0 || length >= kPathLen) output[0] = '\0';
    FileCtrl::AddBackslash(output);
}
