/*
 * Turns a name format, date stamp, counter and extension into destination paths, supplying what
 * the file_names functions do not touch: the clock, the user's date format and the disk.
 * MakeTargetFilePathList picks the naming options from the target record and calls
 * MakeFilePathList, which hands BuildPathList one callback that claims names and one that traces a
 * path and clears an old file away.
 */
#include "files/FileCtrl.h"

#include "support/FixedText.h"
#include "support/Trace.h"

namespace {

// A record copy's text field may fill its whole size; the copy gets its NUL here.
template <std::size_t N>
void terminate(char (&field)[N]) {
    field[N - 1] = '\0';
}

// The same for a copy of one field: its last byte gives way to the NUL.
template <std::size_t N>
void copyTerminated(char (&copy)[N], const char (&field)[N]) {
    text::copyTerminated(copy, N, text::fieldText(field, N - 1));
}

}  // namespace

void FileCtrl::GetDateStamp(char* output, int size) {
    if (!output) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    char date[file_names::kDateTextLen] = {};
    // A failed call gives an empty date and so a name without a stamp, not a failed save.
    if (!GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, sizeof date)) date[0] = '\0';
    file_names::DateStampFromShortDate(output, size, date);
}

void FileCtrl::MakeFileName(char (&output)[kPathLen], const char* format, int withDate, int counter,
                            const char* extension) {
    char stamp[kPathLen] = {};
    if (withDate) GetDateStamp(stamp, sizeof stamp);
    file_names::MakeFileName(output, sizeof output, format, withDate ? stamp : nullptr, counter, extension);
}

ResultCode FileCtrl::MakeFilePathList(char* list, char (&folder)[kPathLen], const char* format, int withDate,
                                      const char* extension, int fileCount, int withCounter, int overwrite) {
    MethodTrace trace("FileCtrl::MakeFilePathList");
    // Comes before the trace and AddBackslash, which both read the folder as terminated text.
    terminate(folder);
    FCTL_DETAIL("DestinationFolder=%s, NameFormat=%s, FileCount=%d", folder, format, fileCount);
    if (fileCount < 1) return rc::Ok;
    AddBackslash(folder);
    char stamp[kPathLen] = {};
    if (withDate) GetDateStamp(stamp, sizeof stamp);
    const file_names::PathListRequest request{folder,    format,         withDate ? stamp : nullptr, extension,
                                              fileCount, withCounter == 1, overwrite == 1};
    // Asking has a side effect: when ReserveName can create the file, the name is claimed at once
    // and reported as free.
    const auto taken = [](const char* path) { return !ReserveName(path); };
    const bool built = file_names::BuildPathList(list, request, taken, [overwrite](const char* path) {
        FCTL_DETAIL("Created Destination File-Path =\"%s\"", path);
        if (overwrite == 1) DeleteFileTraced(path);
    });
    return built ? rc::Ok : rc::FileNamesExhausted;
}

ResultCode FileCtrl::MakeTargetFilePathList(char* list, const TargetInfo& info, int fileCount) {
    // The folder gets its backslash in a copy of its own.
    char folder[kPathLen];
    char format[kNameLen];
    char extension[sizeof info.Extern];
    copyTerminated(folder, info.FinalFolderPath);
    copyTerminated(format, info.FileNameFormat);
    copyTerminated(extension, info.Extern);
    // SaveAs 0 keeps older files: date stamp and counter in the name, no overwrite. The other
    // cases leave the date out and replace existing files, with a counter only when there is more
    // than one file to tell apart.
    if (info.SaveAs == 0) return MakeFilePathList(list, folder, format, 1, extension, fileCount, 1, 0);
    if (fileCount == 1) return MakeFilePathList(list, folder, format, 0, extension, 1, 0, 1);
    return MakeFilePathList(list, folder, format, 0, extension, fileCount, 1, 1);
}
