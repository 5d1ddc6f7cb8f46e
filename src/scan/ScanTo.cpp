#include "scan/ScanTo.h"

ResultCode ScanTo::StartScanTo(HWND, ScanParam, AppVersion, TargetInfo, ScanDriver) {
    return rc::NoEntry;  // The scan pipeline is not built yet.
}
