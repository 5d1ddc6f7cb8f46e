// A DLL linked as every DLL of this build that registers thread-local keys with the runtime's
// key destructor list, as the emulated thread-locals do at a DLL's first exception.
#include <windows.h>

extern "C" int __mingwthr_key_dtor(DWORD key, void (*destructor)(void*));

namespace {
void noDestructor(void*) {}
}  // namespace

// Makes COUNT keys with a destructor, stopping at the first the runtime refuses (whose slot
// it frees, as the caller of a failed key creation must); answers how many it kept. The
// kept ones are left to the unload.
extern "C" __declspec(dllexport) int __cdecl RegisterKeys(int count) noexcept {
    for (int made = 0; made < count; ++made) {
        const DWORD key = TlsAlloc();
        if (key == TLS_OUT_OF_INDEXES) return made;
        if (__mingwthr_key_dtor(key, noDestructor) != 0) {
            TlsFree(key);
            return made;
        }
    }
    return count;
}
