#include "card/Cardloft.h"

#include "card/StorageName.h"

int Cardloft::SplitStorageDeviceName(const char (&storageDeviceName)[kNameLen], char (&venderName)[kNameLen],
                                     char (&deviceName)[kNameLen]) {
    return card::splitStorageDeviceName(storageDeviceName, venderName, deviceName);
}
