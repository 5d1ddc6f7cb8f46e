#include "support/TraceLog.h"

#include <windows.h>

#include <KsDbgOut.h>

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "support/ModuleBinding.h"
#include "support/UniqueResource.h"

namespace {

constexpr char kLockName[] = "__=RhLynchDvdcXhhoAnbt_Yzyqm_DDKU=_";
constexpr unsigned kDefaultLockWaitMs = 3000;
constexpr std::size_t kTagSize = 256;

FCTL_MODULE_BINDING(DbgOut, KSDBGOUT_ENTRIES);

// Process-wide, zero at load; only touched under the lock. Deliberately without a destructor
// (a plain module handle, not an owner): nothing may free the writer at unload, under the
// loader lock; DebugCallClose does that.
struct TraceState {
    char tag[kTagSize];
    HMODULE module;
    int openResult;
    int refCount;
    DbgOutEntries entries{kDbgOutNames, kDbgOutRequired};
};
TraceState g_trace{};

// Whether lines are written (open result 1), for lines to read before the lock: a line that
// nothing would write need not wait for a lock it will not use. Set and cleared under it.
std::atomic<bool> g_writing{false};
std::atomic<unsigned> g_lockWaitMs{kDefaultLockWaitMs};

// The lock's handle, made at the first use and kept until the library unloads: closed at
// the last close, it could be pulled from under a line of another thread that is about to
// wait on it. Opening the named mutex for every line cost two of its four server calls.
class KeptLock {
public:
    constexpr KeptLock() = default;
    ~KeptLock() { win::UniqueHandle closing(handle_.exchange(nullptr)); }
    KeptLock(const KeptLock&) = delete;
    KeptLock& operator=(const KeptLock&) = delete;

    HANDLE get() {
        HANDLE kept = handle_.load(std::memory_order_acquire);
        if (kept) return kept;
        win::UniqueHandle made(CreateMutexA(nullptr, FALSE, kLockName));
        if (!made) return nullptr;
        // Two first uses at once: one handle is kept, the other closed.
        if (handle_.compare_exchange_strong(kept, made.get(), std::memory_order_acq_rel)) return made.release();
        return kept;
    }

private:
    std::atomic<HANDLE> handle_{nullptr};
};
KeptLock g_lock;

class TraceLock {
public:
    TraceLock() : handle_(g_lock.get()) {
        if (!handle_) {
            OutputDebugStringA("##### Cauld not Create the Mutex for KsDebug Call Side #####\n");
            return;
        }
        DWORD wait = WaitForSingleObject(handle_, g_lockWaitMs.load(std::memory_order_relaxed));
        held_ = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
        if (!held_) OutputDebugStringA("##### Cauld not Get the Mutex for KsDebug Call Side #####\n");
    }
    ~TraceLock() { release(); }
    TraceLock(const TraceLock&) = delete;
    TraceLock& operator=(const TraceLock&) = delete;

    bool held() const { return held_; }

    // Gives the mutex back; the result is that of the release.
    BOOL release() {
        if (!held_) return FALSE;
        held_ = false;
        return ReleaseMutex(handle_);
    }

private:
    HANDLE handle_;
    bool held_ = false;
};

void resetState() {
    g_trace.module = nullptr;
    std::memset(g_trace.tag, 0, sizeof g_trace.tag);
    g_trace.openResult = 0;
    g_trace.entries.clear();
}

void unload() {
    g_writing.store(false, std::memory_order_relaxed);
    if (g_trace.openResult != 0) g_trace.entries.get<PFN_DebugClose>(DbgOutFn::DebugClose)(g_trace.tag);
    if (g_trace.module) FreeLibrary(g_trace.module);
    resetState();
    g_trace.refCount = 0;
}

}  // namespace

void DebugCallOpen(const char* tag) {
    TraceLock lock;
    if (!lock.held()) return;
    if (g_trace.openResult != 0) {
        ++g_trace.refCount;
        return;
    }
    resetState();
    if (!tag || strnlen(tag, kTagSize) >= kTagSize) return;
    std::strcpy(g_trace.tag, tag);
    g_trace.module = LoadLibraryA("KsDbgOut.dll");
    if (!g_trace.module) return;
    g_trace.entries.bindMissing(g_trace.module);
    if (g_trace.entries.allRequiredBound())
        g_trace.openResult = g_trace.entries.get<PFN_DebugOpen>(DbgOutFn::DebugOpen)(g_trace.tag);
    if (g_trace.openResult != 0) {
        ++g_trace.refCount;
        g_writing.store(g_trace.openResult == 1, std::memory_order_relaxed);
    } else {
        unload();
    }
}

int DebugCallClose() {
    TraceLock lock;
    if (!lock.held()) return 0;
    if (g_trace.openResult != 0 && --g_trace.refCount <= 0) unload();
    return lock.release();
}

int DebugCallTrace(TraceLevel level, const char* format, ...) {
    // Not lost for want of the lock: nothing would write it.
    if (!g_writing.load(std::memory_order_relaxed)) return 1;
    TraceLock lock;
    if (!lock.held()) return 0;
    if (g_trace.openResult == 1) {
        va_list args;
        va_start(args, format);
        g_trace.entries.get<PFN_TraceWrite>(DbgOutFn::TraceWrite)(g_trace.tag, static_cast<unsigned>(level),
                                                                  format, args);
        va_end(args);
    }
    return 1;
}

void SetTraceLockWait(unsigned milliseconds) { g_lockWaitMs.store(milliseconds, std::memory_order_relaxed); }
