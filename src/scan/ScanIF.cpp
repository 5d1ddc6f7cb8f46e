/*
 * Runs a scan through a module loaded at run time, from loading the library to listing the files
 * it produced. The order is InitInterFaceFunction, ScanParamSetting, ReadScanImage, then
 * MakeScannedFileList, which depends on the list and image count the scan left behind.
 * CloseScanModule has to come before ReleaseInterFaceFunction, because closing calls through the
 * entry table that releasing empties. When a step fails, the module's own status is preferred as
 * the result, and a fixed code is used if it reports none.
 */
#include "scan/ScanIF.h"

#include <cstddef>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "scan/ScannedFileList.h"
#include "support/FixedText.h"
#include "support/Trace.h"

namespace {

using PathBuffer = std::unique_ptr<char[]>;

// The buffer starts zeroed, and a failed allocation gives null instead of an exception.
PathBuffer newPathBuffer(std::size_t size) { return PathBuffer(new (std::nothrow) char[size]()); }

// The module holding this code stands for the application's resource module.
HMODULE resourceModule() {
    // The address of this very function identifies the module, so the handle is that of this
    // library even when another program hosts it. The reference count is left unchanged, so the
    // handle must not be freed.
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&resourceModule), &self);
    return self;
}

// The resource module's full path, in a buffer grown until the path is surely whole; null
// when a buffer cannot be had.
PathBuffer readResourcePath() {
    std::size_t size = kPathLen;
    PathBuffer path = newPathBuffer(size);
    if (!path) {
        FCTL_ERROR("Malloc for Resource-Path Failed.");
        return nullptr;
    }
    // A path that does not fit is cut and reported as filling the buffer, so a length of size - 1
    // or more counts as possibly cut. With a buffer of 100 bytes, 98 characters are accepted and
    // 99 lead to another try with a larger buffer.
    while (GetModuleFileNameA(resourceModule(), path.get(), static_cast<DWORD>(size)) >= size - 1) {
        FCTL_ERROR("Get Resource-Path Failed.");
        // The old buffer is freed before the larger one is requested, so the two are never held
        // together.
        path.reset();
        size += kPathLen;
        path = newPathBuffer(size);
        if (!path) return nullptr;
    }
    return path;
}

void traceRequested(const ScanParam& p) {
    FCTL_DETAIL("SetCapabilityOneValue PixelType=%d.", p.PixelType);
    FCTL_DETAIL("SetCapabilityOneValue BitDepth=%d.", p.BitDepth);
    FCTL_DETAIL("SetCapabilityOneValue BitDepthReduction=%d.", p.BitDepthRed);
    FCTL_DETAIL("SetCapabilityOneValue Duplex-Scan=%d.", p.DupScan);
    FCTL_DETAIL("SetCapabilityOneValue Duplex-EdgeType=%d.", p.EdgeType);
    FCTL_DETAIL("SetCapabilityOneValue Resolution=%d.", p.XReso);
    FCTL_DETAIL("SetCapabilityOneValue Brightness=%d.", p.Brightness);
    FCTL_DETAIL("SetCapabilityOneValue Contrast=%d.", p.Contrast);
    FCTL_DETAIL("SetCapabilityOneValue Width=%d.", p.ImageWidth);
    FCTL_DETAIL("SetCapabilityOneValue Height=%d.", p.ImageLength);
}

}  // namespace

// The entries are cleared before the module is replaced, so no pointer into the previous library
// outlives it. A null name or a failed load is not reported here; it leaves module_ empty, which
// UnusableModule turns into a result later.
void ScanIF::InitInterFaceFunction(const char* moduleFileName) {
    MethodTrace trace("ScanIF::InitInterFaceFunction");
    FCTL_DETAIL("Load Scan-Library is \"%s\"", moduleFileName ? moduleFileName : "");
    entries_.clear();
    module_ = moduleFileName ? win::loadModule(moduleFileName) : win::UniqueModule();
    // Looking up in no module would search the main program.
    if (module_) entries_.bindMissing(module_.get());
}

// The entry pointers go first because they point into the library that the next step lets go.
void ScanIF::ReleaseInterFaceFunction() {
    MethodTrace trace("ScanIF::ReleaseInterFaceFunction");
    entries_.clear();
    module_.reset();
}

// The device is closed before the module is shut down. Each entry is checked first, since this
// must also work with a module that lacks them. The answer is 1 in every case.
int ScanIF::CloseScanModule() {
    if (entries_.has(ScanFn::QDCloseDevice)) call<ScanFn::QDCloseDevice>();
    if (entries_.has(ScanFn::QDExitInitialize)) call<ScanFn::QDExitInitialize>();
    return 1;
}

ResultCode ScanIF::UnusableModule() const {
    if (!module_) {
        FCTL_ERROR("Scan-Library is not loaded.");
        return rc::LibraryNotLoaded;
    }
    if (const char* missing = entries_.missingRequired()) {
        FCTL_ERROR("Scan-Library Function \"%s\" is missing.", missing);
        return rc::LibraryEntryMissing;
    }
    return rc::Ok;
}

