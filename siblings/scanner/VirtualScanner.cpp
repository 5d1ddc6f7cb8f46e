// Stand-in for the scan modules ksqdtwn.dll and ksqdwia.dll: a virtual scanner that takes the
// host's TWAIN capabilities, writes BMP pages into the temporary folder and logs every call
// with its arguments. KSQDSCAN_KIND, set by the build, says which of the two it is.
#include <windows.h>

#include <ksqdscan.h>

#include <string>

#include "ScannerDevice.h"
#include "ScannerScan.h"
#include "common/ExportTypes.h"
#include "common/Handles.h"
#include "common/StandInText.h"

namespace {

using namespace scanner;

std::string decimal(int value) { return std::to_string(value); }

std::string handleText(const void* handle) {
    // Only the low 32 bits are logged, so a 64-bit handle shows its lower half.
    return standin::hexValue(static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(handle)));
}

std::string versionText(const QDAppVersion* version) {
    if (!version) return "(null)";
    return decimal(version->Major) + '.' + decimal(version->Minor) + '.' + decimal(version->Language) + '.' +
           decimal(version->Country);
}

std::string itemTypeText(TW_UINT16 itemType) {
    if (itemType == TWTY_UINT16) return "UINT16";
    if (itemType == TWTY_BOOL) return "BOOL";
    // Other item types are logged by number, for example "TYPE4".
    return "TYPE" + decimal(itemType);
}

// Nothing escapes into the host: a failure answers 0 with the refusal status.
template <class Fn>
int guarded(Fn fn) noexcept {
    // The host calls through a C interface and cannot be expected to handle a C++ exception, so
    // every entry point runs its body in here. An exception thrown by the handler itself would end
    // the process, because the function is noexcept.
    try {
        return fn();
    } catch (...) {
        return refuse(kStatusRefused);
    }
}

// Takes one capability from the host. Each way out logs first, so the log also shows the calls
// that were refused and how far they got.
int setCapability(const TW_CAPABILITY* capability) {
    if (!capability) {
        logCall("QDSetCapability (null)");
        return refuse(kStatusRefused);
    }
    const std::string head = "QDSetCapability " + hexWord(capability->Cap);
    // Only a container with a single value is read; arrays, ranges and enumerations are refused.
    if (capability->ConType != TWON_ONEVALUE) {
        logCall(head + " CONTYPE " + decimal(capability->ConType));
        return refuse(kStatusRefused);
    }
    // The container stays the host's: read, never freed.
    const standin::GlobalView lock(capability->hContainer);
    // The size is checked before the container is read, so that a block too small for a
    // TW_ONEVALUE is not read past its end.
    if (!lock || lock.size() < sizeof(TW_ONEVALUE)) {
        logCall(head + " (no container)");
        return refuse(kStatusRefused);
    }
    const TW_ONEVALUE oneValue = *lock.as<const TW_ONEVALUE>();
    // Item is unsigned; the cast brings back negative settings, so 0xFFFFFFFF becomes -1. The item
    // type is only logged and has no part in how the value is applied.
    const auto value = static_cast<std::int32_t>(oneValue.Item);
    logCall(head + ' ' + itemTypeText(oneValue.ItemType) + ' ' + decimal(value));
    return applyCapability(device(), capability->Cap, value);
}

// For entries that do nothing but leave a trace: they log their name, not their arguments, and
// answer 0 without a refusal.
int unused(const char* name) {
    logCall(name);
    return 0;
}

}  // namespace

