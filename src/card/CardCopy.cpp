// Copying the card's pictures: the two walks over the card, the target paths and the date
// folders; the checks and the shell copy have files of their own.
#include <windows.h>

#include <cstdint>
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

// Holds the limit used for target paths equal to the one Windows sets.
static_assert(card::kShellPathLen == MAX_PATH);

// Joins the two halves by shifting, as a FILETIME need not be aligned for a direct 64-bit read.
// MakeTimeStampFolderPath splits the value again in the same way.
std::uint64_t ticks(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Only a folder can count as a link; a file with a reparse point is still a file.
card::Entry kindOf(DWORD attributes) {
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return card::Entry::File;
    return attributes & FILE_ATTRIBUTE_REPARSE_POINT ? card::Entry::Link : card::Entry::Folder;
}

// The card as the walk sees it, through the file system's own search.
class CardFolder {
public:
    // Calls visit for each entry of one folder, the "." and ".." entries included. The folder has
    // to end in a backslash, since the pattern is put straight after it.
    template <class Visit>
    void list(const char* folder, Visit visit) {
        char pattern[kPathLen];
        const int length = std::snprintf(pattern, sizeof pattern, "%s*.*", folder);
        // snprintf answers the full length even when it had to cut. A cut pattern would search
        // somewhere else, so such a folder lists nothing.
        if (length <= 0 || length >= static_cast<int>(sizeof pattern)) return;
        WIN32_FIND_DATAA entry;
        win::UniqueFind search(FindFirstFileA(pattern, &entry));
        if (!search) return;
        do
            visit(text::fieldText(entry.cFileName, sizeof entry.cFileName), kindOf(entry.dwFileAttributes),
                  ticks(entry.ftLastWriteTime));
        while (FindNextFileA(search.get(), &entry));
    }
    // In a double-byte code page the second byte of a character can have the value of a backslash,
    // so the bytes of a path cannot be judged one at a time.
    static bool isLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }
    void listed(const char* path) { FCTL_DETAIL("Found copy Source File-Path=%s", path); }
    void skipped(const char* folder, std::string_view name, card::Skip why) {
        // The name is a view that need not end in a NUL, so it is printed by its length, which
        // "%.*s" takes as an int.
        const int length = static_cast<int>(name.size());
        switch (why) {
            case card::Skip::TooLong:
                FCTL_DETAIL("Path too long, not copied: %s%.*s", folder, length, name.data());
                break;
            case card::Skip::Unsafe:
                FCTL_DETAIL("Name reaches outside its folder, not copied: %s%.*s", folder, length, name.data());
                break;
            case card::Skip::NotCreatable:
                FCTL_DETAIL("Name Windows cannot create, not copied: %s%.*s", folder, length, name.data());
                break;
            case card::Skip::Link:
                FCTL_DETAIL("Folder is a link, not entered: %s%.*s", folder, length, name.data());
                break;
        }
    }
    void listFull(int count) { FCTL_DETAIL("Copy Source File List is full at %d files.", count); }
};

template <class T>
std::unique_ptr<T[]> zeroed(std::size_t count) {
    // Null means either that memory ran out or that nothing was asked for, so a caller has to know
    // which it asked. The closing parentheses of the new expression set the elements to zero.
    return count ? std::unique_ptr<T[]>(new (std::nothrow) T[count]()) : std::unique_ptr<T[]>();
}

}  // namespace

// Copies in passes: one walk counts the files, a second lists them in a buffer sized by that
// count, then each source gets its target path and both lists go to the copy. The card can change
// between the walks, so the count is taken again after each step and can only shrink.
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
    // No files on the first walk is an error the user hears about; a list that becomes empty later
    // ends as Ok with nothing copied.
    if (count <= 0) {
        FCTL_ERROR(" Media Card file not found.");
        return rc::NoCardFiles;
    }
    FCTL_DETAIL("Copy Source File Count is %d", count);
    auto sources = zeroed<char>(card::listRoom(count));
    // Date folders are named from the walk's own record of each file's last change.
    auto times = zeroed<std::uint64_t>(info.TimeStampMode == 1 ? static_cast<std::size_t>(count) : 0);
    // A null times is a failure only in time stamp mode; in other modes it was never asked for.
    if (!sources || (info.TimeStampMode == 1 && !times)) {
        FCTL_ERROR(" Failed Memory Alloc.");
        return rc::OutOfMemory;
    }
    FCTL_DETAIL("Make Copy Source File List.");
    // Room for what the counting pass found: files that appeared since are left out.
    card::PackedListWriter sourceList(sources.get(), card::listRoom(count), count);
    card::SourceWalk<CardFolder> listing(card, info, &sourceList, times.get());
    listing.walk(searchFolder);
    sourceList.close();
    count = listing.count();
    if (count <= 0) return rc::Ok;

    FCTL_DETAIL("Make Copy Target File List.");
    // Sized by the second walk's count, which may be lower than the first when files have gone
    // since.
    auto targets = zeroed<char>(card::listRoom(count));
    if (!targets) {
        FCTL_ERROR(" Failed Memory Alloc.");
        return rc::OutOfMemory;
    }
    // The count goes in by reference and comes back as the number of pairs kept, so it must be
    // read again before the copy.
    if (ResultCode result = MakeCopyTargetList(targets.get(), sources.get(), times.get(), count, info);
        result != rc::Ok)
        return result;
    if (count <= 0) return rc::Ok;
    return CopyListed(window, sources.get(), targets.get(), count, info.CopyOverWrite != 0);
}

