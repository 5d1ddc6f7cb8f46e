// A guard for one lock of a movable global-memory block (the block's owner is win::UniqueGlobal).
#pragma once

#include <windows.h>

#include <cstddef>

#include "support/UniqueResource.h"

namespace win {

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
