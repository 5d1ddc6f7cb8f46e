// The protocol of runOrdered over a platform's semaphore, auto-reset event and threads: the
// Win32 build runs it, and its POSIX twin runs it natively under ThreadSanitizer.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>

#include "imaging/Imaging.h"
#include "imaging/OrderedWork.h"

namespace imaging::ordered {

// A few: past that the writing on the calling thread sets the pace, and each worker holds
// a strip's memory.
constexpr int kMostWorkers = 4;
constexpr int kMostSlots = 16;

template <class Platform>
struct Shared {
    OrderedJob& job;
    int count;
    int window;
    typename Platform::Semaphore freeSlots{};  // items that may be made ahead
    std::array<typename Platform::Event, kMostSlots> ready{};
    std::array<int, kMostSlots> results{};
    std::array<std::atomic<int>, kMostSlots> made{};  // set when the slot's item is there
    std::atomic<int> next{0};
    std::atomic<int> stop{0};
};

template <class Platform>
struct Worker {
    Shared<Platform>* shared;
    int index;
};

// Makes the next item, once a free slot is taken: taking the nth free slot before the nth
// item keeps an item from overtaking the one a window before it that is still unused.
// False when there are no more items.
template <class Platform>
bool makeNext(Shared<Platform>& shared, int worker) {
    const int item = shared.next.fetch_add(1);
    if (item >= shared.count) return false;
    const auto slot = std::size_t(item % shared.window);
    shared.results[slot] = shared.job.produce(item, int(slot), worker);
    shared.made[slot].store(1);
    shared.ready[slot].set();
    return true;
}

template <class Platform>
void work(void* parameter) {
    const auto& worker = *static_cast<const Worker<Platform>*>(parameter);
    Shared<Platform>& shared = *worker.shared;
    for (;;) {
        shared.freeSlots.wait();
        if (shared.stop.load() || !makeNext(shared, worker.index)) return;
    }
}

// The caller uses the items in order and, while the next one is still being made, makes
// one itself as the last worker, when a slot is free.
template <class Platform>
int consumeAll(Shared<Platform>& shared, int callerWorker) {
    for (int item = 0; item < shared.count; ++item) {
        const auto slot = std::size_t(item % shared.window);
        while (!shared.made[slot].load()) {
            if (shared.freeSlots.tryWait() && makeNext(shared, callerWorker)) continue;
            shared.ready[slot].wait();
        }
        shared.made[slot].store(0);
        int result = shared.results[slot];
        if (result == Success) result = shared.job.consume(item, int(slot));
        if (result != Success) return result;
        shared.freeSlots.post(1);
    }
    return Success;
}

template <class Platform>
bool createSignals(Shared<Platform>& shared) {
    bool created = shared.freeSlots.create(shared.window);
    for (int slot = 0; slot < shared.window; ++slot) created = shared.ready[std::size_t(slot)].create() && created;
    return created;
}

template <class Platform>
int run(OrderedJob& job, int count, int workers, int window) noexcept {
    window = std::clamp(window, 1, kMostSlots);
    workers = std::clamp(workers, 0, kMostWorkers);
    Shared<Platform> shared{job, count, window};
    if (workers == 0 || count < 2 || !createSignals(shared)) return runInTurn(job, count, window);
    std::array<Worker<Platform>, kMostWorkers> parameters{};
    typename Platform::Threads threads;
    int started = 0;
    for (; started < workers; ++started) {
        parameters[std::size_t(started)] = Worker<Platform>{&shared, started};
        if (!threads.start(work<Platform>, &parameters[std::size_t(started)])) break;
    }
    // Without a single worker the caller makes the items itself.
    const int result = started ? consumeAll(shared, workers) : runInTurn(job, count, window);
    shared.stop.store(1);
    shared.freeSlots.post(started);
    threads.joinAll();
    return result;
}

}  // namespace imaging::ordered
