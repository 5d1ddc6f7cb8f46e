// The stand-ins' own owners of what Windows hands out: a kernel handle closed when its owner
// goes, and a lock on a global-memory block held for one scope.
#pragma once

#include <windows.h>

#include <cstddef>

namespace standin {

class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) { reset(handle); }
    ~OwnedHandle() { reset(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    void reset(HANDLE handle = nullptr) {
        if (handle_) CloseHandle(handle_);
        handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }

private:
    HANDLE handle_ = nullptr;
};

// Empty when the block cannot be locked; a block that is not ours stays allocated.
class GlobalView {
public:
    explicit GlobalView(HGLOBAL block) : block_(block), data_(block ? GlobalLock(block) : nullptr) {}
    ~GlobalView() {
        if (data_) GlobalUnlock(block_);
    }
    GlobalView(const GlobalView&) = delete;
    GlobalView& operator=(const GlobalView&) = delete;

    explicit operator bool() const { return data_ != nullptr; }
    std::size_t size() const { return data_ ? GlobalSize(block_) : 0; }
    template <class T>
    T* as() const { return static_cast<T*>(data_); }

private:
    HGLOBAL block_;
    void* data_;
};

}  // namespace standin
