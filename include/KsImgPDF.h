/* KsImgPDF.dll: the image-to-PDF module. One PDF is open at a time, from KsImgPdfOpen to
 * KsImgPdfClose; each KsImgPdfFileWrite adds one page holding one JPEG file as it is.
 *
 * Entry points, __stdcall, exported under these undecorated names; each returns non-zero for
 * success and 0 for failure. ksqdFCtl.dll binds them when it loads:
 *   KsImgPdfOpen(pdfPath)              creates the PDF.
 *   KsImgPdfFileWrite(jpegPath, info)  adds a page the size of the image at its resolution.
 *   KsImgPdfClose()                    finishes and closes the PDF; nothing open is no failure.
 *
 * The stand-in in this repository fails a call on purpose (for tests) when the environment
 * variable KSIMGPDF_FAIL names it: a comma-separated list of "open", "write", "write:N" (the
 * Nth page of the open PDF, from 1) and "close". A forced close failure still closes.
 */
#ifndef KSIMGPDF_H
#define KSIMGPDF_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The page record of KsImgPdfFileWrite. */
typedef struct IMGFILE_INFO {
    int32_t Type;        /* always 1 */
    int32_t Width;       /* pixels */
    int32_t Height;
    int32_t XResolution; /* dots per inch */
    int32_t YResolution;
} IMGFILE_INFO;

#ifdef _WIN32
typedef int(__stdcall *PFN_KsImgPdfOpen)(const char *pdfPath);
typedef int(__stdcall *PFN_KsImgPdfFileWrite)(const char *jpegPath, const IMGFILE_INFO *info);
typedef int(__stdcall *PFN_KsImgPdfClose)(void);
#endif

/* The one list of the entry points: X(name, bytes), bytes being the size of the arguments,
 * which __stdcall adds to the name it links by (name@bytes). The host's import library, the
 * stand-in's export checks and its .def file are all generated from it. */
#define KSIMGPDF_ENTRIES(X) X(KsImgPdfOpen, 4) X(KsImgPdfFileWrite, 8) X(KsImgPdfClose, 0)

#ifdef __cplusplus
}

#include <cstddef>
static_assert(sizeof(IMGFILE_INFO) == 20);
static_assert(offsetof(IMGFILE_INFO, Width) == 4 && offsetof(IMGFILE_INFO, Height) == 8);
static_assert(offsetof(IMGFILE_INFO, XResolution) == 12 && offsetof(IMGFILE_INFO, YResolution) == 16);
#endif

#endif
