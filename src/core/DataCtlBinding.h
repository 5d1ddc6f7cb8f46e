// The library's binding of the data-control module ksqddctl.dll, instantiated from the entry
// list of its interface header.
#pragma once

#include <ksqddctl.h>

#include <array>

#include "support/ModuleBinding.h"

enum class DataCtlFn { KSQDDCTL_ENTRIES(FCTL_ENTRY_ID) };

inline constexpr std::array kDataCtlNames = {KSQDDCTL_ENTRIES(FCTL_ENTRY_NAME)};
inline constexpr std::array kDataCtlRequired = {KSQDDCTL_ENTRIES(FCTL_ENTRY_NEED)};
static_assert(kDataCtlNames.size() == 22);

using DataCtlEntries = win::EntryTable<DataCtlFn, kDataCtlNames.size()>;

// The function-pointer type of each entry point, from the module's header.
template <DataCtlFn F>
struct DataCtlPfn;
#define FCTL_PFN(name, ...) \
    template <>             \
    struct DataCtlPfn<DataCtlFn::name> { using type = PFN_##name; };
KSQDDCTL_ENTRIES(FCTL_PFN)
#undef FCTL_PFN
