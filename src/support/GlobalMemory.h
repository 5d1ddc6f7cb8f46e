// Movable global memory: a move-only owner of an HGLOBAL and a guard for one lock of it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <utility>

namespace win {

class UniqueGlobal {
public:
    UniqueGlobal() = default;
    explicit UniqueGlobal(HGLOBAL memory) : memory_(memory) {}
    UniqueGlobal(const UniqueGlobal&) = delete;
    UniqueGlobal& operator=(const UniqueGlobal&) = delete;
    UniqueGlobal(UniqueGlobal&& other) noexcept : memory_(other.release()) {}
    UniqueGlobal& operator=(UniqueGlobal&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~UniqueGlobal() { reset(); }

    // Empty when the block cannot be had.
    static UniqueGlobal allocate(UINT flags, std::size_t size) { return UniqueGlobal(GlobalAlloc(flags, size)); }

    HGLOBAL get() const { return memory_; }
    HGLOBAL release() { return std::exchange(memory_, nullptr); }
    void reset(HGLOBAL memory = nullptr) {
        if (memory_) GlobalFree(memory_);
        memory_ = memory;
    }
    explicit operator bool() const { return memory_ != nullptr; }

private:
    HGLOBAL memory_ = nullptr;
};

// Locks the block for the scope. When GlobalLock fails the guard holds nothing, so it never
// unlocks what was not locked.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL memory) : memory_(memory), data_(memory ? GlobalLock(memory) : nullptr) {
        if (!data_) memory_ = nullptr;
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    ~GlobalLockGuard() {
        if (memory_) GlobalUnlock(memory_);
    }

    explicit operator bool() const { return data_ != nullptr; }
    template <class T>
    T* as() const { return static_cast<T*>(data_); }
    // Bytes of the locked block; 0 when nothing is locked.
    std::size_t size() const { return memory_ ? GlobalSize(memory_) : 0; }

private:
    HGLOBAL memory_;
    void* data_;
};

}  // namespace win
