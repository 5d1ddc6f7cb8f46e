/* Linked into every DLL of this build (see DllRuntime.cmake). The statically linked unwinder
 * registers the DLL's exception frames at each load under a lock whose semaphore it creates
 * then and never closes: one handle lost per LoadLibrary. Registration and deregistration run
 * under the loader lock, before any thread of this DLL starts and after all have ended, so
 * the lock is not needed there; with the runtime's multi-thread flag cleared for just these
 * two calls the semaphore is not made. It is made, as before, on the first exception.
 *
 * The deregistration, the last of the DLL's exit functions, also frees libstdc++'s emergency
 * exception pool (18,944 bytes from the C heap, allocated at every load and otherwise never
 * freed): with the frames gone no exception can be thrown here any more. A DLL without
 * libstdc++'s exception support has no pool; the weak reference then stays null.
 *
 * The runtime's thread-local keys that come with a destructor (the emulated thread-locals'
 * one, which holds the per-thread exception state, is made at the first exception) are
 * registered with the runtime's key destructor list; those neither deleted nor taken off
 * that list when the DLL deregisters its frames never will be, so the deregistration frees
 * them: otherwise each load in which something was thrown kept one TLS slot for good. The
 * runtime ran their destructors for this thread before the DLL's exit functions, but those
 * can set a value again: a static object that writes to a stream on its way out (the
 * iostreams' own, in any DLL that includes <iostream>) asks whether an exception is in
 * flight, which made this thread's emulated thread-locals anew, 148 bytes a load and unload.
 * So each key's destructor runs once more on what this thread holds before the key is freed;
 * no code of the DLL runs afterwards. */
#include <windows.h>

extern int _CRT_MT;
struct object;

void __real___register_frame_info(const void* begin, struct object* frames);
void* __real___deregister_frame_info(const void* begin);

/* __gnu_cxx::__freeres(), libstdc++'s release of the pool. */
extern void fctl_free_exception_pool(void) __asm__("__ZN9__gnu_cxx9__freeresEv") __attribute__((weak));

int __real___mingwthr_key_dtor(DWORD key, void (*destructor)(void*));
int __real___mingwthr_remove_key_dtor(DWORD key);
int __real___gthr_win32_key_delete(DWORD key);

/* Only a handful are ever made (the emulated thread-locals' one, per load). A key past the
 * table is refused, loudly, rather than left behind at unload: it is not registered and the
 * call fails as the runtime's own does when it runs out of memory. */
enum { kMaxTrackedKeys = 16 };
struct tracked_key {
    DWORD key;
    void (*destructor)(void*);
    int used;
};
static struct tracked_key tracked_keys[kMaxTrackedKeys];
/* A spin lock: nothing to create or delete, and keys are made a few times per load. */
static volatile LONG tracked_busy;

static void lock_tracked(void) {
    while (InterlockedExchange(&tracked_busy, 1) != 0) Sleep(0);
}

static void unlock_tracked(void) { InterlockedExchange(&tracked_busy, 0); }

/* The runtime leaves a value in its slot after running its destructor; each tracked key's
 * destructor is registered through one of these, which clears the slot, so that a value
 * found there at unload is one made after the runtime's own pass. */
static void run_tracked(int slot, void* value) {
    tracked_keys[slot].destructor(value);
    TlsSetValue(tracked_keys[slot].key, NULL);
}
#define FCTL_TRAMPOLINE(n) \
    static void run_tracked_##n(void* value) { run_tracked(n, value); }
FCTL_TRAMPOLINE(0) FCTL_TRAMPOLINE(1) FCTL_TRAMPOLINE(2) FCTL_TRAMPOLINE(3) FCTL_TRAMPOLINE(4)
FCTL_TRAMPOLINE(5) FCTL_TRAMPOLINE(6) FCTL_TRAMPOLINE(7) FCTL_TRAMPOLINE(8) FCTL_TRAMPOLINE(9)
FCTL_TRAMPOLINE(10) FCTL_TRAMPOLINE(11) FCTL_TRAMPOLINE(12) FCTL_TRAMPOLINE(13) FCTL_TRAMPOLINE(14)
FCTL_TRAMPOLINE(15)
#undef FCTL_TRAMPOLINE
static void (*const trampolines[kMaxTrackedKeys])(void*) = {
    run_tracked_0, run_tracked_1, run_tracked_2, run_tracked_3, run_tracked_4, run_tracked_5,
    run_tracked_6, run_tracked_7, run_tracked_8, run_tracked_9, run_tracked_10, run_tracked_11,
    run_tracked_12, run_tracked_13, run_tracked_14, run_tracked_15};

static void forget_key(DWORD key) {
    lock_tracked();
    for (int i = 0; i < kMaxTrackedKeys; ++i)
        if (tracked_keys[i].used && tracked_keys[i].key == key) tracked_keys[i].used = 0;
    unlock_tracked();
}

int __wrap___mingwthr_key_dtor(DWORD key, void (*destructor)(void*)) {
    if (!destructor) return __real___mingwthr_key_dtor(key, destructor);
    lock_tracked();
    int slot = 0;
    while (slot < kMaxTrackedKeys && tracked_keys[slot].used) ++slot;
    if (slot < kMaxTrackedKeys) tracked_keys[slot] = (struct tracked_key){key, destructor, 1};
    unlock_tracked();
    if (slot == kMaxTrackedKeys) {
        OutputDebugStringA("DllRuntime: more than 16 thread-local keys with a destructor in one DLL; "
                           "the key is refused (raise kMaxTrackedKeys in cmake/DllRuntime.c)\n");
        return -1;
    }
    const int result = __real___mingwthr_key_dtor(key, trampolines[slot]);
    if (result != 0) tracked_keys[slot].used = 0;
    return result;
}

int __wrap___mingwthr_remove_key_dtor(DWORD key) {
    forget_key(key);
    return __real___mingwthr_remove_key_dtor(key);
}

/* The threads layer's own delete frees the slot without leaving the destructor list. */
int __wrap___gthr_win32_key_delete(DWORD key) {
    forget_key(key);
    return __real___gthr_win32_key_delete(key);
}

/* Runs last, with no other thread of the DLL left. */
static void free_tracked_keys(void) {
    for (int i = 0; i < kMaxTrackedKeys; ++i) {
        if (!tracked_keys[i].used) continue;
        void* value = TlsGetValue(tracked_keys[i].key);
        if (value) run_tracked(i, value);
        TlsFree(tracked_keys[i].key);
        tracked_keys[i].used = 0;
    }
}

void __wrap___register_frame_info(const void* begin, struct object* frames) {
    const int threads = _CRT_MT;
    _CRT_MT = 0;
    __real___register_frame_info(begin, frames);
    _CRT_MT = threads;
}

void* __wrap___deregister_frame_info(const void* begin) {
    const int threads = _CRT_MT;
    _CRT_MT = 0;
    void* frames = __real___deregister_frame_info(begin);
    _CRT_MT = threads;
    if (fctl_free_exception_pool) fctl_free_exception_pool();
    free_tracked_keys();
    return frames;
}
