// A packed path list as the library's callers allocate it: count entries of kPathLen zero
// bytes, followed by a sentinel tail that no bounded writer may reach.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "model/ActionRecords.h"

class PathListBuffer {
public:
    explicit PathListBuffer(int count)
        : size_(static_cast<std::size_t>(count > 0 ? count : 0) * kPathLen), bytes_(size_ + 64, kSentinel) {
        std::memset(bytes_.data(), 0, size_);
    }
    char* data() { return reinterpret_cast<char*>(bytes_.data()); }
    // The entries up to the first empty one.
    std::vector<std::string> entries() const {
        std::vector<std::string> found;
        for (std::size_t at = 0; at < size_ && bytes_[at];) {
            found.emplace_back(reinterpret_cast<const char*>(bytes_.data() + at));
            at += found.back().size() + 1;
        }
        return found;
    }
    bool tailUntouched() const {
        for (std::size_t i = size_; i < bytes_.size(); ++i)
            if (bytes_[i] != kSentinel) return false;
        return true;
    }

private:
    static constexpr unsigned char kSentinel = 0xAA;
    std::size_t size_;
    std::vector<unsigned char> bytes_;
};
