#include "card/Cardloft.h"

#include "card/StorageName.h"

ResultCode Cardloft::OpenCLT(HWND, const CLTInfo&) {
    return rc::NoEntry;  // The card functions are not built yet.
}

ResultCode Cardloft::CopyCLTto(HWND, const CLTInfo&) {
    return rc::NoEntry;  // The card functions are not built yet.
}

int Cardloft::SplitStorageDeviceName(const char (&storageDeviceName)[kNameLen], char (&venderName)[kNameLen],
                                     char (&deviceName)[kNameLen]) {
    return card::splitStorageDeviceName(storageDeviceName, venderName, deviceName);
}
