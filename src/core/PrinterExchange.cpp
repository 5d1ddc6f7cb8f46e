// Start-up: the installed printers handed to the data-control module.
#include <climits>
#include <memory>
#include <new>

#include "core/FunctionMain.h"
#include "model/PackedPaths.h"
#include "print/PrinterNames.h"
#include "support/Trace.h"

// Counts the installed printer drivers, collects their names in one packed buffer and passes them
// on to the data-control module. EnumPrinterDrivers runs twice, first without a buffer for the
// count and then to fill it. TransferPrtDriversToDataCtl walks the buffer and replaces the
// module's list. With no driver the result is rc::NoPrinterDriver and the module is not called.
ResultCode FunctionMain::SetInstalledPrinterDrivers() {
    DebugCallTrace(TraceLevel::Trace, "###QD3 FCtl### FunctionMain::SetInstalledPrinterDrivers in");
    ResultCode result = rc::Ok;
    int count = 0;
    scanTo_.EnumPrinterDrivers(nullptr, 0, count);
    if (count <= 0) {
        FCTL_DETAIL("PrinterDriver NotFound");
        result = rc::NoPrinterDriver;
    } else if (count <= INT_MAX / static_cast<int>(printer_names::kRoomPerPrinter)) {
        // The test above keeps this product within an int.
        const int size = count * static_cast<int>(printer_names::kRoomPerPrinter);
        FCTL_DETAIL("PrinterDriverName Malloced-Size=%d", size);
        std::unique_ptr<char[]> names(new (std::nothrow) char[static_cast<std::size_t>(size)]());
        if (names) {
            // Cleared so that the count passed on is the one the filling call reports.
            count = 0;
            scanTo_.EnumPrinterDrivers(names.get(), static_cast<std::size_t>(size), count);
            TransferPrtDriversToDataCtl(names.get(), count, kPrinterListTag);
        }
    }
    DebugCallTrace(TraceLevel::Trace, "###QD3 FCtl### FunctionMain::SetInstalledPrinterDrivers out");
    return result;
}

ResultCode FunctionMain::TransferPrtDriversToDataCtl(const char* names, int count, std::int32_t) {
    DebugCallTrace(TraceLevel::Trace, "###QD3 FCtl### FunctionMain::TransferPrtDriversToDataCtl in");
    callDataCtl<DataCtlFn::ClearPrtDrvName>();
    FCTL_DETAIL("Transfer PrinterDriverNames To QD3-DataCtrl Module");
    const char* name = names;
    // The names lie one behind the other, so NextPackedPath steps from each to the next; count
    // alone ends the walk.
    for (int i = 0; i < count; ++i, name = NextPackedPath(name)) callDataCtl<DataCtlFn::SetPrnDrvName>(name);
    callDataCtl<DataCtlFn::SetFixPrnDrvName>();
    DebugCallTrace(TraceLevel::Trace, "###QD3 FCtl### FunctionMain::TransferPrtDriversToDataCtl out");
    return rc::Ok;
}
