/*
 * Maps a regular file privately, taking the size from fstat first, and leaves through a single
 * exit so that the descriptor, once open, is closed on every outcome.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

#include "imaging/Imaging.h"
#include "imaging/MappedFile.h"

namespace imaging {

int mapFile(const char* path, MappedFile& file) noexcept {
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return ErrorFileOpen;
    struct stat status {};
    int result = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) ? Success : ErrorFileRead;
    if (result == Success && std::uint64_t(status.st_size) > std::numeric_limits<std::size_t>::max() / 2)
        result = ErrorPageTooLarge;
    file = MappedFile{};
    // mmap refuses a length of zero, so an empty file succeeds with null bytes, which unmapFile
    // then skips.
    if (result == Success && status.st_size > 0) {
        void* view = mmap(nullptr, std::size_t(status.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE, descriptor, 0);
        if (view == MAP_FAILED)
            result = ErrorFileRead;
        else
            file = MappedFile{static_cast<std::uint8_t*>(view), std::size_t(status.st_size)};
    }
    // The mapping outlives its descriptor.
    close(descriptor);
    return result;
}

void unmapFile(void* bytes, std::size_t size) noexcept {
    if (bytes) munmap(bytes, size);
}

}  // namespace imaging
