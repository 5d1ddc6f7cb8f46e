/* ksqdFCtl.dll: function control of the device control panel.
 *
 * The panel's main program loads the library, calls InitFuncControl once with its main
 * window, DispatchFuncMessage once per button press, and ReleaseFuncControl once before
 * unloading it. Every call runs on the caller's thread and returns when the action ends.
 *
 * All three exports are extern "C", __cdecl, exported by their undecorated names.
 */
#ifndef KSQDFCTL_H
#define KSQDFCTL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef KSQDFCTL_BUILD
#define KSQDFCTL_API __declspec(dllexport)
#else
#define KSQDFCTL_API __declspec(dllimport)
#endif

/* Binds the data-control module ksqddctl.dll and hands it the installed printers and OCR
 * languages. Returns 0, 0x230E (ksqddctl.dll cannot be loaded) or 0x230F (a required entry
 * point is missing). Runs once per load: later calls return 0 and do nothing. */
KSQDFCTL_API int32_t __cdecl InitFuncControl(int32_t hostWindow);

/* Carries out the action of one panel button. The host window is disabled meanwhile.
 * Returns 0 or the action's result code; 0x31C0E for an undefined button identifier. */
KSQDFCTL_API int32_t __cdecl DispatchFuncMessage(int32_t hostWindow, int32_t buttonId);

/* Releases the data-control module (passing hostValue != 0 on to it) and closes the trace
 * log. The result is non-zero when the trace lock was obtained at close; it is no result code. */
KSQDFCTL_API int32_t __cdecl ReleaseFuncControl(int32_t hostValue);

typedef int32_t (__cdecl *PFN_InitFuncControl)(int32_t);
typedef int32_t (__cdecl *PFN_DispatchFuncMessage)(int32_t, int32_t);
typedef int32_t (__cdecl *PFN_ReleaseFuncControl)(int32_t);

#ifdef __cplusplus
}
#endif

#endif
