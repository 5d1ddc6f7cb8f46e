/*
 * Runs ordered jobs on Win32 threads by giving the shared protocol a semaphore, an auto-reset
 * event and a thread set made from kernel handles. A pool starts its threads when a run first asks
 * for them; between jobs they block on the pool's semaphore. A run that wants threads but is given
 * no pool makes one that ends with it. Ending a pool wakes its threads to quit and waits for them
 * before their handles are closed.
 */
#include <windows.h>

#include <algorithm>
#include <array>
#include <climits>

#include "imaging/OrderedProtocol.h"
#include "support/UniqueResource.h"

namespace imaging {
namespace {

struct Win32 {
    class Semaphore {
    public:
        bool create(int initial) {
            handle_.reset(CreateSemaphoreA(nullptr, initial, LONG_MAX, nullptr));
            return bool(handle_);
        }
        void wait() { WaitForSingleObject(handle_.get(), INFINITE); }
        bool tryWait() { return WaitForSingleObject(handle_.get(), 0) == WAIT_OBJECT_0; }
        void post(int count) {
            // ReleaseSemaphore fails for a count of zero, which here means nothing to do.
            if (count > 0) ReleaseSemaphore(handle_.get(), count, nullptr);
        }

    private:
        win::UniqueHandle handle_;
    };

    class Event {
    public:
        bool create() {
            // Auto-reset and unsignalled at first: a set before the wait is kept, and releases a
            // single wait.
            handle_.reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
            return bool(handle_);
        }
        void set() { SetEvent(handle_.get()); }
        void wait() { WaitForSingleObject(handle_.get(), INFINITE); }

    private:
        win::UniqueHandle handle_;
    };

    class Threads {
    public:
        bool start(void (*routine)(void*), void* parameter) {
            const auto i = std::size_t(started_);
            calls_[i] = Call{routine, parameter};
            owned_[i].reset(CreateThread(nullptr, 0, trampoline, &calls_[i], 0, nullptr));
            if (!owned_[i]) return false;
            // WaitForMultipleObjects wants a plain array of handles, so copies sit beside the
            // owners that close them.
            handles_[i] = owned_[i].get();
            ++started_;
            return true;
        }
        void joinAll() {
            if (started_) WaitForMultipleObjects(DWORD(started_), handles_.data(), TRUE, INFINITE);
        }

    private:
        struct Call {
            void (*routine)(void*);
            void* parameter;
        };
        static DWORD WINAPI trampoline(void* call) {
            const Call& c = *static_cast<const Call*>(call);
            c.routine(c.parameter);
            return 0;
        }
        std::array<Call, ordered::kMostWorkers> calls_{};
        std::array<win::UniqueHandle, ordered::kMostWorkers> owned_{};
        std::array<HANDLE, ordered::kMostWorkers> handles_{};
        int started_ = 0;
    };
};

}  // namespace

int workerCount() noexcept {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    // 8 processors give 7, cut to 4; a single one gives 0, and runs then go in turn.
    return std::clamp(int(system.dwNumberOfProcessors) - 1, 0, ordered::kMostWorkers);
}

struct WorkerPool::Threads : ordered::Pool<Win32> {};

WorkerPool::WorkerPool() noexcept = default;

WorkerPool::~WorkerPool() {
    if (threads_ && threads_->started) threads_->end();
}

WorkerPool::Threads* WorkerPool::threads() noexcept { return ordered::startedPool(threads_); }

int runOrdered(OrderedJob& job, int count, int workers, int window, WorkerPool* pool) noexcept {
    return ordered::runPooled<Win32>(job, count, workers, window, pool);
}

}  // namespace imaging
