/*
 * Loads an uncompressed 1, 8 or 24-bit BMP into a Bitmap. The headers and palette are first
 * checked against the file's size and gathered in a Layout; only then is a page allocated and
 * filled row by row, each row being mapped through the palette. A palette with any real colour
 * turns the page into 24-bit, while a grey one keeps the file's depth. Input comes through
 * ByteSource, so the same path serves a file on disk and any other source.
 */
#include "scan/imaging/BmpLoad.h"

#include <array>
#include <cstdio>
#include <new>

#include "scan/imaging/BmpFormat.h"
#include "scan/imaging/RowReader.h"
#include "scan/imaging/Savers.h"

namespace imaging {
namespace {

using namespace bmp;

constexpr std::uint32_t kLargestInfoHeader = 124;

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
};

// Where the rows are and how their pixels become the bitmap's.
struct Layout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool topDown = false;
    int bits = 0;
    std::uint64_t stride = 0;
    std::uint64_t dataOffset = 0;
    std::int32_t xPixelsPerMetre = 0;
    std::int32_t yPixelsPerMetre = 0;
    bool colourPalette = false;
    std::array<Rgb, 256> palette{};  // entries past the file's are black
};

class FileSource : public ByteSource {
public:
    // Measures the file once. size_ stays negative when the seek or ftell fails, so known() must
    // be asked before size(), which would turn -1 into a huge length.
    explicit FileSource(std::FILE* file) : file_(file) {
        if (std::fseek(file, 0, SEEK_END) == 0) size_ = std::ftell(file);
    }
    bool known() const { return size_ >= 0; }
    std::uint64_t size() const override { return std::uint64_t(size_); }
    // Seeks before reading, so the headers can be read twice and rows at any offset. A short read
    // is a failure.
    bool read(std::uint64_t offset, void* buffer, std::size_t size) override {
        return std::fseek(file_, long(offset), SEEK_SET) == 0 && std::fread(buffer, 1, size, file_) == size;
    }

private:
    std::FILE* file_;
    long size_ = -1;
};

bool validInfoHeaderSize(std::uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == kLargestInfoHeader;
}

int readPalette(ByteSource& source, std::uint32_t paletteOffset, std::uint32_t used, Layout& layout) {
    if (layout.bits == 24) return Success;
    const std::uint32_t capacity = 1u << layout.bits;
    const std::uint32_t count = used ? used : capacity;
    // The count is tested first, which keeps 4 * count within the 1024 bytes of entries; then the
    // table must end before the pixels start. A used count of 0 means a full table, 256 entries at
    // 8 bits.
    if (count > capacity || paletteOffset + 4 * count > layout.dataOffset) return ErrorFileFormat;
    std::array<std::uint8_t, 1024> entries;
    if (!source.read(paletteOffset, entries.data(), 4 * count)) return ErrorFileRead;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = &entries[4 * i];
        // The file stores blue, green, red and a fourth byte that is ignored.
        layout.palette[i] = {entry[2], entry[1], entry[0]};
        if (entry[0] != entry[1] || entry[1] != entry[2]) layout.colourPalette = true;
    }
    return Success;
}

int readLayout(ByteSource& source, Layout& layout) {
    const std::uint64_t fileSize = source.size();
    std::array<std::uint8_t, kFileHeaderSize + kLargestInfoHeader> h{};
    if (fileSize < kFileHeaderSize + kInfoHeaderSize) return ErrorFileFormat;
    // The info header's own size comes first, because it decides how many more bytes to read; h
    // has room for the largest size accepted.
    if (!source.read(0, h.data(), kFileHeaderSize + 4)) return ErrorFileRead;
    const std::uint32_t infoSize = get32(&h[kFileHeaderSize]);
    if (h[0] != 'B' || h[1] != 'M' || !validInfoHeaderSize(infoSize) || kFileHeaderSize + infoSize > fileSize)
        return ErrorFileFormat;
    if (!source.read(0, h.data(), kFileHeaderSize + infoSize)) return ErrorFileRead;
    const std::uint8_t* info = &h[kFileHeaderSize];
    const auto width = std::int32_t(get32(info + 4));
    const auto height = std::int32_t(get32(info + 8));
    layout.bits = int(get16(info + 14));
    layout.dataOffset = get32(&h[10]);
    // INT32_MIN is refused because negating it below would overflow.
    if (width <= 0 || height == 0 || height == INT32_MIN || get16(info + 12) != 1 || get32(info + 16) != 0 ||
        (layout.bits != 1 && layout.bits != 8 && layout.bits != 24) ||
        layout.dataOffset < kFileHeaderSize + infoSize)
        return ErrorFileFormat;
    layout.width = width;
    layout.height = height < 0 ? -height : height;
    layout.topDown = height < 0;
    layout.stride = std::uint64_t(bytesPerLineOf(width, layout.bits));
    // The offset is compared first so that the subtraction cannot wrap. Checking that all rows lie
    // within the file also stops a false height before memory is asked for.
    if (layout.dataOffset > fileSize || layout.stride * std::uint64_t(layout.height) > fileSize - layout.dataOffset)
        return ErrorFileFormat;
    layout.xPixelsPerMetre = std::int32_t(get32(info + 24));
    layout.yPixelsPerMetre = std::int32_t(get32(info + 28));
    return readPalette(source, kFileHeaderSize + infoSize, get32(info + 32), layout);
}