// A module that refuses a step with status 0 still failed; fallback says how.
ResultCode ScanIF::StatusOr(ResultCode fallback) const {
    // Starting from 0 means the fallback also applies when the module writes no status.
    std::int32_t status = 0;
    call<ScanFn::QDGetStatus>(&status);
    return status != 0 ? status : fallback;
}

// Sends one value in a TWAIN container, a global memory block owned by this method and released on
// return, so the module can rely on it only during the call. Any answer but 0 counts as accepted.
ResultCode ScanIF::SetCapabilityOneValue(std::uint16_t capability, std::int32_t value, std::uint16_t itemType) {
    win::UniqueGlobal container =
        win::allocateGlobal(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(TW_ONEVALUE));
    if (!container) return rc::OutOfMemory;
    {
        // The lock ends with this inner block, so the module receives an unlocked handle that it
        // can lock itself.
        win::GlobalLockGuard lock(container.get());
        if (!lock) return rc::OutOfMemory;
        auto* oneValue = lock.as<TW_ONEVALUE>();
        oneValue->ItemType = itemType;
        oneValue->Item = static_cast<TW_UINT32>(value);
    }
    TW_CAPABILITY record{capability, TWON_ONEVALUE, container.get()};
    if (call<ScanFn::QDSetCapability>(&record) != 0) return rc::Ok;
    return StatusOr(rc::ScanModuleNoStatus);
}

// Duplex settings are wishes: a module without duplex may refuse them.
void ScanIF::SendDuplex(const ScanParam& p) {
    // A DupScan value other than 0 or 1 sends nothing and leaves the module's setting as it is.
    if (p.DupScan == 1) {
        SetCapabilityOneValue(CAP_DUPLEXENABLED, 1, TWTY_BOOL);
        // TWAIN's flip rotation counts the other way round from the edge type.
        if (p.EdgeType == 1) SetCapabilityOneValue(ICAP_FLIPROTATION, 0, TWTY_UINT16);
        if (p.EdgeType == 0) SetCapabilityOneValue(ICAP_FLIPROTATION, 1, TWTY_UINT16);
    } else if (p.DupScan == 0) {
        SetCapabilityOneValue(CAP_DUPLEXENABLED, 0, TWTY_BOOL);
    }
}

// The pixel type goes first because TWAIN's bit depth refers to the current pixel type. A refused
// type, depth or reduction is returned before resolution, brightness and contrast are tried, and
// among those the first refusal ends the sequence.
ResultCode ScanIF::SendScanParameters(const ScanParam& p) {
    ResultCode result = SetCapabilityOneValue(ICAP_PIXELTYPE, p.PixelType, TWTY_UINT16);
    // The WIA module chooses bit depth and duplex itself.
    if (p.UseWIA != 1 && result == rc::Ok) {
        result = SetCapabilityOneValue(ICAP_BITDEPTH, p.BitDepth, TWTY_UINT16);
        if (result == rc::Ok && p.PixelType == 0)
            result = SetCapabilityOneValue(ICAP_BITDEPTHREDUCTION, p.BitDepthRed, TWTY_UINT16);
    }
    if (p.UImode == 0 && p.UseWIA != 1) SendDuplex(p);
    if (result != rc::Ok) return result;

    const std::pair<TW_UINT16, std::int32_t> values[] = {
        {ICAP_XRESOLUTION, p.XReso}, {ICAP_YRESOLUTION, p.YReso},
        {ICAP_BRIGHTNESS, p.Brightness}, {ICAP_CONTRAST, p.Contrast}};
    for (const auto& [capability, value] : values)
        if ((result = SetCapabilityOneValue(capability, value, TWTY_UINT16)) != rc::Ok) return result;

    // The page size is sent only without the module's dialog. Unlike a capability, it counts as
    // accepted only when the answer is exactly 1.
    if (p.UImode == 0 &&
        call<ScanFn::QDSetDocumentSizeWH>(p.ImageWidth, p.ImageLength, p.XReso, p.YReso) != 1)
        return rc::ScanModuleNoStatus;
    return rc::Ok;
}

// The status is read before CloseScanModule ends the session it belongs to. With a status of 5, a
// step result of ScanModuleNoStatus becomes 5, while OutOfMemory is kept because that failure
// arose on this side.
ResultCode ScanIF::ParamSettingFailed(ResultCode stepResult) {
    FCTL_ERROR("Set Scan-Parameter Failed.");
    std::int32_t status = 0;
    call<ScanFn::QDGetStatus>(&status);
    CloseScanModule();
    FCTL_ERROR("ScanError-Status =%08x.", static_cast<unsigned>(status));
    if (stepResult == rc::OutOfMemory || status == 0) return stepResult;
    return status;
}

