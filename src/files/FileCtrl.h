// The file and folder toolbox every action object owns: destination names from a name
// format, a date stamp and a counter; folder checks, creation and opening; in-place path
// edits. Path buffers are kPathLen bytes unless a size is given.
#pragma once

#include <windows.h>

#include <cstddef>

#include "files/FileNames.h"
#include "model/ActionRecords.h"
#include "model/PackedPaths.h"
#include "model/ResultCode.h"

class FileCtrl {
public:
    virtual ~FileCtrl() = default;

    // Shows the folder through the shell's "open" verb; a null path opens nothing.
    static ResultCode ExecuteOpenFolder(HWND window, const char* folderPath);
    // Removes one trailing backslash from path first. A path with no backslash after its
    // first character ("C:") is taken as existing.
    static ResultCode CheckFolderExists(char* path);
    // Fills list, a zero-filled buffer of fileCount * kPathLen bytes, with fileCount packed
    // NUL-terminated paths; folder gets a trailing backslash. Nothing is built for a count
    // below 1. Without overwrite each name is reserved as an empty file, so that another
    // process building its list at the same time moves past it; with overwrite each
    // existing file of a listed name is deleted.
    static ResultCode MakeFilePathList(char* list, char (&folder)[kPathLen], const char* format, int withDate,
                                const char* extension, int fileCount, int withCounter, int overwrite);
    static ResultCode MakeTargetFilePathList(char* list, const TargetInfo& info, int fileCount);
    // counter -1 leaves the counter out.
    static void MakeFileName(char (&output)[kPathLen], const char* format, int withDate, int counter,
                      const char* extension);
    // Today's short date, digits only; empty when it does not fit into size bytes.
    static void GetDateStamp(char* output, int size);
    // True when a file or folder of that name exists.
    static bool PathExists(const char* path);
    // Creates the file, empty, unless it exists: true when the name is now this caller's.
    // When the folder cannot take it, true unless something of that name exists.
    static bool ReserveName(const char* path);
    // Deletes the empty files among the first count packed paths of list: reserved names
    // whose page was never written.
    static void RemoveUnwritten(const char* list, int count);
    // Deletes each of the first count packed pages of list that delivered(i) says reached its
    // target; every other page that exists stays, named in the trace.
    template <class Delivered>
    static void SettlePages(const char* list, int count, Delivered delivered) {
        const char* path = list;
        for (int i = 0; i < count; ++i, path = NextPackedPath(path)) {
            if (!*path) continue;
            if (delivered(i))
                DeleteFileTraced(path);
            else
                KeepPage(path);
        }
    }
    static void SettlePages(const char* list, int count, bool delivered) {
        SettlePages(list, count, [delivered](int) { return delivered; });
    }
    // Names a page that stays in the trace, when it exists.
    static void KeepPage(const char* path);
    // Creates the folder and any missing parents; an existing path (even a file) is fine.
    // When one cannot be created, those this call created are removed again.
    static ResultCode MakeFolder(const char* path);
    // Deletes a file; a failure other than a file already gone is traced. True when the
    // file is gone.
    static bool DeleteFileTraced(const char* path);
    // Host program's folder, without a trailing backslash.
    static void GetModuleFolder(char (&output)[kPathLen]);
    // 1 when a probe file can be created, written, read back and deleted in the folder.
    static int CheckFolderAccess(const char* folder);

    // nullptr when the path is empty or full.
    static char* AddBackslash(char* path, std::size_t size = kPathLen) {
        return file_names::AddBackslash(path, size);
    }
    static char* RemoveBackslash(char* path) { return file_names::RemoveBackslash(path); }
    static int CountBackslashes(const char* path) { return file_names::CountBackslashes(path); }
    static void GetParentFolder(char (&output)[kPathLen], const char* path) {
        file_names::GetParentFolder(output, kPathLen, path);
    }
};
