/* ksqddctl.dll: the data-control module that holds every per-button setting of the panel.
 *
 * ksqdFCtl.dll loads it by bare file name at start-up and looks up the 22 entry points
 * below in this order; all are __cdecl, undecorated, and return int. All but
 * GetCLTApplication are required. Text is NUL-terminated ANSI.
 *
 *  1 InitQDParameter(void)                      ready the module; non-zero when ready
 *  2 ReleaseQDParameter(bool)                   release; true when the host passed non-zero
 *  3 SetFunction(int buttonId)                  select the button the Get* calls describe
 *  4 ClearPrtDrvName(void)                      empty the installed-printer list
 *  5 SetEnableWIA(int)                          (not called by ksqdFCtl)
 *  6 GetEnableWIA(void)                         non-zero: scan through WIA
 *  7 SetPrnDrvName(const char*)                 add one installed printer
 *  8 SetFixPrnDrvName(void)                     the printer list is complete
 *  9 GetPrnDrvName(int index, char*, int)       (not called by ksqdFCtl)
 * 10 SetScnDevName(const char*)                 (not called by ksqdFCtl)
 * 11 GetScnDevName(char*, int capacity)         scan-device name
 * 12 SetStoDevName(const char*)                 (not called by ksqdFCtl)
 * 13 GetStoDevName(char*, int capacity)         storage-device name of the card drive
 * 14 ClearOcrLangSSPossible(void)               empty the possible-OCR-language list
 * 15 SetOcrLangSSPossible(int langId)           add one OCR language
 * 16 SetFixOcrLangSSPossible(void)              the language list is complete
 * 17 CheckOcrLangSSPossible(int langId)         (not called by ksqdFCtl)
 * 18 SetQDBtnItem_Str(QDBtnItem, int buttonId)  replace a button's settings (record by value)
 * 19 GetQDBtnItem(QDBtnItem*)                   settings of the selected button
 * 20 GetQDBtnItemCLT_Parts(CLTParts*)           card-copy options of the selected button
 * 21 GetCLTApplication(int* appId, char*, int)  path of card viewer *appId, or "" (optional)
 * 22 GetPCFaxApplication(int* appId, char*, int) identifier and path of the fax viewer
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

typedef int (__cdecl *PFN_InitQDParameter)(void);
typedef int (__cdecl *PFN_ReleaseQDParameter)(bool);
typedef int (__cdecl *PFN_SetFunction)(int buttonId);
typedef int (__cdecl *PFN_ClearPrtDrvName)(void);
typedef int (__cdecl *PFN_SetEnableWIA)(int enable);
typedef int (__cdecl *PFN_GetEnableWIA)(void);
typedef int (__cdecl *PFN_SetPrnDrvName)(const char *name);
typedef int (__cdecl *PFN_SetFixPrnDrvName)(void);
typedef int (__cdecl *PFN_GetPrnDrvName)(int index, char *name, int capacity);
typedef int (__cdecl *PFN_SetScnDevName)(const char *name);
typedef int (__cdecl *PFN_GetScnDevName)(char *name, int capacity);
typedef int (__cdecl *PFN_SetStoDevName)(const char *name);
typedef int (__cdecl *PFN_GetStoDevName)(char *name, int capacity);
typedef int (__cdecl *PFN_ClearOcrLangSSPossible)(void);
typedef int (__cdecl *PFN_SetOcrLangSSPossible)(int langId);
typedef int (__cdecl *PFN_SetFixOcrLangSSPossible)(void);
typedef int (__cdecl *PFN_CheckOcrLangSSPossible)(int langId);
typedef int (__cdecl *PFN_SetQDBtnItem_Str)(QDBtnItem item, int buttonId);
typedef int (__cdecl *PFN_GetQDBtnItem)(QDBtnItem *item);
typedef int (__cdecl *PFN_GetQDBtnItemCLT_Parts)(CLTParts *parts);
typedef int (__cdecl *PFN_GetCLTApplication)(int *appId, char *path, int capacity);
typedef int (__cdecl *PFN_GetPCFaxApplication)(int *appId, char *path, int capacity);

#ifdef __cplusplus
}
#endif

#endif
