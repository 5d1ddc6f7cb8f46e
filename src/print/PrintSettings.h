// The printer settings each print type keeps from its print options (the PC-Fax send and
// the five print buttons), the Print Setup dialog that makes them and the printer DC they
// go into.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/ActionRecords.h"
#include "model/ParameterTables.h"
#include "print/DevModeRecord.h"
#include "print/PrinterCtrl.h"
#include "print/PrinterDc.h"

class PrintSettings {
public:
    // Every print type starts from an empty record of the public size.
    PrintSettings();

    // The stored settings of a print type, or null for a type without any.
    const DevModeRecord* get(std::int32_t targetType) const;
    // 1 stored, 0 refused (no record, no settings in it, too short, or no such type).
    int set(const void* record, std::size_t size, std::int32_t targetType);
    // Print Setup on printerName for a print type; the settings made there are kept for it.
    void showSetup(HWND window, char (&printerName)[kNameLen], std::int32_t targetType);
    // With the type's settings when they belong to this printer, else with its own defaults.
    win::UniqueDc createDc(const char* printer, std::int32_t targetType) const;

private:
    PrinterCtrl printerCtrl_;
    // Per print type from the PC-Fax send (4) to the fifth print button (9).
    std::array<DevModeRecord, target::Print5 - target::FaxSend + 1> records_;
};
