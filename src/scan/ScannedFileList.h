// Reading the scanned-file list a scan module hands over, and packing its entries into the
// library's own list. The module's block is read only within its size, whatever it holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace scanned_files {

// Steps through a module's list: NUL-terminated paths laid end to end in `size` bytes. The
// list ends at the block's end or at an empty entry; a last entry without its NUL ends with
// the block.
class EntryCursor {
public:
    EntryCursor(const char* block, std::size_t size) : block_(block), size_(block ? size : 0) {}
    std::optional<std::string_view> next();

private:
    const char* block_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The part after the last backslash, or the whole entry when it has none.
std::string_view NamePart(std::string_view entry);

// Whether a name part, put after the temporary folder, names a file in that folder: not
// empty, not "." or "..", and without a separator or drive colon that would lead elsewhere.
bool StaysInFolder(std::string_view name);

// Packs folder + name as one NUL-terminated entry at `used` in a list of listSize bytes:
// cut to fit both entrySize bytes (NUL included) and the room the list has left. Returns
// the text put there, or nothing when the list is full.
std::optional<std::string_view> PackEntry(char* list, std::size_t listSize, std::size_t& used,
                                          std::string_view folder, std::string_view name,
                                          std::size_t entrySize);

}  // namespace scanned_files
