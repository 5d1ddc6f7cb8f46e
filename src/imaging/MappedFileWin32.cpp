#include <windows.h>

#include "imaging/Imaging.h"
#include "imaging/MappedFile.h"
#include "support/UniqueResource.h"

namespace imaging {

int mapFile(const char* path, MappedFile& file) noexcept {
    // Shared as the C runtime's fopen shares, and for deleting too.
    win::UniqueHandle handle(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!handle) return ErrorFileOpen;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle.get(), &size)) return ErrorFileRead;
    if (size.QuadPart == 0) {
        file = MappedFile{};
        return Success;
    }
    if (size.HighPart != 0 || size.LowPart > 0x7FFFFFFF) return ErrorPageTooLarge;
    win::UniqueHandle mapping(CreateFileMappingA(handle.get(), nullptr, PAGE_WRITECOPY, 0, 0, nullptr));
    if (!mapping) return ErrorFileRead;
    // The view keeps the mapping, and through it the file, for as long as it lives.
    void* view = MapViewOfFile(mapping.get(), FILE_MAP_COPY, 0, 0, 0);
    if (!view) return GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? ErrorNoMemory : ErrorFileRead;
    file = MappedFile{static_cast<std::uint8_t*>(view), std::size_t(size.LowPart)};
    return Success;
}

void unmapFile(void* bytes, std::size_t) noexcept {
    if (bytes) UnmapViewOfFile(bytes);
}

}  // namespace imaging
