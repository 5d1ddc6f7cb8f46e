// The Windows-free side of the card copy: which files are copied, the packed path lists with
// a fixed room, and where each copy goes.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "model/ActionRecords.h"

namespace card {

// Longest path the ANSI shell copy and the ANSI search take, with its NUL (MAX_PATH).
inline constexpr std::size_t kShellPathLen = 260;

// Why an entry of the card is not copied.
enum class Skip {
    TooLong,       // its path, or a path within it, passes kShellPathLen
    Unsafe,        // a name that would reach outside its folder: "\", "/", a drive, "." or ".."
    NotCreatable,  // a name Windows cannot create: reserved characters or device names, a trailing dot or blank
    Link,          // a folder that is a link: it may lead back into the card or anywhere else
};

// Skip::Unsafe, Skip::NotCreatable, or nothing for a name fit to be joined into a destination.
// isLeadByte, when given, tells the first bytes of the code page's double-byte characters.
using LeadByte = bool (*)(unsigned char);
std::optional<Skip> nameProblem(std::string_view name, LeadByte isLeadByte = nullptr);

// A destination the copy can use as written: drive-absolute (C:\Photos) or on a share
// (\\server\share); never a device path (\\?\C:\Photos, \\.\C:) nor one relative to
// what the host happens to have as its current folder or drive (Photos, C:Photos, \Photos).
bool isUsableDestination(std::string_view folder);

// The folder above a full path: C:\a\b and C:\a\b\ give C:\a, C:\a gives C:\; empty above a
// drive's root or a share's server.
std::string_view parentFolder(std::string_view path);

// 1 when the name's extension (from its last dot, any case) is one of the chosen types:
// .bmp, .jpg/.jpeg, .tif/.tiff, .pdf; 0 for every other name, one without an extension too.
int isCopyFileType(std::string_view fileName, const CLTInfo& info);

// A packed path list written into a room fixed beforehand: an entry that would pass the room
// or the number of entries the room was taken for is refused, never cut.
class PackedListWriter {
public:
    // room counts the closing NUL as well.
    PackedListWriter(char* list, std::size_t room, int maxEntries)
        : list_(list), room_(room), maxEntries_(maxEntries) {}

    bool append(std::string_view path);
    bool full() const { return count_ >= maxEntries_; }
    int count() const { return count_; }
    // The extra NUL after the last entry, which the shell's copy wants.
    void close();

private:
    char* list_;
    std::size_t room_;
    int maxEntries_;
    std::size_t used_ = 0;
    int count_ = 0;
};

// Bytes a list of `entries` paths needs: kPathLen each and the closing NUL; 0 when that
// does not fit a size_t.
std::size_t listRoom(int entries);

// The parts of a source path on the card: everything up to the folder ("K:"), the folder
// with its leading and trailing backslash ("\DCIM\100ABCDE\") and the file name.
struct SourceParts {
    std::string_view drive;
    std::string_view folder;
    std::string_view name;
};
SourceParts splitSourcePath(std::string_view path);

// Destination keeping the card's layout: the folder (one trailing backslash dropped), the
// card folder made to begin and end with a backslash, then the name. False when it does
// not fit into kPathLen bytes with its NUL; the output is then empty.
bool keptLayoutTarget(char (&output)[kPathLen], std::string_view folder, std::string_view cardFolder,
                      std::string_view name);

// folder + the name, a backslash between them unless the folder ends with one. False, and
// an empty output, when it does not fit. output may hold the folder.
bool joinPath(char (&output)[kPathLen], std::string_view folder, std::string_view name);

}  // namespace card
