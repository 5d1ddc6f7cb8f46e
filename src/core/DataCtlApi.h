// The 22 entry points of the data-control module ksqddctl.dll, in lookup order.
#pragma once

#include <ksqddctl.h>

#include <array>

#define FCTL_DATACTL_ENTRIES(X)                                                                        \
    X(InitQDParameter) X(ReleaseQDParameter) X(SetFunction) X(ClearPrtDrvName) X(SetEnableWIA)         \
    X(GetEnableWIA) X(SetPrnDrvName) X(SetFixPrnDrvName) X(GetPrnDrvName) X(SetScnDevName)             \
    X(GetScnDevName) X(SetStoDevName) X(GetStoDevName) X(ClearOcrLangSSPossible)                       \
    X(SetOcrLangSSPossible) X(SetFixOcrLangSSPossible) X(CheckOcrLangSSPossible) X(SetQDBtnItem_Str)   \
    X(GetQDBtnItem) X(GetQDBtnItemCLT_Parts) X(GetCLTApplication) X(GetPCFaxApplication)

enum class DataCtlFn {
#define FCTL_ENUM(name) name,
    FCTL_DATACTL_ENTRIES(FCTL_ENUM)
#undef FCTL_ENUM
};

inline constexpr std::array kDataCtlNames = {
#define FCTL_NAME(name) #name,
    FCTL_DATACTL_ENTRIES(FCTL_NAME)
#undef FCTL_NAME
};
static_assert(kDataCtlNames.size() == 22);

// The one entry point start-up does without.
inline constexpr DataCtlFn kDataCtlOptional = DataCtlFn::GetCLTApplication;

// The function-pointer type of each entry point, from the module's header.
template <DataCtlFn F>
struct DataCtlPfn;
#define FCTL_PFN(name) \
    template <>        \
    struct DataCtlPfn<DataCtlFn::name> { using type = PFN_##name; };
FCTL_DATACTL_ENTRIES(FCTL_PFN)
#undef FCTL_PFN
