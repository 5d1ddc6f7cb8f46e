// The library's binding of the data-control module ksqddctl.dll, instantiated from the entry
// list of its interface header.
#pragma once

#include <ksqddctl.h>

#include <array>

#include "support/ModuleBinding.h"

FCTL_MODULE_BINDING(DataCtl, KSQDDCTL_ENTRIES);
static_assert(kDataCtlNames.size() == 22);
