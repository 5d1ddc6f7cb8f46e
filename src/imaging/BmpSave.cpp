/*
 * Writes a page as an uncompressed BMP: headers and palette are built in memory and go out in one
 * piece, then the rows follow one by one with their padding. The image size is worked out before
 * the file is opened, because the header states it and a page too large for its 32-bit fields is
 * refused. The first failed write ends the save.
 */
#include <array>

#include "imaging/BmpFormat.h"
#include "imaging/Savers.h"

namespace imaging {
namespace {

using namespace bmp;

struct Headers {
    std::array<std::uint8_t, kFileHeaderSize + kInfoHeaderSize + 1024> bytes{};
    std::uint32_t length = 0;
};

// File header, info header and palette (black to white) for the page.
Headers headers(const OutputPage& page, std::uint32_t imageSize) {
    const std::uint32_t colours = page.bitsPerPixel == 24 ? 0 : 1u << page.bitsPerPixel;
    Headers result;
    // 54 bytes for 24 bits, 62 for 1 bit and 1078 for 8 bits, which fills the array.
    const std::uint32_t length = result.length = kFileHeaderSize + kInfoHeaderSize + 4 * colours;
    std::uint8_t* h = result.bytes.data();
    h[0] = 'B';
    h[1] = 'M';
    put32(&h[2], length + imageSize);
    put32(&h[10], length);
    std::uint8_t* info = &h[kFileHeaderSize];
    put32(info, kInfoHeaderSize);
    put32(info + 4, std::uint32_t(page.width));
    put32(info + 8, std::uint32_t(page.height));
    put16(info + 12, 1);
    put16(info + 14, std::uint32_t(page.bitsPerPixel));
    put32(info + 20, imageSize);
    put32(info + 24, std::uint32_t(pixelsPerMetre(page.xResolution)));
    put32(info + 28, std::uint32_t(pixelsPerMetre(page.yResolution)));
    put32(info + 32, colours);
    for (std::uint32_t i = 0; i < colours; ++i) {
        // Two colours give 0 and 255, and 256 give i itself; with none the loop never divides.
        const auto level = std::uint8_t(i * 255 / (colours - 1));
        std::uint8_t* entry = info + kInfoHeaderSize + 4 * i;
        entry[0] = entry[1] = entry[2] = level;
    }
    return result;
}

}  // namespace

int saveBmp(const char* path, const OutputPage& page, RowReader& rows) {
    const std::int64_t stride = bytesPerLineOf(page.width, page.bitsPerPixel);
    const std::int64_t imageSize = stride * page.height;
    // The 2048 bytes leave room for the headers, so length + imageSize cannot wrap.
    if (imageSize > 0xFFFFFFFFll - 2048) return ErrorPageTooLarge;
    const Headers header = headers(page, std::uint32_t(imageSize));

    UniqueFile file = openOutput(path, "wb");
    if (!file) return ErrorFileOpen;
    if (std::fwrite(header.bytes.data(), 1, header.length, file.get()) != header.length) return ErrorFileWrite;
    const std::uint8_t padding[4] = {};
    // A 30-byte row in a stride of 32 gets 2 zero bytes; with none to add, fwrite returns 0 and
    // the test below still passes.
    const std::size_t padBytes = std::size_t(stride) - rows.rowBytes();
    // Bottom-up, as nearly every reader expects.
    for (std::int32_t y = page.height - 1; y >= 0; --y) {
        const std::uint8_t* row = rows.row(y);
        if (std::fwrite(row, 1, rows.rowBytes(), file.get()) != rows.rowBytes() ||
            std::fwrite(padding, 1, padBytes, file.get()) != padBytes)
            return ErrorFileWrite;
    }
    // fwrite may only have buffered the last bytes, so a full disk can show as late as the close.
    return closeWritten(file);
}

}  // namespace imaging
