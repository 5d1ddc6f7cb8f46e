// The library's binding of the scan modules ksqdtwn.dll and ksqdwia.dll, instantiated from
// the entry list of their interface header.
#pragma once

#include <ksqdscan.h>

#include <array>

#include "support/ModuleBinding.h"

// The entry points a scan calls; the others are looked up and kept, so a module may lack them.
FCTL_MODULE_BINDING(Scan, KSQDSCAN_ENTRIES);
static_assert(kScanNames.size() == 18);
