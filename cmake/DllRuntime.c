/* Linked into every DLL of this build (see DllRuntime.cmake). The statically linked unwinder
 * registers the DLL's exception frames at each load under a lock whose semaphore it creates
 * then and never closes: one handle lost per LoadLibrary. Registration and deregistration run
 * under the loader lock, before any thread of this DLL starts and after all have ended, so
 * the lock is not needed there; with the runtime's multi-thread flag cleared for just these
 * two calls the semaphore is not made. It is made, as before, on the first exception. */
extern int _CRT_MT;
struct object;

void __real___register_frame_info(const void* begin, struct object* frames);
void* __real___deregister_frame_info(const void* begin);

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
    return frames;
}
