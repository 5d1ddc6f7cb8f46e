// The OCR engine's format list with arbitrary bytes and sizes: the first eight input bytes
// give the buffer's size (kept small) and the size the engine reports, the rest fills the
// buffer. Every pair is matched against a copy of the result formats.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ocr/OutputFormats.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    const std::size_t allocated = u32(data) % 1024;
    const std::size_t reported = u32(data + 4);
    // Exactly `allocated` bytes, so a read past them is caught.
    std::vector<char> buffer(allocated);
    if (allocated) std::memcpy(buffer.data(), data + 8, size - 8 < allocated ? size - 8 : allocated);
    const char* begin = buffer.data();
    const char* end = begin + buffer.size();
    FileTypeRows rows = FileTypeTable;
    ocr_format::forEachPair(begin, buffer.size(), reported, [&](const ocr_format::FormatPair& pair) {
        require(pair.name.empty() || (pair.name.data() >= begin && pair.name.data() + pair.name.size() <= end));
        require(pair.extension.empty() ||
                (pair.extension.data() >= begin && pair.extension.data() + pair.extension.size() <= end));
        if (const FileTypeRow* row = ocr_format::renameRowFor(rows, pair))
            require(std::memchr(row->FormatName, '\0', sizeof row->FormatName) != nullptr);
    });
    return 0;
}