// 1-bit rows: each bit value becomes white when its palette entry is light.
void mapBits(std::uint8_t* row, std::size_t bytes, const Layout& layout) {
    auto light = [&](int i) {
        const Rgb& c = layout.palette[std::size_t(i)];
        return luminance(c.red, c.green, c.blue) >= kWhiteThreshold;
    };
    // Whole bytes are mapped at once. With entry 0 light and entry 1 dark, ones is 0 and zeros is
    // 0xFF, so 0xA0 becomes 0x5F; with both light each byte becomes 0xFF.
    const std::uint8_t ones = light(1) ? 0xFF : 0, zeros = light(0) ? 0xFF : 0;
    if (ones == 0xFF && zeros == 0) return;
    for (std::size_t i = 0; i < bytes; ++i) row[i] = std::uint8_t((row[i] & ones) | (~row[i] & zeros));
}

void mapGrey(std::uint8_t* row, std::int32_t width, const Layout& layout) {
    // Used only when no palette entry has colour, so red equals green and blue and can stand for
    // the grey.
    for (std::int32_t x = 0; x < width; ++x) row[x] = layout.palette[row[x]].red;
}

void expandColour(const std::uint8_t* src, std::int32_t width, const Layout& layout, std::uint8_t* dst) {
    for (std::int32_t x = 0; x < width; ++x) {
        // The leftmost pixel is the highest bit: x = 10 takes byte 1 shifted right by 5.
        const int index = layout.bits == 8 ? src[x] : src[x >> 3] >> (7 - (x & 7)) & 1;
        const Rgb& c = layout.palette[std::size_t(index)];
        dst[3 * x] = c.blue;
        dst[3 * x + 1] = c.green;
        dst[3 * x + 2] = c.red;
    }
}

int readRows(ByteSource& source, const Layout& layout, Bitmap& page) {
    std::unique_ptr<std::uint8_t[]> fileRow;
    if (layout.colourPalette) {
        fileRow.reset(new (std::nothrow) std::uint8_t[layout.stride]);
        if (!fileRow) return ErrorNoMemory;
    }
    for (std::int32_t i = 0; i < layout.height; ++i) {
        // A file that is not topDown starts with the bottom row: at height 100, i = 0 fills row
        // 99.
        std::uint8_t* row = page.row(layout.topDown ? i : layout.height - 1 - i);
        // Colour palette rows grow to three bytes a pixel and need a buffer of their own. The
        // others are read straight into the page, whose rows must therefore hold stride bytes, and
        // are mapped in place; 24-bit rows stay as read.
        std::uint8_t* target = layout.colourPalette ? fileRow.get() : row;
        if (!source.read(layout.dataOffset + std::uint64_t(i) * layout.stride, target, layout.stride))
            return ErrorFileRead;
        if (layout.colourPalette)
            expandColour(target, layout.width, layout, row);
        else if (layout.bits == 8)
            mapGrey(row, layout.width, layout);
        else if (layout.bits == 1)
            mapBits(row, layout.stride, layout);
    }
    return Success;
}

}  // namespace

int loadBmp(ByteSource& source, Bitmap& bitmap) noexcept {
    Layout layout;
    int result = readLayout(source, layout);
    if (result != Success) return result;
    // The page is built apart from the caller's bitmap, which stays untouched on failure.
    Bitmap page;
    result = allocateBitmap(page, layout.width, layout.height, layout.colourPalette ? 24 : layout.bits);
    if (result == Success) result = readRows(source, layout, page);
    if (result != Success) return result;
    page.xResolution = dotsPerInch(layout.xPixelsPerMetre);
    page.yResolution = dotsPerInch(layout.yPixelsPerMetre);
    bitmap = std::move(page);
    return Success;
}

int L_LoadBitmap(const char* path, Bitmap& bitmap) noexcept {
    if (!path || !*path) return ErrorInvalidParameter;
    UniqueFile file(std::fopen(path, "rb"));
    if (!file) return ErrorFileOpen;
    FileSource source(file.get());
    return source.known() ? loadBmp(source, bitmap) : ErrorFileRead;
}

}  // namespace imaging
