// Without worker threads: each item is made and used in turn.
#include "scan/imaging/OrderedWork.h"

namespace imaging {

int workerCount() noexcept { return 0; }

struct WorkerPool::Threads {};

WorkerPool::WorkerPool() noexcept = default;
WorkerPool::~WorkerPool() = default;

WorkerPool::Threads* WorkerPool::threads() noexcept { return nullptr; }

int runOrdered(OrderedJob& job, int count, int, int window, WorkerPool*) noexcept {
    return runInTurn(job, count, window);
}

}  // namespace imaging
