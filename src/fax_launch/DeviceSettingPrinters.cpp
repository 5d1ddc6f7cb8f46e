// The status monitor's printer: the spooler's list fed to the rewrite of its parameter text.
#include <windows.h>
#include <winspool.h>

#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>

#include "fax_launch/DeviceSetting.h"
#include "fax_launch/StatusMonitorCommandLine.h"

namespace {

// The local printers at level 2 in one zero-filled block; empty when there are none or
// the spooler fails.
struct PrinterInfoBlock {
    std::unique_ptr<BYTE[]> bytes;
    DWORD count = 0;

    const PRINTER_INFO_2A* printers() const { return reinterpret_cast<const PRINTER_INFO_2A*>(bytes.get()); }
};

PrinterInfoBlock enumerateLocalPrinters() {
    DWORD needed = 0;
    DWORD count = 0;
    EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    if (needed == 0) return {};
    PrinterInfoBlock block{std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[needed]()), 0};
    if (!block.bytes || !EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, block.bytes.get(), needed, &needed, &count))
        return {};
    block.count = count;
    return block;
}

std::optional<std::string_view> optionalText(const char* text) {
    if (!text) return std::nullopt;
    return std::string_view(text);
}

}  // namespace

void DeviceSetting::ReformStatusMonitorCommandLine(char (&commandLine)[kPathLen]) {
    const PrinterInfoBlock block = enumerateLocalPrinters();
    if (block.count == 0) return;
    std::unique_ptr<statusmon::PrinterRecord[]> records(new (std::nothrow) statusmon::PrinterRecord[block.count]);
    if (!records) return;
    // A printer without a name, driver or port cannot be the one the text means.
    DWORD usable = 0;
    for (const PRINTER_INFO_2A& info : std::span(block.printers(), block.count)) {
        if (!info.pPrinterName || !info.pDriverName || !info.pPortName) continue;
        records[usable++] = {info.pPrinterName, info.pDriverName, info.pPortName, optionalText(info.pComment)};
    }
    statusmon::reformCommandLine(commandLine, std::span(records.get(), usable));
}

// An absent comment passes nothing; an absent port name leaves the USB and LPT tests.
bool DeviceSetting::IsPortComment(const char* comment, const char* portName) {
    if (!comment) return false;
    if (!portName) return statusmon::isPortComment(comment, "USB");
    return statusmon::isPortComment(comment, portName);
}
