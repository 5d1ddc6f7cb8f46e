/* ksqdtwn.dll (TWAIN) and ksqdwia.dll (WIA): the scan modules.
 *
 * ksqdFCtl.dll loads one of them by file name for each scan and looks up the 18 entry points
 * of KSQDSCAN_ENTRIES in that order; all are __cdecl, undecorated, and return int. The host
 * calls the required ones; the optional ones it looks up and keeps but never calls, so a
 * module may lack them. Capabilities travel as TWAIN records, which TWAIN packs at two
 * bytes; the layouts below are those of the 32-bit modules.
 *
 * The scan calls store the handle of the scanned-file list, a movable global block of NUL-
 * terminated full paths laid end to end, in *fileList; the host then owns and frees it.
 */
#ifndef KSQDSCAN_H
#define KSQDSCAN_H

#include <stddef.h>
#include <stdint.h>
#ifdef _WIN32
#include <windows.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint16_t TW_UINT16;
typedef uint32_t TW_UINT32;
typedef int16_t TW_INT16;
typedef int32_t TW_INT32;
typedef void *TW_HANDLE; /* a movable global-memory handle */

enum {
    TWON_ONEVALUE = 5, /* the one container type the host sends */

    TWTY_UINT16 = 4,
    TWTY_BOOL = 6,

    ICAP_PIXELTYPE = 0x0101, /* 0 black and white, 1 grey, 2 colour */
    CAP_DUPLEXENABLED = 0x1013,
    ICAP_BRIGHTNESS = 0x1101,
    ICAP_CONTRAST = 0x1103,
    ICAP_XRESOLUTION = 0x1118,
    ICAP_YRESOLUTION = 0x1119,
    ICAP_BITDEPTH = 0x112B,
    ICAP_BITDEPTHREDUCTION = 0x112C,
    ICAP_FLIPROTATION = 0x1136
};

#pragma pack(push, 2)

typedef struct TW_FIX32 {
    TW_INT16 Whole;
    TW_UINT16 Frac;
} TW_FIX32;

typedef struct TW_ONEVALUE {
    TW_UINT16 ItemType;
    TW_UINT32 Item;
} TW_ONEVALUE;

typedef struct TW_CAPABILITY {
    TW_UINT16 Cap;
    TW_UINT16 ConType;
    TW_HANDLE hContainer; /* holds a TW_ONEVALUE when ConType is TWON_ONEVALUE */
} TW_CAPABILITY;

typedef struct TW_IMAGEINFO {
    TW_FIX32 XResolution;
    TW_FIX32 YResolution;
    TW_INT32 ImageWidth; /* pixels */
    TW_INT32 ImageLength;
    TW_INT16 SamplesPerPixel;
    TW_INT16 BitsPerSample[8];
    TW_INT16 BitsPerPixel;
    TW_UINT16 Planar;
    TW_INT16 PixelType;
    TW_UINT16 Compression;
} TW_IMAGEINFO;

#pragma pack(pop)

/* The host program's version, which QDInitialize receives. */
typedef struct QDAppVersion {
    int32_t Major;
    int32_t Minor;
    int32_t Language;
    int32_t Country;
} QDAppVersion;

#ifdef __cplusplus
#define KSQDSCAN_LAYOUT(c) static_assert(c, #c)
#else
#define KSQDSCAN_LAYOUT(c) _Static_assert(c, #c)
#endif
KSQDSCAN_LAYOUT(sizeof(TW_FIX32) == 4);
KSQDSCAN_LAYOUT(offsetof(TW_FIX32, Frac) == 2);
KSQDSCAN_LAYOUT(sizeof(TW_ONEVALUE) == 6);
KSQDSCAN_LAYOUT(offsetof(TW_ONEVALUE, Item) == 2);
KSQDSCAN_LAYOUT(offsetof(TW_CAPABILITY, ConType) == 2);
KSQDSCAN_LAYOUT(offsetof(TW_CAPABILITY, hContainer) == 4);
KSQDSCAN_LAYOUT(sizeof(TW_CAPABILITY) == 4 + sizeof(TW_HANDLE));
KSQDSCAN_LAYOUT(sizeof(TW_HANDLE) != 4 || sizeof(TW_CAPABILITY) == 8);
KSQDSCAN_LAYOUT(sizeof(TW_IMAGEINFO) == 42);
KSQDSCAN_LAYOUT(offsetof(TW_IMAGEINFO, YResolution) == 4);
KSQDSCAN_LAYOUT(offsetof(TW_IMAGEINFO, ImageWidth) == 8);
KSQDSCAN_LAYOUT(offsetof(TW_IMAGEINFO, ImageLength) == 12);
KSQDSCAN_LAYOUT(offsetof(TW_IMAGEINFO, SamplesPerPixel) == 16);
KSQDSCAN_LAYOUT(offsetof(TW_IMAGEINFO, BitsPerSample) == 18);
KSQDSCAN_LAYOUT(offsetof(TW_IMAGEINFO, BitsPerPixel) == 34);
KSQDSCAN_LAYOUT(offsetof(TW_IMAGEINFO, Planar) == 36);
KSQDSCAN_LAYOUT(offsetof(TW_IMAGEINFO, PixelType) == 38);
KSQDSCAN_LAYOUT(offsetof(TW_IMAGEINFO, Compression) == 40);
KSQDSCAN_LAYOUT(sizeof(QDAppVersion) == 16);
KSQDSCAN_LAYOUT(offsetof(QDAppVersion, Minor) == 4);
KSQDSCAN_LAYOUT(offsetof(QDAppVersion, Language) == 8);
KSQDSCAN_LAYOUT(offsetof(QDAppVersion, Country) == 12);
#undef KSQDSCAN_LAYOUT

