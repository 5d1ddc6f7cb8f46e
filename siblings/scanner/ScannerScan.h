// One scan of the virtual scanner: pages into the temporary folder, their list handed over.
#pragma once

#include <windows.h>

#include "ScannerDevice.h"

namespace scanner {

// 1 scanned (the list stored in *list), 0 no image, -1 failed with the status set. In UI
// mode the choices of KSQDSCAN_UI replace what the host sent.
int scan(Device& device, bool userInterface, const char* scanFilePath, HGLOBAL* list);

}  // namespace scanner
