// The library's binding of the scan modules ksqdtwn.dll and ksqdwia.dll, instantiated from
// the entry list of their interface header.
#pragma once

#include <ksqdscan.h>

#include <array>

#include "support/ModuleBinding.h"

enum class ScanFn { KSQDSCAN_ENTRIES(FCTL_ENTRY_ID) };

inline constexpr std::array kScanModuleNames = {KSQDSCAN_ENTRIES(FCTL_ENTRY_NAME)};
// The entry points a scan calls; the others are looked up and kept, so a module may lack them.
inline constexpr std::array kScanModuleRequired = {KSQDSCAN_ENTRIES(FCTL_ENTRY_NEED)};
static_assert(kScanModuleNames.size() == 18);

using ScanEntries = win::EntryTable<ScanFn, kScanModuleNames.size()>;

template <ScanFn F>
struct ScanPfn;
#define FCTL_PFN(name, ...) \
    template <>             \
    struct ScanPfn<ScanFn::name> { using type = PFN_##name; };
KSQDSCAN_ENTRIES(FCTL_PFN)
#undef FCTL_PFN
