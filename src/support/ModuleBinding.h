// The one helper that binds a module's entry points by name.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>

#include "support/UniqueResource.h"

namespace win {
// Converts a looked-up address to its typed function pointer; the detour through a
// plain function pointer type keeps -Wcast-function-type quiet.
template <class Fn>
Fn entryCast(FARPROC address) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(address));
}

// The entry points of one outside module, named once in lookup order and indexed by Id,
// each required unless `required` says otherwise.
template <class Id, std::size_t N>
class EntryTable {
public:
    using Names = std::array<const char*, N>;
    using Required = std::array<bool, N>;
    static constexpr Required kAllRequired = [] {
        Required all{};
        all.fill(true);
        return all;
    }();

    explicit constexpr EntryTable(const Names& names, const Required& required = kAllRequired)
        : names_(&names), required_(&required) {}

    // Looks up, in table order, every entry whose slot is still empty.
    void bindMissing(HMODULE module) {
        for (std::size_t i = 0; i < N; ++i)
            if (!slots_[i]) slots_[i] = GetProcAddress(module, (*names_)[i]);
    }

    // The name of the first required entry left unbound, or null when there is none.
    const char* missingRequired() const {
        for (std::size_t i = 0; i < N; ++i)
            if (!slots_[i] && (*required_)[i]) return (*names_)[i];
        return nullptr;
    }
    bool allRequiredBound() const { return missingRequired() == nullptr; }

    bool has(Id id) const { return slots_[index(id)] != nullptr; }

    template <class Fn>
    Fn get(Id id) const { return entryCast<Fn>(slots_[index(id)]); }

    void clear() { slots_.fill(nullptr); }

private:
    static constexpr std::size_t index(Id id) { return static_cast<std::size_t>(id); }

    const Names* names_;
    const Required* required_;
    std::array<FARPROC, N> slots_{};
};

// The pointer types of a module's entries, in list order.
template <class... Types>
struct TypeList {};
template <std::size_t I, class List>
struct TypeAt;
template <std::size_t I, class First, class... Rest>
struct TypeAt<I, TypeList<First, Rest...>> : TypeAt<I - 1, TypeList<Rest...>> {};
template <class First, class... Rest>
struct TypeAt<0, TypeList<First, Rest...>> {
    using type = First;
};

}  // namespace win

// The binding of one outside module from the entry list of its header in include/, whose
// X(name, need) names each entry with `required` or `optional`: FCTL_MODULE_BINDING(Scan,
// KSQDSCAN_ENTRIES) declares enum class ScanFn, kScanNames, kScanRequired, the table type
// ScanEntries and ScanPfn<ScanFn::QDInitialize>::type, the entry's PFN_QDInitialize.
#define FCTL_ENTRY_ID(name, ...) name,
#define FCTL_ENTRY_NAME(name, ...) #name,
#define FCTL_ENTRY_PFN(name, ...) PFN_##name,
#define FCTL_ENTRY_NEED(name, need) FCTL_ENTRY_NEED_##need,
#define FCTL_ENTRY_NEED_required true
#define FCTL_ENTRY_NEED_optional false
#define FCTL_MODULE_BINDING(Module, LIST)                                                                   \
    enum class Module##Fn { LIST(FCTL_ENTRY_ID) };                                                        \
    inline constexpr std::array k##Module##Names = {LIST(FCTL_ENTRY_NAME)};                               \
    inline constexpr std::array k##Module##Required = {LIST(FCTL_ENTRY_NEED)};                            \
    using Module##Entries = win::EntryTable<Module##Fn, k##Module##Names.size()>;                         \
    template <Module##Fn F>                                                                               \
    struct Module##Pfn {                                                                                  \
        using type = typename win::TypeAt<std::size_t(F), win::TypeList<LIST(FCTL_ENTRY_PFN) void>>::type; \
    }
