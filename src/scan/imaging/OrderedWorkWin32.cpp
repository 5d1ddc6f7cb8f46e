#include <windows.h>

#include <algorithm>
#include <array>
#include <climits>
#include <new>

#include "scan/imaging/Imaging.h"
#include "scan/imaging/OrderedWork.h"
#include "support/UniqueResource.h"

namespace imaging {
namespace {

// A few: past that the writing on the calling thread sets the pace, and each worker holds
// a strip's memory.
constexpr int kMostWorkers = 4;
constexpr int kMostSlots = 16;

struct Shared {
    OrderedJob& job;
    int count;
    int window;
    win::UniqueHandle freeSlots;  // a semaphore: items that may be made ahead
    std::array<win::UniqueHandle, kMostSlots> ready{};
    std::array<int, kMostSlots> results{};
    std::array<volatile LONG, kMostSlots> made{};  // set when the slot's item is there
    volatile LONG next = 0;
    volatile LONG stop = 0;
    volatile LONG joined = 0;  // workers that came to this job, each its own index
};

// Makes the next item, once a free slot is taken: taking the nth free slot before the nth
// item keeps an item from overtaking the one a window before it that is still unused.
// False when there are no more items.
bool makeNext(Shared& shared, int worker) {
    const LONG item = InterlockedIncrement(&shared.next) - 1;
    if (item >= shared.count) return false;
    const auto slot = std::size_t(item % shared.window);
    shared.results[slot] = shared.job.produce(int(item), int(slot), worker);
    InterlockedExchange(&shared.made[slot], 1);
    SetEvent(shared.ready[slot].get());
    return true;
}

void work(Shared& shared, int worker) {
    for (;;) {
        WaitForSingleObject(shared.freeSlots.get(), INFINITE);
        if (InterlockedCompareExchange(&shared.stop, 0, 0) || !makeNext(shared, worker)) return;
    }
}

// The caller uses the items in order and, while the next one is still being made, makes
// one itself as the last worker, when a slot is free.
int consumeAll(Shared& shared, int callerWorker) {
    for (int item = 0; item < shared.count; ++item) {
        const auto slot = std::size_t(item % shared.window);
        while (!InterlockedCompareExchange(&shared.made[slot], 0, 0)) {
            if (WaitForSingleObject(shared.freeSlots.get(), 0) == WAIT_OBJECT_0 && makeNext(shared, callerWorker))
                continue;
            WaitForSingleObject(shared.ready[slot].get(), INFINITE);
        }
        InterlockedExchange(&shared.made[slot], 0);
        int result = shared.results[slot];
        if (result == Success) result = shared.job.consume(item, int(slot));
        if (result != Success) return result;
        ReleaseSemaphore(shared.freeSlots.get(), 1, nullptr);
    }
    return Success;
}

bool createSignals(Shared& shared) {
    shared.freeSlots.reset(CreateSemaphoreA(nullptr, shared.window, LONG_MAX, nullptr));
    bool created = bool(shared.freeSlots);
    for (int slot = 0; slot < shared.window; ++slot) {
        shared.ready[std::size_t(slot)].reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
        created = created && shared.ready[std::size_t(slot)];
    }
    return created;
}

}  // namespace

struct WorkerPool::Threads {
    std::array<win::UniqueHandle, kMostWorkers> threads{};
    int started = 0;
    win::UniqueHandle tickets;  // a semaphore: places on the current job
    win::UniqueHandle jobDone;  // set when the last worker has left the job
    void* volatile job = nullptr;  // the Shared of the current job
    volatile LONG onJob = 0;
    volatile LONG quit = 0;
};

namespace {

DWORD WINAPI serve(void* parameter) {
    WorkerPool::Threads& pool = *static_cast<WorkerPool::Threads*>(parameter);
    for (;;) {
        WaitForSingleObject(pool.tickets.get(), INFINITE);
        if (InterlockedCompareExchange(&pool.quit, 0, 0)) return 0;
        Shared& shared = *static_cast<Shared*>(pool.job);
        work(shared, int(InterlockedIncrement(&shared.joined) - 1));
        if (InterlockedDecrement(&pool.onJob) == 0) SetEvent(pool.jobDone.get());
    }
}

}  // namespace

WorkerPool::WorkerPool() noexcept = default;

WorkerPool::~WorkerPool() {
    if (!threads_) return;
    InterlockedExchange(&threads_->quit, 1);
    std::array<HANDLE, kMostWorkers> handles{};
    for (int i = 0; i < threads_->started; ++i) handles[std::size_t(i)] = threads_->threads[std::size_t(i)].get();
    if (threads_->started) {
        ReleaseSemaphore(threads_->tickets.get(), threads_->started, nullptr);
        WaitForMultipleObjects(DWORD(threads_->started), handles.data(), TRUE, INFINITE);
    }
}

WorkerPool::Threads* WorkerPool::threads() noexcept {
    if (threads_) return threads_->started ? threads_.get() : nullptr;
    threads_.reset(new (std::nothrow) Threads);
    if (!threads_) return nullptr;
    threads_->tickets.reset(CreateSemaphoreA(nullptr, 0, LONG_MAX, nullptr));
    threads_->jobDone.reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    if (!threads_->tickets || !threads_->jobDone) return nullptr;
    for (const int wanted = workerCount(); threads_->started < wanted; ++threads_->started) {
        win::UniqueHandle& thread = threads_->threads[std::size_t(threads_->started)];
        thread.reset(CreateThread(nullptr, 0, serve, threads_.get(), 0, nullptr));
        if (!thread) break;
    }
    return threads_->started ? threads_.get() : nullptr;
}

int workerCount() noexcept {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return std::clamp(int(system.dwNumberOfProcessors) - 1, 0, kMostWorkers);
}

int runOrdered(OrderedJob& job, int count, int workers, int window, WorkerPool* pool) noexcept {
    window = std::clamp(window, 1, kMostSlots);
    workers = std::clamp(workers, 0, kMostWorkers);
    if (workers == 0 || count < 2) return runInTurn(job, count, window);
    WorkerPool ownPool;
    WorkerPool::Threads* threads = (pool ? pool : &ownPool)->threads();
    Shared shared{job, count, window, {}};
    // Without a single worker the caller makes the items itself.
    const int helpers = threads ? std::min(workers, threads->started) : 0;
    if (helpers == 0 || !createSignals(shared)) return runInTurn(job, count, window);
    threads->job = &shared;
    InterlockedExchange(&threads->onJob, helpers);
    ReleaseSemaphore(threads->tickets.get(), helpers, nullptr);
    const int result = consumeAll(shared, workers);
    InterlockedExchange(&shared.stop, 1);
    ReleaseSemaphore(shared.freeSlots.get(), helpers, nullptr);
    WaitForSingleObject(threads->jobDone.get(), INFINITE);
    return result;
}

}  // namespace imaging
