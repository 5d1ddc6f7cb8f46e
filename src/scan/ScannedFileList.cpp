/*
 * Walks a block of NUL-terminated paths entry by entry, takes the file name out of a path, checks
 * that it stays in a folder, and writes folder and name into a fixed-size list. The texts returned
 * are views into the caller's memory and last only as long as that block or list.
 */
#include "scan/ScannedFileList.h"

#include <algorithm>
#include <cstring>

namespace scanned_files {

std::optional<std::string_view> EntryCursor::next() {
    if (at_ >= size_) return std::nullopt;
    const char* start = block_ + at_;
    const std::size_t left = size_ - at_;
    const void* nul = std::memchr(start, '\0', left);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : left;
    if (length == 0) {
        at_ = size_;
        return std::nullopt;
    }
    // For a last entry without its NUL this goes one past size_, which the >= test takes as the
    // end.
    at_ += length + 1;
    return std::string_view(start, length);
}

std::string_view NamePart(std::string_view entry) {
    const std::size_t slash = entry.rfind('\\');
    return slash == std::string_view::npos ? entry : entry.substr(slash + 1);
}

bool StaysInFolder(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("\\/:") == std::string_view::npos;
}

std::optional<std::string_view> PackEntry(char* list, std::size_t listSize, std::size_t& used,
                                          std::string_view folder, std::string_view name,
                                          std::size_t entrySize) {
    if (!list || used >= listSize || entrySize == 0) return std::nullopt;
    // One byte is kept for the NUL: entrySize 260 with 100 bytes left gives 99. used < listSize
    // holds here, so the subtraction cannot wrap.
    const std::size_t room = std::min(entrySize, listSize - used) - 1;
    char* entry = list + used;
    const std::size_t fromFolder = std::min(folder.size(), room);
    // The folder takes its room first, so it is the name that loses its end.
    const std::size_t fromName = std::min(name.size(), room - fromFolder);
    if (fromFolder) std::memcpy(entry, folder.data(), fromFolder);
    if (fromName) std::memcpy(entry + fromFolder, name.data(), fromName);
    entry[fromFolder + fromName] = '\0';
    used += fromFolder + fromName + 1;
    return std::string_view(entry, fromFolder + fromName);
}

}  // namespace scanned_files
