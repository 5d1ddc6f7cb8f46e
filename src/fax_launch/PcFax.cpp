#include "fax_launch/PcFax.h"

ResultCode PcFax::FaxSend(HWND, ScanParam, AppVersion, TargetInfo, ScanDriver) {
    return rc::NoEntry;  // Scan to fax is not built yet.
}

ResultCode PcFax::FaxReceive(HWND, FaxInfo) {
    return rc::NoEntry;  // The fax launchers are not built yet.
}

ResultCode PcFax::FaxView(HWND, FaxInfo) {
    return rc::NoEntry;  // The fax viewer hand-over is not built yet.
}

ResultCode PcFax::FaxAddressBook(FaxInfo) {
    return rc::NoEntry;  // The fax launchers are not built yet.
}

ResultCode PcFax::FaxSetUp(FaxInfo) {
    return rc::NoEntry;  // The fax launchers are not built yet.
}
