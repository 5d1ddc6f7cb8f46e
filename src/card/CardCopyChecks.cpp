// What the card copy checks before anything is listed: the card is there and readable, and
// the destination is a folder the copy can use, off the card, that takes files.
#include <windows.h>
#include <io.h>

#include <cstring>
#include <optional>
#include <string_view>

#include "card/Cardloft.h"
#include "card/CopyLists.h"
#include "files/FileCtrl.h"
#include "support/Trace.h"
#include "support/UniqueResource.h"

namespace {

constexpr int kReadAccess = 4;

struct FolderId {
    DWORD volume, high, low;
    bool operator==(const FolderId&) const = default;
};

std::optional<FolderId> folderId(const char* path) {
    win::UniqueHandle folder(CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (!folder || !GetFileInformationByHandle(folder.get(), &information)) return std::nullopt;
    return FolderId{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

// The destination, or the nearest of its parents that exists, is the card's root or lies
// under it, by whatever path or drive letter it is named.
bool liesOnCard(const char* drive, const char* destination) {
    const std::optional<FolderId> card = folderId(drive);
    char path[kPathLen];
    const DWORD length = GetFullPathNameA(destination, sizeof path, path, nullptr);
    if (!card || length == 0 || length >= sizeof path) return false;
    // Each step up cuts the path short in place.
    for (std::string_view at(path, length); !at.empty(); at = card::parentFolder(at)) {
        path[at.size()] = '\0';
        if (folderId(path) == card) return true;
    }
    return false;
}

bool volumeAnswers(const char* drive) {
    return GetVolumeInformationA(drive, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) != FALSE;
}

}  // namespace

ResultCode Cardloft::CheckCopyEnds(const char* drive, const char* destination) {
    if (!volumeAnswers(drive)) return rc::NoCardInSlot;
    // Taken as written or not at all: the shell would read such a path some other way.
    if (!card::isUsableDestination(destination)) {
        FCTL_ERROR("Copy Target Folder cannot be used as written: \"%s\".", destination);
        return rc::CopyFolderRefused;
    }
    // Each press would copy the earlier copies again.
    if (liesOnCard(drive, destination)) {
        FCTL_ERROR("Copy Target Folder is on the Media Card: \"%s\".", destination);
        return rc::CopyFolderRefused;
    }
    if (!FileCtrl::PathExists(destination)) {
        FCTL_DETAIL("Copy Target Folder is not exist. Make Folder.");
        if (FileCtrl::MakeFolder(destination) != rc::Ok) {
            FCTL_ERROR("Make Folder Failed.");
            return rc::CopyFolderNotMade;
        }
    }
    if (!FileCtrl::CheckFolderAccess(destination)) {
        FCTL_ERROR("Can not access Target Folder.");
        return rc::CopyFolderNotWritable;
    }
    if (_access(drive, kReadAccess) != 0) {
        FCTL_ERROR("Media Card access unable.");
        return rc::CardNotReadable;
    }
    return rc::Ok;
}
