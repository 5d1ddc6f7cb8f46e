#include <windows.h>

#include <algorithm>
#include <array>
#include <climits>

#include "imaging/Imaging.h"
#include "imaging/OrderedWork.h"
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
};

struct Worker {
    Shared* shared;
    int index;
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

DWORD WINAPI work(void* parameter) {
    const Worker& worker = *static_cast<const Worker*>(parameter);
    Shared& shared = *worker.shared;
    for (;;) {
        WaitForSingleObject(shared.freeSlots.get(), INFINITE);
        if (InterlockedCompareExchange(&shared.stop, 0, 0) || !makeNext(shared, worker.index)) return 0;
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

int workerCount() noexcept {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return std::clamp(int(system.dwNumberOfProcessors) - 1, 0, kMostWorkers);
}

int runOrdered(OrderedJob& job, int count, int workers, int window) noexcept {
    window = std::clamp(window, 1, kMostSlots);
    workers = std::clamp(workers, 0, kMostWorkers);
    Shared shared{job, count, window, {}};
    if (workers == 0 || count < 2 || !createSignals(shared)) return runInTurn(job, count, window);
    std::array<Worker, kMostWorkers> parameters{};
    std::array<win::UniqueHandle, kMostWorkers> owned{};
    std::array<HANDLE, kMostWorkers> threads{};
    int started = 0;
    for (; started < workers; ++started) {
        const auto i = std::size_t(started);
        parameters[i] = Worker{&shared, started};
        owned[i].reset(CreateThread(nullptr, 0, work, &parameters[i], 0, nullptr));
        if (!owned[i]) break;
        threads[i] = owned[i].get();
    }
    // Without a single worker the caller makes the items itself.
    const int result = started ? consumeAll(shared, workers) : runInTurn(job, count, window);
    InterlockedExchange(&shared.stop, 1);
    ReleaseSemaphore(shared.freeSlots.get(), started, nullptr);
    if (started) WaitForMultipleObjects(DWORD(started), threads.data(), TRUE, INFINITE);
    return result;
}

}  // namespace imaging