#ifdef _WIN32
/* 1 when initialised. */
typedef int (__cdecl *PFN_QDInitialize)(HWND window, const char *resourcePath, QDAppVersion *version);
typedef int (__cdecl *PFN_QDExitInitialize)(void);
/* 1 when the device is open, 0 when it is not. */
typedef int (__cdecl *PFN_QDOpenDevice)(const char *deviceName, int open);
typedef int (__cdecl *PFN_QDCloseDevice)(void);
typedef int (__cdecl *PFN_QDGetCapability)(TW_CAPABILITY *capability);
/* Non-zero when the capability is taken. */
typedef int (__cdecl *PFN_QDSetCapability)(TW_CAPABILITY *capability);
typedef int (__cdecl *PFN_QDCurrentCapability)(TW_CAPABILITY *capability);
typedef int (__cdecl *PFN_QDDefaultCapability)(TW_CAPABILITY *capability);
typedef int (__cdecl *PFN_QDResetCapability)(TW_CAPABILITY *capability);
typedef int (__cdecl *PFN_QDSetDocumentSize)(int paperSizeId);
/* The scan area in thousandths of an inch at the resolutions; 1 when taken. */
typedef int (__cdecl *PFN_QDSetDocumentSizeWH)(int width, int length, int xResolution, int yResolution);
/* 1 scanned, 0 no image, anything else failed. */
typedef int (__cdecl *PFN_QDScanExecuteToFile)(HWND window, const char *scanFilePath, HGLOBAL *fileList);
/* The same, after the module's own scan dialog. */
typedef int (__cdecl *PFN_QDOpenUIScanExecuteToFile)(HWND window, const char *scanFilePath, HGLOBAL *fileList);
typedef int (__cdecl *PFN_QDGetImageCount)(void);
typedef int (__cdecl *PFN_QDEnableTransferImage)(int enable);
/* What the last UI-mode scan delivered. */
typedef int (__cdecl *PFN_QDGetImageInfo)(TW_IMAGEINFO *imageInfo);
typedef int (__cdecl *PFN_QDImageMemXfer)(void *memoryTransfer);
/* The module's last status. */
typedef int (__cdecl *PFN_QDGetStatus)(int32_t *status);
#endif

/* The one list of the entry points, in lookup order: X(name, need), need being required or
 * optional. The host's binding table, the stand-in's export checks and its .def file are
 * all generated from it. */
#define KSQDSCAN_ENTRIES(X)                                                                         \
    X(QDInitialize, required) X(QDExitInitialize, required) X(QDOpenDevice, required)             \
    X(QDCloseDevice, required) X(QDGetCapability, optional) X(QDSetCapability, required)          \
    X(QDCurrentCapability, optional) X(QDDefaultCapability, optional)                             \
    X(QDResetCapability, optional) X(QDSetDocumentSize, optional) X(QDSetDocumentSizeWH, required) \
    X(QDScanExecuteToFile, required) X(QDOpenUIScanExecuteToFile, required)                       \
    X(QDGetImageCount, required) X(QDEnableTransferImage, optional) X(QDGetImageInfo, required)   \
    X(QDImageMemXfer, optional) X(QDGetStatus, required)

#ifdef __cplusplus
}
#endif

#endif
