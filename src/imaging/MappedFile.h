// A file mapped copy-on-write: its bytes can be read and changed in memory while the file
// itself stays as it is. One implementation per platform.
#pragma once

#include <cstddef>
#include <cstdint>

namespace imaging {

struct MappedFile {
    std::uint8_t* bytes = nullptr;  // null for an empty file
    std::size_t size = 0;
};

// Success, ErrorFileOpen when the file cannot be opened, ErrorFileRead when it cannot be
// mapped, ErrorPageTooLarge when it is larger than this process can map.
int mapFile(const char* path, MappedFile& file) noexcept;

// Unmaps what mapFile gave; the shape of PixelRelease's function.
void unmapFile(void* bytes, std::size_t size) noexcept;

}  // namespace imaging