// Builds the target list and thins out the source list so that entry n of one belongs to entry n
// of the other. count is the number of sources on entry and the number of pairs on return. The
// first failing date ends the loop, and the caller then copies nothing.
ResultCode Cardloft::MakeCopyTargetList(char* targets, char* sources, const std::uint64_t* times, int& count,
                                        const CLTInfo& info) {
    const auto destination = terminated(info.DestinationFolder);
    card::PackedListWriter targetList(targets, card::listRoom(count), count);
    ResultCode result = rc::Ok;
    // Pairs whose destination does not fit are dropped: the kept sources move up in place.
    char* kept = sources;
    const char* source = sources;
    for (int n = 0; n < count && result == rc::Ok; ++n) {
        const std::string_view path(source);
        // Taken before the move below, which may write over the bytes of this very path.
        const char* next = source + path.size() + 1;
        const card::SourceParts parts = card::splitSourcePath(path);
        char folder[kPathLen];
        // Set afresh for every file, because the date functions append their folder to it.
        text::copyTerminated(folder, sizeof folder, destination.data());
        char target[kPathLen] = {};
        bool fits = false;
        if (info.TimeStampMode == 1) {
            result = MakeTimeStampFolderPath(folder, times[n], info);
            // Here the file goes straight into its date folder and its folder on the card is
            // dropped; the other branch passes that folder on to keep the card's layout.
            fits = result == rc::Ok && folder[0] != '\0' && card::joinPath(target, folder, parts.name);
        } else {
            if (info.DateNamedFolder == 1) MakeDateFolderPath(folder);
            fits = folder[0] != '\0' && card::keptLayoutTarget(target, folder, parts.folder, parts.name);
        }
        // The shell's ANSI copy takes no longer path.
        fits = fits && std::strlen(target) < card::kShellPathLen;
        if (fits) {
            FCTL_DETAIL("Copy Source File-Path      = %s", source);
            FCTL_DETAIL("Copy Destination File-Path = %s", target);
            targetList.append(target);
            // The old and new places can overlap, so memcpy would not do. With paths of 20, 30 and
            // 25 characters and the first dropped, the second moves from 21 to 0, the third from
            // 52 to 31, and the closing NUL lands at 57.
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

// output holds the destination folder on entry and gets the date folder appended. The caller tests
// it for being empty before using it.
ResultCode Cardloft::MakeTimeStampFolderPath(char (&output)[kPathLen], std::uint64_t written,
                                             const CLTInfo& info) {
    MethodTrace trace("Cardloft::MakeTimeStampFolderPath");
    const FILETIME time{static_cast<DWORD>(written), static_cast<DWORD>(written >> 32)};
    // The date of the last change in UTC, as the file system keeps it; a time before 1601
    // has no calendar date.
    SYSTEMTIME date;
    if (!FileTimeToSystemTime(&time, &date)) return rc::CardFileTimeUnread;
    char digits[file_names::kDateTextLen] = {};
    // The user's own short date format decides the order of day, month and year in the folder
    // name. When it cannot be formatted, the text goes on empty.
    if (!GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, digits, sizeof digits)) digits[0] = '\0';
    file_names::PadDateFields(digits, sizeof digits);
    if (info.TimeStampFolderName == 0) DateOrder().FormatYearMonth(digits, sizeof digits, date.wYear, date.wMonth);
    // Comes last because the fields cannot be told apart once the separators are gone: 1/12 and
    // 11/2 would both read 112.
    file_names::KeepDigits(digits, sizeof digits);
    card::joinPath(output, output, digits);
    return rc::Ok;
}

// Appends a folder named by a date stamp that does not depend on the file. It answers Ok in every
// case, so the caller looks at the path and not at the result.
ResultCode Cardloft::MakeDateFolderPath(char (&output)[kPathLen]) {
    char digits[file_names::kDateTextLen] = {};
    FileCtrl::GetDateStamp(digits, sizeof digits);
    card::joinPath(output, output, digits);
    return rc::Ok;
}
