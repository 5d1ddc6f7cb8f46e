// A test program's own operator new: from the moment a FailingAllocation is made, the
// program's allocations are counted and their sizes kept, and the n-th one fails (null from
// the nothrow forms, std::bad_alloc from the others). Only a test program that links this
// file has it; the library it links keeps the standard allocation functions.
#pragma once

#include <cstddef>
#include <vector>

namespace testalloc {

class FailingAllocation {
public:
    // 0 fails none: the scope only counts.
    explicit FailingAllocation(int failing);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // The sizes asked for so far in the scope, in order (the first 1024).
    std::vector<std::size_t> sizes() const;
    bool failed() const;
};

// The 1-based number of the occurrence-th allocation of `size` bytes in `sizes`, or 0.
int numberOf(const std::vector<std::size_t>& sizes, std::size_t size, int occurrence = 1);

}  // namespace testalloc
