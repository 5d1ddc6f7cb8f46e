/* ksqddctl.dll: the data-control module that holds every per-button setting of the panel.
 *
 * ksqdFCtl.dll loads it by bare file name at start-up and looks up the 22 entry points of
 * KSQDDCTL_ENTRIES in that order; all are __cdecl, undecorated, and return int. All but
 * GetCLTApplication are required. Text is NUL-terminated ANSI.
 */
#ifndef KSQDDCTL_H
#define KSQDDCTL_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum { QD_NAME_LEN = 260, QD_PATH_LEN = 520 };

/* A button's settings. Text fields may fill their whole field without a terminator. */
typedef struct QDBtnItem {
    char    Reserved0[12];
    int32_t CorrespondBtnID;
    char    Reserved1[QD_PATH_LEN];
    char    PrtDriverName[QD_PATH_LEN];
    char    CLTDestFolder[QD_PATH_LEN];
    char    FinalFolderPath[QD_PATH_LEN];
    char    SaveAsFolderPath[QD_PATH_LEN];
    char    FileNameFormat[QD_NAME_LEN];
    char    SaveAsFileNameFormat[QD_NAME_LEN];
    char    Reserved2[QD_NAME_LEN];
    char    TargetAppFullPath[QD_PATH_LEN];
    char    OCRAppFullPath0[QD_PATH_LEN];
    char    OCRAppFullPath2[QD_PATH_LEN];
    char    OCRAppFullPath1[QD_PATH_LEN];
    int32_t TargetAppID;
    int32_t FileType;
    int32_t SaveAsFileType;
    int32_t PopFolder;
    int32_t OCRAppID;
    int32_t OCRLangID2;
    int32_t OCRLangID0;
    int32_t SaveAs;
    char    Reserved3[36];
    int32_t ScanResolution;
    int32_t ColorType;
    int32_t PaperSizeID;
    int32_t Brightness;
    int32_t Contrast;
    int32_t UImode;
    int32_t DupScan;
    int32_t EdgeType;
    int32_t ScaleFlg;
    char    Reserved4[288];
    char    FaxImageFolder[QD_PATH_LEN];
    char    LaunchPath[QD_PATH_LEN];
    char    LaunchCmdLine[QD_PATH_LEN];
} QDBtnItem;

/* Card-copy options of a button; only the first ten integers carry meaning. */
typedef struct CLTParts {
    int32_t FullDateName;
    int32_t FolderMode;
    int32_t DateNamedFolder;
    int32_t OpenFolder;
    int32_t OverWrite;
    int32_t AllFiles;
    int32_t BMP;
    int32_t JPG;
    int32_t PDF;
    int32_t TIF;
    char    Reserved[524];
} CLTParts;

#ifdef __cplusplus
#define KSQDDCTL_LAYOUT(c) static_assert(c, #c)
#else
#define KSQDDCTL_LAYOUT(c) _Static_assert(c, #c)
#endif
KSQDDCTL_LAYOUT(sizeof(QDBtnItem) == 7428);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, CorrespondBtnID) == 12);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, PrtDriverName) == 536);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, CLTDestFolder) == 1056);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, FinalFolderPath) == 1576);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, SaveAsFolderPath) == 2096);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, FileNameFormat) == 2616);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, SaveAsFileNameFormat) == 2876);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, TargetAppFullPath) == 3396);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, OCRAppFullPath0) == 3916);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, OCRAppFullPath2) == 4436);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, OCRAppFullPath1) == 4956);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, TargetAppID) == 5476);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, FileType) == 5480);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, SaveAsFileType) == 5484);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, PopFolder) == 5488);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, OCRAppID) == 5492);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, OCRLangID2) == 5496);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, OCRLangID0) == 5500);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, SaveAs) == 5504);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, ScanResolution) == 5544);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, ColorType) == 5548);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, PaperSizeID) == 5552);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, Brightness) == 5556);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, Contrast) == 5560);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, UImode) == 5564);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, DupScan) == 5568);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, EdgeType) == 5572);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, ScaleFlg) == 5576);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, FaxImageFolder) == 5868);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, LaunchPath) == 6388);
KSQDDCTL_LAYOUT(offsetof(QDBtnItem, LaunchCmdLine) == 6908);
KSQDDCTL_LAYOUT(sizeof(CLTParts) == 564);
KSQDDCTL_LAYOUT(offsetof(CLTParts, TIF) == 36);
#undef KSQDDCTL_LAYOUT

