/* The OmniPage OCR engine: a DLL found by the full path the panel's settings give.
 *
 * ksqdFCtl.dll loads it by that path and looks up the eleven entry points of
 * OMNIPAGE_ENTRIES in that order; all are __cdecl and undecorated. The required ones must all
 * be there, even those the host never calls; the optional ones are tested where they are used.
 * OCR_SUCCESS (0) is the success answer of the calls that report one. Text is NUL-terminated
 * ANSI.
 *
 * Format list (OCRListFormats): pairs of texts laid end to end, a format name and then its
 * file extension without the dot ("Text", "txt", "HTML 3.2", "htm", ...); the size is the
 * number of bytes the pairs take. The host first asks with no buffer for the size, then
 * hands a zero-filled buffer and that size.
 *
 * One OCR job (OCRProcessImagesEx): the engine pulls the images one by one, on the caller's
 * thread during the call. For each image it calls the info callback, which answers 1 and
 * fills resolution (dots per inch) and size (pixels), or 0 when there are no more images;
 * then the data callback, which answers OCR_IMAGE_READY and stores in *image a fixed
 * global-memory block (GMEM_FIXED) holding the BMP information header, the palette and the
 * bottom-up pixel rows; the engine frees the block. OCR_IMAGE_FAILED means the image could
 * not be read (the host moves on to the next one), OCR_IMAGE_NO_PLACE that image was null.
 * The engine writes the result document at the first path of the destination list, in the
 * format named.
 */
#ifndef OMNIPAGEOCR_H
#define OMNIPAGEOCR_H

#include <stddef.h>
#include <stdint.h>
#ifdef _WIN32
#include <windows.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum { OCR_SUCCESS = 0, OCR_LANG_NAME_LEN = 32 };
enum { OCR_IMAGE_READY = 0, OCR_IMAGE_FAILED = 1, OCR_IMAGE_NO_PLACE = 3 };

/* One language the engine offers. The name may fill its field without a NUL. */
typedef struct OCRLang {
    char Name[OCR_LANG_NAME_LEN];
    int32_t LangID; /* the engine's own numbering */
} OCRLang;

#ifdef __cplusplus
#define OMNIPAGEOCR_LAYOUT(c) static_assert(c, #c)
#else
#define OMNIPAGEOCR_LAYOUT(c) _Static_assert(c, #c)
#endif
OMNIPAGEOCR_LAYOUT(sizeof(OCRLang) == 36);
OMNIPAGEOCR_LAYOUT(offsetof(OCRLang, LangID) == 32);
#undef OMNIPAGEOCR_LAYOUT

#ifdef _WIN32
/* The callbacks; `job` is the value the host passed to OCRProcessImagesEx. */
typedef int (__cdecl *OCR_IMAGE_INFO_CALLBACK)(void *job, int32_t *xResolution, int32_t *yResolution,
                                               int32_t *width, int32_t *height, void *, void *, void *);
typedef int (__cdecl *OCR_IMAGE_DATA_CALLBACK)(void *job, void *, void *, void *, HGLOBAL *image);

typedef int (__cdecl *PFN_OCRIsAvailable)(void);                    /* 1: the engine can be used */
/* 1: initialised; the value is handed back to OCRUninitialize and OCRProcessImagesEx. */
typedef int (__cdecl *PFN_OCRInitialize)(HWND window, const char *, const char *);
typedef int (__cdecl *PFN_OCRGetProductName)(char *name, uint32_t *size); /* (not called) */
typedef int (__cdecl *PFN_OCRListFormats)(char *formats, uint32_t *size); /* formats may be null */
typedef int (__cdecl *PFN_OCRUninitialize)(int initValue);         /* the answer is not read */
typedef int (__cdecl *PFN_OCRPreferences)(HWND window);             /* (not called) */
/* Runs one job; `one` is always 1, destinations a packed list of paths, format a name of
 * the format list. */
typedef int (__cdecl *PFN_OCRProcessImagesEx)(void *job, int initValue, HWND window, int one,
                                              const char *destinations, const char *format,
                                              OCR_IMAGE_INFO_CALLBACK info, OCR_IMAGE_DATA_CALLBACK data);
typedef int (__cdecl *PFN_OCRSetFlags)(uint32_t flags);             /* (not called) */
typedef int (__cdecl *PFN_OCRGetCurrentLanguage)(int32_t *langId);  /* (not called) */
typedef int (__cdecl *PFN_OCRSetCurrentLanguage)(int32_t langId);
/* records may be null (count only); *count receives the number of records. */
typedef int (__cdecl *PFN_OCRGetLanguageInfo)(OCRLang *records, int32_t *count);
#endif

/* The one list of the entry points, in lookup order: X(name, need), need being required or
 * optional. The host's binding table, the stand-in's export checks and its .def file are
 * all generated from it. */
#define OMNIPAGE_ENTRIES(X)                                                                    \
    X(OCRIsAvailable, required) X(OCRInitialize, required) X(OCRGetProductName, required)     \
    X(OCRListFormats, required) X(OCRUninitialize, required) X(OCRPreferences, required)      \
    X(OCRProcessImagesEx, required) X(OCRSetFlags, required) X(OCRGetCurrentLanguage, optional) \
    X(OCRSetCurrentLanguage, optional) X(OCRGetLanguageInfo, optional)

#ifdef __cplusplus
}
#endif

#endif
