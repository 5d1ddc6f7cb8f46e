#include "support/TraceLog.h"

#include <windows.h>

#include <KsDbgOut.h>

#include <cstdarg>
#include <cstring>

#include "support/ModuleBinding.h"
#include "support/UniqueResource.h"

namespace {

constexpr char kLockName[] = "__=RhLynchDvdcXhhoAnbt_Yzyqm_DDKU=_";
constexpr DWORD kLockWaitMs = 3000;
constexpr std::size_t kTagSize = 256;

enum class DbgOutFn { KSDBGOUT_ENTRIES(FCTL_ENTRY_ID) };
constexpr std::array kDbgOutNames = {KSDBGOUT_ENTRIES(FCTL_ENTRY_NAME)};
constexpr std::array kDbgOutRequired = {KSDBGOUT_ENTRIES(FCTL_ENTRY_NEED)};

// Process-wide, zero at load; only touched under the lock. Deliberately without a destructor
// (a plain module handle, not an owner): nothing may free the writer at unload, under the
// loader lock; DebugCallClose does that.
struct TraceState {
    char tag[kTagSize];
    HMODULE module;
    int openResult;
    int refCount;
    win::EntryTable<DbgOutFn, kDbgOutNames.size()> entries{kDbgOutNames, kDbgOutRequired};
};
TraceState g_trace{};

class TraceLock {
public:
    TraceLock() : handle_(CreateMutexA(nullptr, FALSE, kLockName)) {
        if (!handle_) {
            OutputDebugStringA("##### Cauld not Create the Mutex for KsDebug Call Side #####\n");
            return;
        }
        DWORD wait = WaitForSingleObject(handle_.get(), kLockWaitMs);
        held_ = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
        if (!held_) {
            handle_.reset();
            OutputDebugStringA("##### Cauld not Get the Mutex for KsDebug Call Side #####\n");
        }
    }
    ~TraceLock() { release(); }
    TraceLock(const TraceLock&) = delete;
    TraceLock& operator=(const TraceLock&) = delete;

    bool held() const { return held_; }

    // Gives the mutex back; the result is that of closing its handle.
    BOOL release() {
        if (!held_) return FALSE;
        held_ = false;
        ReleaseMutex(handle_.get());
        return handle_.close();
    }

private:
    win::UniqueHandle handle_;
    bool held_ = false;
};

void resetState() {
    g_trace.module = nullptr;
    std::memset(g_trace.tag, 0, sizeof g_trace.tag);
    g_trace.openResult = 0;
    g_trace.entries.clear();
}

void unload() {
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
    if (g_trace.openResult != 0)
        ++g_trace.refCount;
    else
        unload();
}

int DebugCallClose() {
    TraceLock lock;
    if (!lock.held()) return 0;
    if (g_trace.openResult != 0 && --g_trace.refCount <= 0) unload();
    return lock.release();
}

int DebugCallTrace(TraceLevel level, const char* format, ...) {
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
