// Built as a DLL by the win32-threads driver when the build is configured (DllRuntime.cmake):
// fails on a compiler or runtime DllRuntime.c was not tested with, or one without what it
// relies on. Each #error's text is the message configure stops with.
#include <_mingw_mac.h>
#include <bits/c++config.h>
#include <bits/gthr.h>

#if __GNUC__ != 12
#error "GCC 12 expected: DllRuntime.c was tested with GCC 12 only, check its wrappers against this runtime, then widen the check"
#endif
#if __MINGW64_VERSION_MAJOR != 10
#error "MinGW-w64 10 expected: DllRuntime.c was tested with MinGW-w64 10 only, check its wrappers against this runtime, then widen the check"
#endif
// The unwinder takes its lock only while _CRT_MT is set: the wrappers clear it for the frames'
// registration.
#ifndef MINGW32_SUPPORTS_MT_EH
#error "the threads layer does not follow _CRT_MT: DllRuntime.c's frame-registration wrappers would not spare the lock"
#endif

extern "C" {
extern int _CRT_MT;
void __register_frame_info(const void*, void*);
void* __deregister_frame_info(const void*);
int __mingwthr_key_dtor(unsigned long, void (*)(void*));
int __mingwthr_remove_key_dtor(unsigned long);
int __gthr_win32_key_delete(unsigned long);
}
namespace __gnu_cxx {
void __freeres();
}

// Strong references: the link fails on any symbol the runtime no longer has.
extern "C" __declspec(dllexport) const void* const fctl_runtime_symbols[] = {
    &_CRT_MT, reinterpret_cast<const void*>(&__register_frame_info),
    reinterpret_cast<const void*>(&__deregister_frame_info), reinterpret_cast<const void*>(&__mingwthr_key_dtor),
    reinterpret_cast<const void*>(&__mingwthr_remove_key_dtor),
    reinterpret_cast<const void*>(&__gthr_win32_key_delete), reinterpret_cast<const void*>(&__gnu_cxx::__freeres)};
