// Copying the card's pictures: checks, the two walks over the card, the target paths and one
// shell copy of all of them.
#include <windows.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "card/Cardloft.h"
#include "card/CopyLists.h"
#include "card/SourceWalk.h"
#include "files/DateOrder.h"
#include "files/FileCtrl.h"
#include "files/FileNames.h"
#include "support/FixedText.h"
#include "support/Trace.h"
#include "support/UniqueResource.h"

using text::terminated;

namespace {

constexpr FILEOP_FLAGS kCopyFlags = FOF_MULTIDESTFILES | FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR | FOF_NO_CONNECTED_ELEMENTS;
static_assert(kCopyFlags == 0x2241);
constexpr int kReadAccess = 4;

// The card as the walk sees it, through the file system's own search.
class CardFolder {
public:
    template <class Visit>
    void list(const char* folder, Visit visit) {
        char pattern[kPathLen];
        const int length = std::snprintf(pattern, sizeof pattern, "%s*.*", folder);
        if (length <= 0 || length >= static_cast<int>(sizeof pattern)) return;
        WIN32_FIND_DATAA entry;
        win::UniqueFind search(FindFirstFileA(pattern, &entry));
        if (!search) return;
        do
            visit(text::fieldText(entry.cFileName, sizeof entry.cFileName),
                  (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
        while (FindNextFileA(search.get(), &entry));
    }
    void listed(const char* path) { FCTL_DETAIL("Found copy Source File-Path=%s", path); }
    void skipped(const char* folder, std::string_view name) {
        FCTL_DETAIL("Path too long, not copied: %s%.*s", folder, static_cast<int>(name.size()), name.data());
    }
    void listFull(int count) { FCTL_DETAIL("Copy Source File List is full at %d files.", count); }
};

using PathList = std::unique_ptr<char[]>;

// Zero-filled; empty when there is no memory for it.
PathList zeroedList(int count) {
    const std::size_t room = card::listRoom(count);
    return room ? PathList(new (std::nothrow) char[room]()) : PathList();
}

bool volumeAnswers(const char* drive) {
    return GetVolumeInformationA(drive, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) != FALSE;
}

}  // namespace

ResultCode Cardloft::CheckCopyEnds(const char* drive, const char* destination) {
    if (!volumeAnswers(drive)) return rc::NoCardInSlot;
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

ResultCode Cardloft::CopyCLTtoFolder(HWND window, const CLTInfo& info) {
    MethodTrace trace("Cardloft::CopyCLTtoFolder");
    const auto drive = terminated(info.DrivePath);
    if (ResultCode result = CheckCopyEnds(drive.data(), terminated(info.DestinationFolder).data()); result != rc::Ok)
        return result;

    char searchFolder[kPathLen];
    text::copyTerminated(searchFolder, sizeof searchFolder, drive.data());
    FileCtrl::AddBackslash(searchFolder);
    CardFolder card;
    card::SourceWalk<CardFolder> counting(card, info, nullptr);
    counting.walk(searchFolder);
    int count = counting.count();
    if (count <= 0) {
        FCTL_ERROR(" Media Card file not found.");
        return rc::NoCardFiles;
    }
    FCTL_DETAIL("Copy Source File Count is %d", count);
    PathList sources = zeroedList(count);
    if (!sources) {
        FCTL_ERROR(" Failed Memory Alloc.");
        return rc::OutOfMemory;
    }
    FCTL_DETAIL("Make Copy Source File List.");
    // Room for what the counting pass found: files that appeared since are left out.
    card::PackedListWriter sourceList(sources.get(), card::listRoom(count), count);
    card::SourceWalk<CardFolder> listing(card, info, &sourceList);
    listing.walk(searchFolder);
    sourceList.close();
    count = listing.count();
    if (count <= 0) return rc::Ok;

    FCTL_DETAIL("Make Copy Target File List.");
    PathList targets = zeroedList(count);
    if (!targets) {
        FCTL_ERROR(" Failed Memory Alloc.");
        return rc::OutOfMemory;
    }
    if (ResultCode result = MakeCopyTargetList(targets.get(), sources.get(), count, info); result != rc::Ok)
        return result;
    if (count <= 0) return rc::Ok;

    FCTL_DETAIL("Start CLT File Copy.");
    SHFILEOPSTRUCTA copy{};
    copy.hwnd = window;
    copy.wFunc = FO_COPY;
    copy.pFrom = sources.get();
    copy.pTo = targets.get();
    copy.fFlags = static_cast<FILEOP_FLAGS>(kCopyFlags | (info.CopyOverWrite ? FOF_NOCONFIRMATION : 0));
    const int shell = SHFileOperationA(&copy);
    if (shell != 0) {
        FCTL_ERROR("Copy File  not succeed. SHFileOperation Return = %d.", shell);
        return rc::CardCopyFailed;
    }
    return rc::Ok;
}

ResultCode Cardloft::MakeCopyTargetList(char* targets, char* sources, int& count, const CLTInfo& info) {
    const auto destination = terminated(info.DestinationFolder);
    card::PackedListWriter targetList(targets, card::listRoom(count), count);
    ResultCode result = rc::Ok;
    // Pairs whose destination does not fit are dropped: the kept sources move up in place.
    char* kept = sources;
    const char* source = sources;
    for (int n = 0; n < count && result == rc::Ok; ++n) {
        const std::string_view path(source);
        const char* next = source + path.size() + 1;
        const card::SourceParts parts = card::splitSourcePath(path);
        char folder[kPathLen];
        text::copyTerminated(folder, sizeof folder, destination.data());
        char target[kPathLen] = {};
        bool fits = false;
        if (info.TimeStampMode == 1) {
            result = MakeTimeStampFolderPath(folder, source, info);
            fits = result == rc::Ok && folder[0] != '\0' && card::joinPath(target, folder, parts.name);
        } else {
            if (info.DateNamedFolder == 1) MakeDateFolderPath(folder);
            fits = folder[0] != '\0' && card::keptLayoutTarget(target, folder, parts.folder, parts.name);
        }
        if (fits) {
            FCTL_DETAIL("Copy Source File-Path      = %s", source);
            FCTL_DETAIL("Copy Destination File-Path = %s", target);
            targetList.append(target);
            std::memmove(kept, source, path.size() + 1);
            kept += path.size() + 1;
        } else if (result == rc::Ok) {
            FCTL_DETAIL("Path too long, not copied: %s", source);
        }
        source = next;
    }
    *kept = '\0';
    targetList.close();
    count = targetList.count();
    return result;
}

ResultCode Cardloft::MakeTimeStampFolderPath(char (&output)[kPathLen], const char* source, const CLTInfo& info) {
    MethodTrace trace("Cardloft::MakeTimeStampFolderPath");
    FILETIME created, accessed, written;
    {
        win::UniqueHandle file(CreateFileA(source, 0, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file || !GetFileTime(file.get(), &created, &accessed, &written)) return rc::CardFileTimeUnread;
    }
    // The date of the last change in UTC, as the file system keeps it.
    SYSTEMTIME date;
    if (!FileTimeToSystemTime(&written, &date)) return rc::CardFileTimeUnread;
    char digits[file_names::kDateTextLen] = {};
    if (!GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, digits, sizeof digits)) digits[0] = '\0';
    file_names::PadDateFields(digits, sizeof digits);
    if (info.TimeStampFolderName == 0) DateOrder().FormatYearMonth(digits, sizeof digits, date.wYear, date.wMonth);
    file_names::KeepDigits(digits, sizeof digits);
    card::joinPath(output, output, digits);
    return rc::Ok;
}

ResultCode Cardloft::MakeDateFolderPath(char (&output)[kPathLen]) {
    char digits[file_names::kDateTextLen] = {};
    FileCtrl::GetDateStamp(digits, sizeof digits);
    card::joinPath(output, output, digits);
    return rc::Ok;
}
