// Move-only owner of a kernel handle closed with CloseHandle.
#pragma once

#include <windows.h>

#include <utility>

namespace win {

class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        // The source is emptied before the handle held here is closed, so two owners never hold
        // the same handle.
        if (this != &other) reset(other.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, nullptr); }
    // The handle passed in must not be the one already held, which would be closed and then
    // stored.
    void reset(HANDLE handle = nullptr) {
        if (valid()) CloseHandle(handle_);
        handle_ = handle;
    }
    // Closes now and tells whether CloseHandle succeeded.
    BOOL close() {
        BOOL closed = valid() ? CloseHandle(handle_) : FALSE;
        // Cleared even when CloseHandle fails, so the destructor does not try again.
        handle_ = nullptr;
        return closed;
    }
    // Both values mean empty, as CreateFile reports failure with INVALID_HANDLE_VALUE and other
    // calls with null.
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return valid(); }

private:
    HANDLE handle_ = nullptr;
};

}  // namespace win
