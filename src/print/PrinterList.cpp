// The installed printers, by the names the spooler knows them under.
#include <windows.h>
#include <winspool.h>

#include <memory>
#include <new>
#include <string_view>

#include "print/PrinterCtrl.h"
#include "print/PrinterNames.h"
#include "support/Trace.h"

namespace {

struct Enumeration {
    DWORD flags;
    DWORD level;
};

// Windows 9x knows only local printers and the short records.
Enumeration enumerationForThisSystem() {
    // A failed version query counts as not Windows 9x, so the caller then gets level 2 records.
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    const bool win9x = GetVersionExA(&version) &&
                       (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS || version.dwPlatformId == VER_PLATFORM_WIN32s);
    if (win9x) {
        FCTL_DETAIL("OS Version is Windows9x.");
        return {PRINTER_ENUM_LOCAL, 5};
    }
    FCTL_DETAIL("OS Version is Windows2k or latter.");
    return {PRINTER_ENUM_DEFAULT | PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, 2};
}

// level must be the one the records were enumerated with: it picks the structure, and so the
// stride that index is multiplied by.
const char* printerNameAt(const BYTE* records, DWORD level, DWORD index) {
    if (level == 5) return reinterpret_cast<const PRINTER_INFO_5A*>(records)[index].pPrinterName;
    return reinterpret_cast<const PRINTER_INFO_2A*>(records)[index].pPrinterName;
}

ResultCode listPrinters(char* buffer, std::size_t capacity, int& count) {
    const Enumeration e = enumerationForThisSystem();
    DWORD needed = 0;
    DWORD returned = 0;
    // With no buffer this call can only report the bytes needed; the records come from the second
    // call below.
    EnumPrintersA(e.flags, nullptr, e.level, nullptr, 0, &needed, &returned);
    FCTL_DETAIL("PrinterDriver Count=%d", static_cast<int>(returned));
    // Nothing to list is a success that leaves count as the caller set it, so the caller has to
    // give count a value first.
    if (needed == 0) return rc::Ok;
    std::unique_ptr<BYTE[]> records(new (std::nothrow) BYTE[needed]);
    FCTL_DETAIL("PrinterDriverName Requied-Size=%d", static_cast<int>(needed));
    if (!records) return rc::OutOfMemory;
    returned = 0;
    // The list can grow between the two calls and no longer fit; that failure also ends as rc::Ok,
    // with count and buffer untouched.
    if (!EnumPrintersA(e.flags, nullptr, e.level, records.get(), needed, &needed, &returned)) return rc::Ok;
    if (!buffer) {
        count = static_cast<int>(returned);
        return rc::Ok;
    }
    // The views point into records, so records has to live until pack has copied the names. The
    // array gets one element even when returned is 0.
    std::unique_ptr<std::string_view[]> names(new (std::nothrow) std::string_view[returned ? returned : 1]);
    if (!names) return rc::OutOfMemory;
    if (e.level == 5)
        FCTL_DETAIL("OS Version is Windows9x");
    else
        FCTL_DETAIL("OS Version is Windows2k");
    for (DWORD i = 0; i < returned; ++i) {
        const char* name = printerNameAt(records.get(), e.level, i);
        // A string_view cannot be made from a null pointer, so a printer without a name becomes an
        // empty entry.
        names[i] = name ? name : "";
        FCTL_DETAIL("PrinterDriver-List DriverName=%s", names[i].data());
    }
    // A printer added since the caller counted may find no room left: it is not listed.
    count = printer_names::pack({names.get(), returned}, buffer, capacity);
    return rc::Ok;
}

}  // namespace

ResultCode PrinterCtrl::SetInstalledPrinterDrivers(char* buffer, std::size_t capacity, int& count) {
    DebugCallTrace(TraceLevel::Trace, "###QD3 FCtl### SetInstalledPrinterDrivers() in");
    const ResultCode result = listPrinters(buffer, capacity, count);
    FCTL_DETAIL("SetInstalledPrinterDrivers() out");
    return result;
}
