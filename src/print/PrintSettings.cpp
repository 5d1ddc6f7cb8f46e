#include "print/PrintSettings.h"

#include <string_view>
#include <utility>

#include "support/FixedText.h"
#include "support/Trace.h"

namespace {

constexpr std::int32_t kFirstStoredType = target::FaxSend;

}  // namespace

PrintSettings::PrintSettings() {
    for (DevModeRecord& record : records_) record.assign(nullptr, DevModeRecord::kPublicSize);
}

const DevModeRecord* PrintSettings::get(std::int32_t targetType) const {
    if (targetType < kFirstStoredType || targetType > target::Print5) return nullptr;
    return &records_[static_cast<std::size_t>(targetType - kFirstStoredType)];
}

int PrintSettings::set(const void* record, std::size_t size, std::int32_t targetType) {
    DevModeRecord* stored = const_cast<DevModeRecord*>(get(targetType));
    if (!record || size < DevModeRecord::kPublicSize || !stored) return 0;
    if (static_cast<const DEVMODEA*>(record)->dmSize == 0) return 0;
    // When the copy cannot be had the type keeps the settings it had.
    DevModeRecord copy;
    if (!copy.assign(record, size)) return 0;
    *stored = std::move(copy);
    return 1;
}

void PrintSettings::showSetup(HWND window, char (&printerName)[kNameLen], std::int32_t targetType) {
    const DevModeRecord* stored = get(targetType);
    const DevModeRecord none;
    // The name is the caller's only when the whole choice is kept.
    char chosenName[kNameLen];
    text::copyField(chosenName, std::string_view(printerName));
    if (printerCtrl_.ShowPrintSetup(window, chosenName, "", targetType == target::FaxSend, stored ? *stored : none) !=
        rc::Ok)
        return;
    // Settings without a driver-private part are not kept.
    const std::size_t size = printerCtrl_.GetSettingsSize();
    if (size > DevModeRecord::kPublicSize) {
        DevModeRecord copy;
        if (!copy.assign(nullptr, size)) return;
        printerCtrl_.CopySettings(copy.get());
        // A type with a record that cannot take them keeps its settings and its printer.
        if (!set(copy.data(), size, targetType) && stored) return;
    }
    text::copyField(printerName, std::string_view(chosenName));
}

win::UniqueDc PrintSettings::createDc(const char* printer, std::int32_t targetType) const {
    win::UniqueDc dc;
    const DevModeRecord* stored = get(targetType);
    const DEVMODEA* settings = stored ? stored->get() : nullptr;
    if (settings && settings->dmSize != 0) {
        FCTL_DETAIL("Print DeviceContext Create. DEVMODE-Parameter has set.");
        if (DevModeRecord::namesPrinter(*settings, printer)) dc.reset(CreateDCA(nullptr, printer, nullptr, settings));
    }
    if (!dc) {
        FCTL_DETAIL("DEVMODE-Parameter has not set.");
        dc.reset(CreateDCA(nullptr, printer, nullptr, nullptr));
    }
    return dc;
}
