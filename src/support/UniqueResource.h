// One move-only owner for every kind of Windows resource: kernel handles, loaded modules and
// global memory differ only in their type, their empty values and their release function.
#pragma once

#include <windows.h>

#include <cstddef>
#include <utility>

namespace win {

template <class Traits>
class UniqueResource {
public:
    using pointer = typename Traits::pointer;

    UniqueResource() = default;
    explicit UniqueResource(pointer value) : value_(value) {}
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    UniqueResource(UniqueResource&& other) noexcept : value_(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~UniqueResource() { reset(); }

    pointer get() const { return value_; }
    pointer release() { return std::exchange(value_, pointer{}); }
    void reset(pointer value = pointer{}) {
        if (valid()) Traits::free(value_);
        value_ = value;
    }
    // Releases now and tells whether the release function succeeded.
    bool close() {
        const bool closed = valid() && Traits::free(value_);
        value_ = pointer{};
        return closed;
    }
    bool valid() const { return Traits::valid(value_); }
    explicit operator bool() const { return valid(); }

private:
    pointer value_{};
};

struct HandleTraits {
    using pointer = HANDLE;
    static bool valid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static bool free(HANDLE handle) { return CloseHandle(handle) != FALSE; }
};

struct ModuleTraits {
    using pointer = HMODULE;
    static bool valid(HMODULE module) { return module != nullptr; }
    static bool free(HMODULE module) { return FreeLibrary(module) != FALSE; }
};

struct GlobalTraits {
    using pointer = HGLOBAL;
    static bool valid(HGLOBAL memory) { return memory != nullptr; }
    static bool free(HGLOBAL memory) { return GlobalFree(memory) == nullptr; }
};

struct FindTraits {
    using pointer = HANDLE;
    static bool valid(HANDLE find) { return find != nullptr && find != INVALID_HANDLE_VALUE; }
    static bool free(HANDLE find) { return FindClose(find) != FALSE; }
};

using UniqueHandle = UniqueResource<HandleTraits>;
using UniqueFind = UniqueResource<FindTraits>;  // a FindFirstFile search
using UniqueModule = UniqueResource<ModuleTraits>;
using UniqueGlobal = UniqueResource<GlobalTraits>;

inline UniqueModule loadModule(const char* fileName) { return UniqueModule(LoadLibraryA(fileName)); }

// Empty when the block cannot be had.
inline UniqueGlobal allocateGlobal(UINT flags, std::size_t size) { return UniqueGlobal(GlobalAlloc(flags, size)); }

}  // namespace win