#ifndef _WIN32
#define __cdecl
#endif

typedef int (__cdecl *PFN_InitQDParameter)(void);                 /* ready the module; non-zero when ready */
typedef int (__cdecl *PFN_ReleaseQDParameter)(bool);              /* release; true when the host passed non-zero */
typedef int (__cdecl *PFN_SetFunction)(int buttonId);             /* select the button the Get* calls describe */
typedef int (__cdecl *PFN_ClearPrtDrvName)(void);                 /* empty the installed-printer list */
typedef int (__cdecl *PFN_SetEnableWIA)(int enable);              /* (not called by ksqdFCtl) */
typedef int (__cdecl *PFN_GetEnableWIA)(void);                    /* non-zero: scan through WIA */
typedef int (__cdecl *PFN_SetPrnDrvName)(const char *name);       /* add one installed printer */
typedef int (__cdecl *PFN_SetFixPrnDrvName)(void);                /* the printer list is complete */
typedef int (__cdecl *PFN_GetPrnDrvName)(int index, char *name, int capacity); /* (not called) */
typedef int (__cdecl *PFN_SetScnDevName)(const char *name);       /* (not called by ksqdFCtl) */
typedef int (__cdecl *PFN_GetScnDevName)(char *name, int capacity); /* scan-device name */
typedef int (__cdecl *PFN_SetStoDevName)(const char *name);       /* (not called by ksqdFCtl) */
typedef int (__cdecl *PFN_GetStoDevName)(char *name, int capacity); /* storage device of the card drive */
typedef int (__cdecl *PFN_ClearOcrLangSSPossible)(void);          /* empty the possible-OCR-language list */
typedef int (__cdecl *PFN_SetOcrLangSSPossible)(int langId);      /* add one OCR language */
typedef int (__cdecl *PFN_SetFixOcrLangSSPossible)(void);         /* the language list is complete */
typedef int (__cdecl *PFN_CheckOcrLangSSPossible)(int langId);    /* (not called by ksqdFCtl) */
/* Replaces a button's settings; the record travels by value. */
typedef int (__cdecl *PFN_SetQDBtnItem_Str)(QDBtnItem item, int buttonId);
typedef int (__cdecl *PFN_GetQDBtnItem)(QDBtnItem *item);         /* settings of the selected button */
typedef int (__cdecl *PFN_GetQDBtnItemCLT_Parts)(CLTParts *parts); /* its card-copy options */
/* Path of card viewer *appId, or "". */
typedef int (__cdecl *PFN_GetCLTApplication)(int *appId, char *path, int capacity);
/* Identifier and path of the fax viewer. */
typedef int (__cdecl *PFN_GetPCFaxApplication)(int *appId, char *path, int capacity);

/* The one list of the entry points, in lookup order: X(name, need), need being required or
 * optional. The host's binding table, the stand-in's export checks and its .def file are
 * all generated from it. */
#define KSQDDCTL_ENTRIES(X)                                                                       \
    X(InitQDParameter, required) X(ReleaseQDParameter, required) X(SetFunction, required)       \
    X(ClearPrtDrvName, required) X(SetEnableWIA, required) X(GetEnableWIA, required)            \
    X(SetPrnDrvName, required) X(SetFixPrnDrvName, required) X(GetPrnDrvName, required)         \
    X(SetScnDevName, required) X(GetScnDevName, required) X(SetStoDevName, required)            \
    X(GetStoDevName, required) X(ClearOcrLangSSPossible, required)                              \
    X(SetOcrLangSSPossible, required) X(SetFixOcrLangSSPossible, required)                      \
    X(CheckOcrLangSSPossible, required) X(SetQDBtnItem_Str, required) X(GetQDBtnItem, required) \
    X(GetQDBtnItemCLT_Parts, required) X(GetCLTApplication, optional)                           \
    X(GetPCFaxApplication, required)

#ifdef __cplusplus
}
#endif

#endif
