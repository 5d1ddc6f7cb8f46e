// The card drive's storage-device name, "VENDOR MODEL ...", taken apart.
#pragma once

#include "model/ActionRecords.h"

namespace card {

// Vendor: the text before the first blank (all of it without one). Device: the piece right
// after the first blank, up to the next blank; empty when a blank follows directly or there
// is no blank. Returns 0 and writes nothing for an empty name, else 1.
int splitStorageDeviceName(const char (&storageDeviceName)[kNameLen], char (&venderName)[kNameLen],
                           char (&deviceName)[kNameLen]);

}  // namespace card
