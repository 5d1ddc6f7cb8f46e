/* ksqdsrch.dll: the storage search module that finds the drive of the device's memory-card
 * slot. ksqdFCtl.dll loads it by full path from the host program's folder for each search
 * and unloads it right after.
 *
 * Both entry points are __cdecl, undecorated, and return a 32-bit result: 0 means found,
 * with the card's root path (one the volume query and a directory search accept, such as
 * "M:\") written into the caller's buffer of KSQDSRCH_PATH_LEN bytes. Any other value is the
 * module's own. Text is NUL-terminated ANSI.
 */
#ifndef KSQDSRCH_H
#define KSQDSRCH_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Size of the drive-path buffer the caller passes. */
enum { KSQDSRCH_PATH_LEN = 520 };

#ifndef _WIN32
#define __cdecl
#endif

/* Windows Vista and later: by the device's vendor and device names. */
typedef int32_t (__cdecl *PFN_Search_DeviceDrive)(const char *deviceName, const char *venderName, char *drivePath);
/* Earlier systems: by the whole storage-device name ("VENDOR MODEL Storage"). */
typedef int32_t (__cdecl *PFN_Search_DeviceDrive_2kXP)(const char *storageDeviceName, char *drivePath);

/* The one list of the entry points, in lookup order: X(name, need). The caller uses one of
 * the two by the Windows version, so neither is needed by itself. The host's binding table,
 * the stand-in's export checks and its .def file are all generated from it. */
#define KSQDSRCH_ENTRIES(X) X(Search_DeviceDrive, optional) X(Search_DeviceDrive_2kXP, optional)

#ifdef __cplusplus
}
#endif

#endif
