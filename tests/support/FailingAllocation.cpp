/*
 * Replaces the program's global operator new and delete with malloc and free, with one gate in
 * front that can count an allocation and make it fail. A FailingAllocation object holds no data of
 * its own: it sets the globals here, so scopes must not overlap. The gate runs inside operator new
 * and therefore may not allocate anything itself.
 */
#include "FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

constexpr int kKept = 1024;
std::atomic<bool> counting{false};
std::atomic<int> seen{0};
std::atomic<int> failing{0};
std::atomic<bool> didFail{false};
// A plain array, since a growing container would call operator new from within operator new.
std::size_t kept[kKept];

// Null when this allocation is the one to fail.
void* allocate(std::size_t size) noexcept {
    if (counting.load()) {
        const int number = ++seen;
        if (number <= kKept) kept[number - 1] = size;
        // Numbers start at 1, so a failing value of 0 never matches.
        if (number == failing.load()) {
            didFail = true;
            return nullptr;
        }
    }
    // malloc(0) may return null, which the callers would take for a failed allocation.
    return std::malloc(size ? size : 1);
}

void* allocateOrThrow(std::size_t size) {
    if (void* block = allocate(size)) return block;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace testalloc {

FailingAllocation::FailingAllocation(int number) {
    seen = 0;
    didFail = false;
    failing = number;
    // Counting goes on last, when the counters are already reset.
    counting = true;
}

FailingAllocation::~FailingAllocation() {
    counting = false;
    failing = 0;
}

std::vector<std::size_t> FailingAllocation::sizes() const {
    // Counting pauses here because the vector built below allocates too; it would add its own size
    // to the list or become the one to fail.
    const bool was = counting.exchange(false);
    const int n = seen.load() < kKept ? seen.load() : kKept;
    std::vector<std::size_t> all(kept, kept + n);
    counting = was;
    return all;
}

bool FailingAllocation::failed() const { return didFail.load(); }

int numberOf(const std::vector<std::size_t>& sizes, std::size_t size, int occurrence) {
    // The occurrence is counted down only on a matching size: for 8, 16, 8 the second 8 is number
    // 3.
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i] == size && --occurrence == 0) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace testalloc
