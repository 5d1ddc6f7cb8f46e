// FileCtrl's folder operations: existence, creation, write probe, opening, host folder.
#include "files/FileCtrl.h"


#include <cstring>
#include <string_view>

#include "model/PackedPaths.h"
#include "shell/ShellLaunch.h"
#include "support/FixedText.h"
#include "support/Trace.h"
#include "support/UniqueResource.h"
#include "support/WaitCursor.h"

namespace {

constexpr char kProbeText[] = "DummyData";
constexpr DWORD kProbeRecordLen = 32;

// Opens with TRUNCATE_EXISTING, so the probe file must already be there; GetTempFileNameA has made
// it. The fixed-size record is zero-filled behind the text, and a short write or a failed close
// counts as failure.
bool writeProbe(const char* path) {
    char record[kProbeRecordLen] = {};
    std::memcpy(record, kProbeText, sizeof kProbeText);
    win::UniqueHandle file(
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), record, sizeof record, &written, nullptr) && written == sizeof record &&
           file.close();
}

// Wants the whole record back, not just the text, so a file cut short fails the probe too.
bool readProbe(const char* path) {
    win::UniqueHandle file(
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    char record[kProbeRecordLen] = {};
    DWORD read = 0;
    return file && ReadFile(file.get(), record, sizeof record, &read, nullptr) && read == sizeof record &&
           text::fieldText(record, sizeof record) == kProbeText;
}

bool isFolder(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool FileCtrl::PathExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool FileCtrl::ReserveName(const char* path) {
    // CREATE_NEW tests and creates in one step, so two processes cannot both claim a name, as they
    // could with a separate PathExists look first.
    win::UniqueHandle file(
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return true;
    // Fetched before PathExists, whose own system call may replace the error code.
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return false;
    // A folder that cannot take the file yet fails later, at the save, as before.
    return !PathExists(path);
}

void FileCtrl::RemoveUnwritten(const char* list, int count) {
    // The count is tested before the path is read, so nothing past the last entry is touched; an
    // empty path ends the walk early.
    for (const char* path = list; count-- > 0 && *path; path = NextPackedPath(path)) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // Both halves must be zero: a file of exactly 4 GiB has a low half of 0 but a high half of
        // 1.
        if (data.nFileSizeHigh == 0 && data.nFileSizeLow == 0) DeleteFileTraced(path);
    }
}

void FileCtrl::KeepPage(const char* path) {
    if (*path && PathExists(path)) FCTL_ERROR("Scanned page kept \"%s\".", path);
}

ResultCode FileCtrl::CheckFolderExists(char* path) {
    if (!path) return rc::FolderNotFound;
    RemoveBackslash(path);
    // "C:\" has become "C:" by now and is accepted here without asking the disk.
    if (CountBackslashes(path) == 0) return rc::Ok;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return rc::FolderNotFound;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? rc::Ok : rc::PathIsNotFolder;
}

// Walks up from the full path until something exists, then creates the missing folders on the way
// back down. For "C:\a\b" with only the drive present, missing becomes {6, 4} and the walk stops
// at "C:"; the second loop then creates "C:\a" and after it "C:\a\b". A path that already exists
// leaves count at 0 and returns Ok.
ResultCode FileCtrl::MakeFolder(const char* path) {
    if (!path) return rc::FolderNotCreated;
    char folder[kPathLen];
    text::copyTerminated(folder, sizeof folder, text::fieldText(path, kPathLen - 1));
    // Each parent is a prefix of the path, so the missing folders are kept as prefix
    // lengths, deepest first; every step up is shorter, so there are fewer than kPathLen.
    std::size_t missing[kPathLen];
    int count = 0;
    char probe[kPathLen];
    std::memcpy(probe, folder, sizeof probe);
    while (!PathExists(probe)) {
        const std::size_t length = std::strlen(probe);
        missing[count++] = length;
        GetParentFolder(probe, probe);
        // The unshortened name stays in the list, so an absent drive "Z:" fails at
        // CreateDirectoryA below, while a plain relative name is created in the current directory.
        if (std::strlen(probe) == length) break;  // a root that cannot be shortened
    }
    // Runs from the last entry, the shortest prefix, because CreateDirectoryA makes one level only
    // and needs the parent to exist.
    for (int created = count - 1; created >= 0; --created) {
        text::copyTerminated(probe, sizeof probe, {folder, missing[created]});
        // Another panel may have made it since the look: a folder is what was wanted.
        if (CreateDirectoryA(probe, nullptr) || (GetLastError() == ERROR_ALREADY_EXISTS && isFolder(probe))) continue;
        // No half-made tree is left behind, for a path too long to create for one.
        for (int made = created + 1; made < count; ++made) {
            // Goes from the deepest folder made upwards, since RemoveDirectoryA takes only empty
            // folders.
            text::copyTerminated(probe, sizeof probe, {folder, missing[made]});
            RemoveDirectoryA(probe);
        }
        return rc::FolderNotCreated;
    }
    return rc::Ok;
}

bool FileCtrl::DeleteFileTraced(const char* path) {
    if (DeleteFileA(path)) return true;
    const DWORD error = GetLastError();
    // A missing file is what the caller wanted, so it counts as deleted and is not traced as an
    // error.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
    FCTL_ERROR("Delete File \"%s\" Failed (error %lu).", path, static_cast<unsigned long>(error));
    return false;
}

int FileCtrl::CheckFolderAccess(const char* folder) {
    if (!folder) return 0;
    char probe[MAX_PATH];
    // With 0 as its number the call picks an unused name and creates the empty file itself; a
    // folder that refuses new files is already found out here.
    if (!GetTempFileNameA(folder, "~QD", 0, probe)) return 0;
    // The answer is settled before the deletion, so the probe file is removed whether or not a
    // step failed.
    const int answer = writeProbe(probe) && readProbe(probe) ? 1 : 0;
    DeleteFileTraced(probe);
    return answer;
}

ResultCode FileCtrl::ExecuteOpenFolder(HWND window, const char* folderPath) {
    MethodTrace trace("FileCtrl::ExecuteOpenFolder");
    WaitCursor cursor;
    if (!folderPath) return rc::Ok;
    FCTL_DETAIL("Launch folder path = %s", folderPath);
    if (shell::open(window, folderPath, nullptr, nullptr, SW_RESTORE)) return rc::Ok;
    FCTL_ERROR("Open Folder Failed.");
    return rc::OpenFolderFailed;
}

void FileCtrl::GetModuleFolder(char (&output)[kPathLen]) {
    char path[kPathLen] = {};
    // The buffer starts zeroed and its last byte is held back, so a path that had to be cut still
    // ends in a NUL.
    GetModuleFileNameA(nullptr, path, kPathLen - 1);
    // Drive and directory as _splitpath divides them, less the directory's last backslash.
    const std::string_view file(path);
    // The position found is also the length in front of the backslash: "C:\Apps\host.exe" gives 7
    // and "C:\Apps", and "C:\host.exe" gives "C:". If the module name could not be read, the
    // length is 0 and the output empty.
    std::size_t length = file.find_last_of("\\/");
    if (length == std::string_view::npos) length = file.size() >= 2 && file[1] == ':' ? 2 : 0;
    text::copyTerminated(output, sizeof output, {path, length});
}
