// The library's binding of the storage search module ksqdsrch.dll, instantiated from the
// entry list of its interface header.
#pragma once

#include <ksqdsrch.h>

#include <array>

#include "support/ModuleBinding.h"

// Neither is needed by itself: the search calls the one for the Windows version.
FCTL_MODULE_BINDING(Search, KSQDSRCH_ENTRIES);
static_assert(kSearchNames.size() == 2);
