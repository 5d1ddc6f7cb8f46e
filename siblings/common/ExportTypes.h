// A stand-in checks each export against the pointer type its interface header gives it:
// PFN_name for every name of the header's entry list. Use after the definitions:
//     KSQDSCAN_ENTRIES(STANDIN_EXPORT_TYPE)
#pragma once

#include <type_traits>

#define STANDIN_EXPORT_TYPE(name, ...) \
    static_assert(std::is_same_v<decltype(&::name), PFN_##name>, #name " has the interface's type");
