// The protocol of runOrdered over a platform's semaphore, auto-reset event and threads: the
// Win32 build runs it, and its POSIX twin runs it natively under ThreadSanitizer.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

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
    std::atomic<int> joined{0};  // workers that came to this job, each its own index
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
void work(Shared<Platform>& shared, int worker) {
    for (;;) {
        shared.freeSlots.wait();
        if (shared.stop.load() || !makeNext(shared, worker)) return;
    }
}

template <class Platform>
void serve(void* pool);

// The threads of a WorkerPool, waiting between jobs for a place on the next.
template <class Platform>
struct Pool {
    typename Platform::Threads threads;
    int started = 0;
    typename Platform::Semaphore places{};  // places on the current job
    typename Platform::Event jobDone{};     // the last worker has left the job
    std::atomic<Shared<Platform>*> job{nullptr};
    std::atomic<int> onJob{0};
    std::atomic<int> quit{0};

    // False when not a single thread could be had.
    bool start(int wanted) {
        if (!places.create(0) || !jobDone.create()) return false;
        while (started < wanted && threads.start(serve<Platform>, this)) ++started;
        return started > 0;
    }
    void end() {
        quit.store(1);
        places.post(started);
        threads.joinAll();
    }
};

template <class Platform>
void serve(void* parameter) {
    Pool<Platform>& pool = *static_cast<Pool<Platform>*>(parameter);
    for (;;) {
        pool.places.wait();
        if (pool.quit.load()) return;
        Shared<Platform>& shared = *pool.job.load();
        work(shared, shared.joined.fetch_add(1));
        if (pool.onJob.fetch_sub(1) == 1) pool.jobDone.set();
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
int run(OrderedJob& job, int count, int workers, int window, Pool<Platform>* pool) noexcept {
    window = std::clamp(window, 1, kMostSlots);
    workers = std::clamp(workers, 0, kMostWorkers);
    Shared<Platform> shared{job, count, window};
    // Without a single worker the caller makes the items itself.
    const int helpers = pool ? std::min(workers, pool->started) : 0;
    if (helpers == 0 || count < 2 || !createSignals(shared)) return runInTurn(job, count, window);
    pool->job.store(&shared);
    pool->onJob.store(helpers);
    pool->places.post(helpers);
    const int result = consumeAll(shared, workers);
    shared.stop.store(1);
    shared.freeSlots.post(helpers);
    pool->jobDone.wait();
    return result;
}

// WorkerPool and runOrdered over a platform, whose WorkerPool::Threads is its Pool.
template <class Threads>
Threads* startedPool(std::unique_ptr<Threads>& threads) noexcept {
    if (!threads) {
        threads.reset(new (std::nothrow) Threads);
        if (threads) threads->start(workerCount());
    }
    return threads && threads->started ? threads.get() : nullptr;
}

template <class Platform>
int runPooled(OrderedJob& job, int count, int workers, int window, WorkerPool* pool) noexcept {
    if (workers <= 0 || count < 2) return runInTurn(job, count, std::clamp(window, 1, kMostSlots));
    WorkerPool own;
    return run<Platform>(job, count, workers, window, (pool ? pool : &own)->threads());
}

}  // namespace imaging::ordered
