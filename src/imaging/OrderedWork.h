// Items made on a few worker threads and used on the calling thread in their order, with
// only a bounded number made ahead: the TIFF strips of a page, encoded in parallel and
// written in sequence.
#pragma once

#include <memory>

#include "imaging/Imaging.h"

namespace imaging {

class OrderedJob {
public:
    virtual ~OrderedJob() = default;
    // Makes item into slot (item modulo the window) on the given worker: 0 to workers - 1 on
    // worker threads, workers on the calling thread, which helps while it waits; in turn,
    // every item is made on worker 0. Must not throw. Success or a failure code.
    virtual int produce(int item, int slot, int worker) noexcept = 0;
    // Uses item from its slot, on the calling thread; afterwards the slot is free again.
    virtual int consume(int item, int slot) noexcept = 0;
};

// Each item made and used in turn on the calling thread.
inline int runInTurn(OrderedJob& job, int count, int window) noexcept {
    for (int item = 0; item < count; ++item) {
        const int slot = item % window;
        int result = job.produce(item, slot, 0);
        if (result == Success) result = job.consume(item, slot);
        if (result != Success) return result;
    }
    return Success;
}

// Worker threads worth starting on this machine besides the caller's (0 where there are
// none to be had).
int workerCount() noexcept;

// Worker threads kept over several runs (a press's pages), so that a run does not start and
// end threads of its own: under Wine four cost about 4 ms, a third of a 1-bit page's Group 4
// conversion. They start at the first run that wants them and have all ended once the pool
// is gone.
class WorkerPool {
public:
    WorkerPool() noexcept;
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    struct Threads;
    Threads* threads() noexcept;  // started on first use; null when none could be

private:
    std::unique_ptr<Threads> threads_;
};

// Runs produce and consume for items 0 to count - 1 on up to workers threads besides the
// caller's, taken from pool (or started for this run alone without one), with at most
// window items made and not yet used. Stops at the first failure and returns it; no worker
// is still on the job on return.
int runOrdered(OrderedJob& job, int count, int workers, int window, WorkerPool* pool = nullptr) noexcept;

}  // namespace imaging
