#include "scan/FileCtrl.h"

#include <cstdio>
#include <cstring>

#include "support/Trace.h"

namespace {

constexpr int kLastCounter = 99999;

// A record copy's text field may fill its whole size; the copy gets its NUL here.
template <std::size_t N>
void terminate(char (&field)[N]) {
    field[N - 1] = '\0';
}

}  // namespace

void FileCtrl::GetDateStamp(char* output, int size) {
    if (!output) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    char date[file_names::kDateTextLen] = {};
    if (!GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, sizeof date)) date[0] = '\0';
    file_names::DateStampFromShortDate(output, size, date);
}

void FileCtrl::MakeFileName(char (&output)[kPathLen], const char* format, int withDate, int counter,
                            const char* extension) {
    char stamp[kPathLen] = {};
    if (withDate) GetDateStamp(stamp, sizeof stamp);
    file_names::MakeFileName(output, sizeof output, format, withDate ? stamp : nullptr, counter, extension);
}

// Entry k (0-based) starts at most k * kPathLen bytes in, since every entry is shorter than
// kPathLen; so its whole kPathLen-byte buffer still ends inside fileCount * kPathLen.
ResultCode FileCtrl::MakeFilePathList(char* list, char (&folder)[kPathLen], const char* format, int withDate,
                                      const char* extension, int fileCount, int withCounter, int overwrite) {
    MethodTrace trace("FileCtrl::MakeFilePathList");
    terminate(folder);
    FCTL_DETAIL("DestinationFolder=%s, NameFormat=%s, FileCount=%d", folder, format, fileCount);
    ResultCode result = rc::Ok;
    int counter = 0;
    char* position = list;
    for (int entry = 1; entry <= fileCount && result == rc::Ok;) {
        char name[kPathLen];
        MakeFileName(name, format, withDate, withCounter == 1 ? counter++ : -1, extension);
        AddBackslash(folder);
        char fullPath[kPathLen] = {};
        std::snprintf(fullPath, sizeof fullPath, "%s%s", folder, name);
        std::memcpy(position, fullPath, sizeof fullPath);
        const bool accepted = overwrite == 1 || !PathExists(fullPath);
        if (accepted) {
            FCTL_DETAIL("Created Destination File-Path =\"%s\"", fullPath);
            position += std::strlen(fullPath) + 1;
            if (overwrite == 1) DeleteFileA(fullPath);
            ++entry;
        } else if (withCounter != 1) {
            // Without a counter the same taken name would come back forever.
            result = rc::FileNamesExhausted;
        }
        if (counter > kLastCounter) result = rc::FileNamesExhausted;
        // A taken name left at the end would read as one more entry.
        if (!accepted && result != rc::Ok) std::memset(position, 0, sizeof fullPath);
    }
    return result;
}

ResultCode FileCtrl::MakeTargetFilePathList(char* list, TargetInfo info, int fileCount) {
    terminate(info.FinalFolderPath);
    terminate(info.FileNameFormat);
    terminate(info.Extern);
    char(&folder)[kPathLen] = info.FinalFolderPath;
    if (info.SaveAs == 0)
        return MakeFilePathList(list, folder, info.FileNameFormat, 1, info.Extern, fileCount, 1, 0);
    if (fileCount == 1) return MakeFilePathList(list, folder, info.FileNameFormat, 0, info.Extern, 1, 0, 1);
    return MakeFilePathList(list, folder, info.FileNameFormat, 0, info.Extern, fileCount, 1, 1);
}
