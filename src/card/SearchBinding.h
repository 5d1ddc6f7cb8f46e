// The library's binding of the storage search module ksqdsrch.dll, instantiated from the
// entry list of its interface header.
#pragma once

#include <ksqdsrch.h>

#include <array>

#include "support/ModuleBinding.h"

enum class SearchFn { KSQDSRCH_ENTRIES(FCTL_ENTRY_ID) };

inline constexpr std::array kSearchNames = {KSQDSRCH_ENTRIES(FCTL_ENTRY_NAME)};
// Neither is needed by itself: the search calls the one for the Windows version.
inline constexpr std::array kSearchRequired = {KSQDSRCH_ENTRIES(FCTL_ENTRY_NEED)};
static_assert(kSearchNames.size() == 2);

using SearchEntries = win::EntryTable<SearchFn, kSearchNames.size()>;

template <SearchFn F>
struct SearchPfn;
#define FCTL_PFN(name, ...) \
    template <>             \
    struct SearchPfn<SearchFn::name> { using type = PFN_##name; };
KSQDSRCH_ENTRIES(FCTL_PFN)
#undef FCTL_PFN