extern "C" {

int __cdecl QDInitialize(HWND window, const char* resourcePath, QDAppVersion* version) {
    return guarded([&] {
        logCall(std::string("QDInitialize ") + KSQDSCAN_KIND + ' ' + handleText(window) + ' ' +
                standin::quotedOrNull(resourcePath) + ' ' + versionText(version));
        // The whole device state is reset before the forced failure is tested, so even an
        // initialization that fails drops the open device and the earlier capabilities.
        device() = Device{};
        if (configuredFailures().initialize) return refuseForced();
        device().initialized = true;
        return 1;
    });
}

int __cdecl QDExitInitialize() {
    return guarded([] {
        logCall("QDExitInitialize");
        // Clears only the two flags; capabilities, image count and image info stay until the next
        // QDInitialize.
        device().initialized = device().open = false;
        return 1;
    });
}

int __cdecl QDOpenDevice(const char* deviceName, int open) {
    return guarded([&] {
        logCall("QDOpenDevice " + standin::quotedOrNull(deviceName) + ' ' + decimal(open));
        // The order of calls is QDInitialize, QDOpenDevice, then the document size and the scan; a
        // step out of turn is refused with the sequence status.
        if (!device().initialized) return refuse(kStatusSequence);
        const Failures failures = configuredFailures();
        if (failures.open) return refuseForced();
        if (failures.openBusy) {
            // Called for its effect alone: a busy device answers 2, not the value refuseForced
            // returns. With both failures set, "open" is tested first and answers 0.
            refuseForced();
            return 2;
        }
        // The device name and the open argument are only logged; any name opens the one virtual
        // device.
        device().open = true;
        return 1;
    });
}

int __cdecl QDCloseDevice() {
    return guarded([] {
        logCall("QDCloseDevice");
        // The module stays initialized, so the device can be opened again without QDInitialize.
        // Closing a device that is not open answers 1 as well.
        device().open = false;
        return 1;
    });
}

int __cdecl QDSetCapability(TW_CAPABILITY* capability) {
    return guarded([&] { return setCapability(capability); });
}

int __cdecl QDGetCapability(TW_CAPABILITY*) { return guarded([] { return unused("QDGetCapability"); }); }
int __cdecl QDCurrentCapability(TW_CAPABILITY*) { return guarded([] { return unused("QDCurrentCapability"); }); }
int __cdecl QDDefaultCapability(TW_CAPABILITY*) { return guarded([] { return unused("QDDefaultCapability"); }); }
int __cdecl QDResetCapability(TW_CAPABILITY*) { return guarded([] { return unused("QDResetCapability"); }); }
int __cdecl QDSetDocumentSize(int) { return guarded([] { return unused("QDSetDocumentSize"); }); }
int __cdecl QDEnableTransferImage(int) { return guarded([] { return unused("QDEnableTransferImage"); }); }
int __cdecl QDImageMemXfer(void*) { return guarded([] { return unused("QDImageMemXfer"); }); }

int __cdecl QDSetDocumentSizeWH(int width, int length, int xResolution, int yResolution) {
    return guarded([&] {
        logCall("QDSetDocumentSizeWH " + decimal(width) + ' ' + decimal(length) + ' ' + decimal(xResolution) + ' ' +
                decimal(yResolution));
        // The forced failure comes before the check for an open device, so it is the one reported
        // when both apply.
        if (configuredFailures().documentSize) return refuseForced();
        if (!device().open) return refuse(kStatusSequence);
        if (width <= 0 || length <= 0) return refuse(kStatusRefused);
        // Stored only after all checks, so a refused call keeps the earlier scan area. The two
        // resolutions are only logged; those of the scan come from the capabilities or the dialog.
        device().capabilities.width = width;
        device().capabilities.length = length;
        return 1;
    });
}

int __cdecl QDScanExecuteToFile(HWND window, const char* scanFilePath, HGLOBAL* fileList) {
    return guarded([&] {
        logCall("QDScanExecuteToFile " + handleText(window) + ' ' + standin::quotedOrNull(scanFilePath));
        // Passes on 1 for scanned, 0 for no image and -1 for failed. An exception also answers 0,
        // through guarded, but with the refused status set.
        return scan(device(), false, scanFilePath, fileList);
    });
}

int __cdecl QDOpenUIScanExecuteToFile(HWND window, const char* scanFilePath, HGLOBAL* fileList) {
    return guarded([&] {
        logCall("QDOpenUIScanExecuteToFile " + handleText(window) + ' ' + standin::quotedOrNull(scanFilePath));
        // The same scan as above, except that true makes it read the dialog's choices from
        // KSQDSCAN_UI. No window is opened here; the handle is only logged.
        return scan(device(), true, scanFilePath, fileList);
    });
}

int __cdecl QDGetImageCount() {
    return guarded([] {
        logCall("QDGetImageCount");
        // The count belongs to the latest scan, is 0 after one that failed, and can still be asked
        // for once the device is closed.
        return device().imageCount;
    });
}

int __cdecl QDGetImageInfo(TW_IMAGEINFO* imageInfo) {
    return guarded([&] {
        logCall("QDGetImageInfo");
        // The host gets a copy of the info from the last scan that succeeded; a later failed scan
        // does not clear it.
        if (!imageInfo) return refuse(kStatusRefused);
        *imageInfo = device().imageInfo;
        return 1;
    });
}

int __cdecl QDGetStatus(std::int32_t* status) {
    return guarded([&] {
        logCall("QDGetStatus");
        // A null pointer answers 0 without calling refuse, so asking for the status does not
        // replace the status being asked for. Reading it does not clear it either.
        if (!status) return 0;
        *status = device().status;
        return 1;
    });
}

}  // extern "C"

KSQDSCAN_ENTRIES(STANDIN_EXPORT_TYPE)
