// The POSIX twin of the Win32 workers, so that the protocol runs under a race detector.
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>

#include "imaging/OrderedProtocol.h"

namespace imaging {
namespace {

struct Posix {
    class Semaphore {
    public:
        Semaphore() = default;
        Semaphore(const Semaphore&) = delete;
        Semaphore& operator=(const Semaphore&) = delete;
        ~Semaphore() {
            if (created_) sem_destroy(&semaphore_);
        }
        // Remembers whether sem_init succeeded, since a run that falls back to working in turn can
        // leave a semaphore uninitialised, and the destructor must not destroy that.
        bool create(int initial) { return created_ = sem_init(&semaphore_, 0, unsigned(initial)) == 0; }
        void wait() {
            // A signal handler can interrupt sem_wait; trying again keeps the promise that
            // returning means one count was taken.
            while (sem_wait(&semaphore_) != 0) {}
        }
        bool tryWait() { return sem_trywait(&semaphore_) == 0; }
        void post(int count) {
            for (int i = 0; i < count; ++i) sem_post(&semaphore_);
        }

    private:
        sem_t semaphore_{};
        bool created_ = false;
    };

    // Auto-reset, as the Win32 event: a wait takes the signal, a set without a waiter stays.
    class Event {
    public:
        bool create() { return true; }
        void set() {
            {
                std::lock_guard lock(mutex_);
                signalled_ = true;
            }
            changed_.notify_one();
        }
        void wait() {
            std::unique_lock lock(mutex_);
            // The condition covers a set that came before the wait, and wakeups without one.
            changed_.wait(lock, [this] { return signalled_; });
            signalled_ = false;
        }

    private:
        std::mutex mutex_;
        std::condition_variable changed_;
        bool signalled_ = false;
    };

    class Threads {
    public:
        bool start(void (*routine)(void*), void* parameter) {
            const auto i = std::size_t(started_);
            // The new thread reads its Call through a pointer, so the record lives in the array
            // and not on this stack. After a failed start started_ stays as it was, so joinAll
            // leaves that entry alone.
            calls_[i] = Call{routine, parameter};
            if (pthread_create(&threads_[i], nullptr, trampoline, &calls_[i]) != 0) return false;
            ++started_;
            return true;
        }
        void joinAll() {
            for (int i = 0; i < started_; ++i) pthread_join(threads_[std::size_t(i)], nullptr);
        }

    private:
        struct Call {
            void (*routine)(void*);
            void* parameter;
        };
        static void* trampoline(void* call) {
            const Call& c = *static_cast<const Call*>(call);
            c.routine(c.parameter);
            return nullptr;
        }
        std::array<Call, ordered::kMostWorkers> calls_{};
        std::array<pthread_t, ordered::kMostWorkers> threads_{};
        int started_ = 0;
    };
};

}  // namespace

int workerCount() noexcept {
    // Leaves one processor to the caller: 4 give 3 workers, 16 are cut to 4, and sysconf's -1 on
    // failure ends as 0.
    return std::clamp(int(sysconf(_SC_NPROCESSORS_ONLN)) - 1, 0, ordered::kMostWorkers);
}

struct WorkerPool::Threads : ordered::Pool<Posix> {};

WorkerPool::WorkerPool() noexcept = default;

WorkerPool::~WorkerPool() {
    // The threads wait on semaphores inside threads_, so they must be joined before that member is
    // destroyed. With none started there is nobody to wake, and places may not have been created.
    if (threads_ && threads_->started) threads_->end();
}

WorkerPool::Threads* WorkerPool::threads() noexcept { return ordered::startedPool(threads_); }

int runOrdered(OrderedJob& job, int count, int workers, int window, WorkerPool* pool) noexcept {
    return ordered::runPooled<Posix>(job, count, workers, window, pool);
}

}  // namespace imaging