// Success leaves the device open and configured for ReadScanImage. From the initialisation on,
// every failure goes through ParamSettingFailed, which closes the module again; the earlier
// returns have nothing to close.
ResultCode ScanIF::ScanParamSetting(HWND window, const ScanParam& scanParam, AppVersion appVersion,
                                    const ScanDriver& scanDriver) {
    MethodTrace trace("ScanIF::ScanParamSetting");
    if (const ResultCode unusable = UnusableModule()) return unusable;
    const PathBuffer path = readResourcePath();
    if (!path) return rc::ImagingOutOfMemory;
    FCTL_DETAIL("Get Resource-Path \"%s\".", path.get());
    FCTL_DETAIL("Scan-Module Initialize");
    QDAppVersion version{appVersion.Major, appVersion.Minor, appVersion.Language, appVersion.Country};
    if (call<ScanFn::QDInitialize>(window, path.get(), &version) != 1) {
        FCTL_ERROR("Scan-Module Initialize Failed.");
        return ParamSettingFailed(rc::ScanModuleNoStatus);
    }
    const auto deviceName = text::terminated(scanDriver.Name);
    FCTL_DETAIL("Device Open \"%s\".", deviceName.data());
    if (const int opened = call<ScanFn::QDOpenDevice>(deviceName.data(), 1); opened != 1) {
        if (opened == 0) FCTL_ERROR("Device Open Failed.");
        return ParamSettingFailed(rc::ScanModuleNoStatus);
    }
    if (const ResultCode refused = SendScanParameters(scanParam)) return ParamSettingFailed(refused);
    traceRequested(scanParam);
    return rc::Ok;
}

// The previous list and count are dropped before anything can fail, so an unsuccessful scan never
// offers the pages of an earlier one. The module answers 1 for images and 0 for none, and both
// return Ok; any other answer is a failure.
ResultCode ScanIF::ReadScanImage(HWND window, const ScanParam& scanParam, const char* scanFilePath,
                                 TW_IMAGEINFO* imageInfo) {
    MethodTrace trace("ScanIF::ReadScanImage");
    fileList_.reset();
    imageCount_ = 0;
    if (const ResultCode unusable = UnusableModule()) return unusable;

    HGLOBAL list = nullptr;
    int scanned = 0;
    if (scanParam.UImode == 1) {
        FCTL_DETAIL("Scan Image UIMode.");
        scanned = call<ScanFn::QDOpenUIScanExecuteToFile>(window, scanFilePath, &list);
    } else {
        FCTL_DETAIL("Scan Image Non-UIMode.");
        scanned = call<ScanFn::QDScanExecuteToFile>(window, scanFilePath, &list);
    }
    // Whatever the module handed over is ours from now on.
    fileList_.reset(list);

    if (scanned == 1) {
        FCTL_DETAIL("Scan Image Succeed!");
        // The user may have changed size or depth in the module's dialog, so the real values are
        // asked for. Without the dialog imageInfo is left untouched.
        if (scanParam.UImode == 1 && imageInfo) call<ScanFn::QDGetImageInfo>(imageInfo);
        imageCount_ = call<ScanFn::QDGetImageCount>();
        FCTL_DETAIL("%d Images Scanned.", imageCount_);
        return rc::Ok;
    }
    if (scanned == 0) {
        // The -1 tells a scan without images from the 0 set at the start. MakeScannedFileList then
        // packs nothing, since its loop needs a positive count.
        imageCount_ = -1;
        std::int32_t unused = 0;
        call<ScanFn::QDGetStatus>(&unused);
        FCTL_DETAIL("No-Image Scanned.");
        return rc::Ok;
    }
    const ResultCode result = StatusOr(rc::ScanModuleNoStatus);
    FCTL_ERROR("Scanning-Image Failed!");
    return result;
}

// Returns how many paths were packed, which may be fewer than count: with a count of 5, 3 images
// reported and 2 entries in the list, the answer is 2. Missing input or an empty list gives 0.
int ScanIF::MakeScannedFileList(char* list, int count, const char* tempFolder) const {
    if (!list || count <= 0 || !fileList_) return 0;
    // The entries are read straight from the module's memory, so the lock has to last for the
    // whole loop.
    const win::GlobalLockGuard lock(fileList_.get());
    if (!lock) return 0;
    const std::size_t listSize = static_cast<std::size_t>(count) * kPathLen;
    const std::string_view folder = tempFolder ? tempFolder : "";
    scanned_files::EntryCursor cursor(lock.as<const char>(), lock.size());
    std::size_t used = 0;
    int put = 0;
    for (; put < count && put < imageCount_; ++put) {
        const auto entry = cursor.next();
        if (!entry) break;
        const std::string_view name = scanned_files::NamePart(*entry);
        // A name that would lead out of the folder becomes an empty entry: a page that fails.
        const bool stays = scanned_files::StaysInFolder(name);
        if (!stays)
            FCTL_ERROR("Scan-File Name \"%.*s\" leads out of the temporary folder: page refused.",
                       static_cast<int>(entry->size()), entry->data());
        // A refused name still takes its place in the list; skipping it would move every later
        // page up by one.
        const auto packed = scanned_files::PackEntry(list, listSize, used, stays ? folder : std::string_view(),
                                                     stays ? name : std::string_view(), kPathLen);
        if (!packed) break;
        if (stays) FCTL_DETAIL("%dth Scan-File Name is \"%s\".", put, packed->data());
    }
    return put;
}
