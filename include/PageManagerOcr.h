/* PageManager's OCR library: a DLL found by the full path the panel's settings give.
 *
 * ksqdFCtl.dll loads it for one job and looks up the four entry points of PAGEMANAGER_ENTRIES
 * in that order; all are __cdecl, undecorated and required. A job is OCRInit, OCRRecognize
 * over all the images, OCRSave of the recognised text into one document, OCRTerm. Path
 * arrays end with a null entry. Text is NUL-terminated ANSI.
 */
#ifndef PAGEMANAGEROCR_H
#define PAGEMANAGEROCR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Save formats of OCRSave. */
enum { PMOCR_FORMAT_TEXT = 20, PMOCR_FORMAT_RTF = 22, PMOCR_FORMAT_HTML = 23 };

#ifndef _WIN32
#define __cdecl
#endif

typedef int (__cdecl *PFN_OCRInit)(void); /* 1: ready */
/* 1: recognised; the second argument is always 0, language the library's own numbering
 * (-1 when the panel's language has none). */
typedef int (__cdecl *PFN_OCRRecognize)(const char **images, int zero, int language);
/* 1: written; destinations holds one path. The last two arguments are always 1. */
typedef int (__cdecl *PFN_OCRSave)(const char **destinations, int format, int one, int alsoOne);
typedef void (__cdecl *PFN_OCRTerm)(void);

#define PAGEMANAGER_ENTRIES(X) X(OCRInit, required) X(OCRRecognize, required) X(OCRSave, required) X(OCRTerm, required)

#ifdef __cplusplus
}
#endif

#endif
