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
 * libstdc++'s exception support has no pool; the weak reference then stays null. */
extern int _CRT_MT;
struct object;

void __real___register_frame_info(const void* begin, struct object* frames);
void* __real___deregister_frame_info(const void* begin);

/* __gnu_cxx::__freeres(), libstdc++'s release of the pool. */
extern void fctl_free_exception_pool(void) __asm__("__ZN9__gnu_cxx9__freeresEv") __attribute__((weak));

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
    return frames;
}
