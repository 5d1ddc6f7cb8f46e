/*
 * Turns an uncompressed BMP into a Bitmap, either copying the rows from a ByteSource or keeping a
 * mapped file's view and pointing into it. Both ways start with readLayout, which checks the
 * headers, palette and pixel range against the file's size and fills a Layout. finishPage then
 * takes over the rows and applies the palette, in place for grey and 1-bit pages, in a new 24-bit
 * block for colour. The caller's bitmap is assigned last, so a failure leaves it as it was.
 */
#include "imaging/BmpLoad.h"

#include <algorithm>
#include <array>

#include "imaging/BmpFormat.h"
#include "imaging/MappedFile.h"
#include "imaging/RowReader.h"
#include "imaging/Savers.h"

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

// The longer headers begin with the same 40 bytes, and readLayout takes its fields from those
// alone. The largest size also sets the length of its header buffer.
bool validInfoHeaderSize(std::uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == kLargestInfoHeader;
}

int readPalette(ByteSource& source, std::uint32_t paletteOffset, std::uint32_t used, Layout& layout) {
    if (layout.bits == 24) return Success;
    const std::uint32_t capacity = 1u << layout.bits;
    const std::uint32_t count = used ? used : capacity;
    // The count is tested first, which keeps 4 * count from wrapping and within the 1024 bytes of
    // entries. A full 8-bit palette after a 40-byte header ends at 54 + 1024 = 1078, so the pixels
    // may not start before that.
    if (count > capacity || paletteOffset + 4 * count > layout.dataOffset) return ErrorFileFormat;
    std::array<std::uint8_t, 1024> entries;
    if (!source.read(paletteOffset, entries.data(), 4 * count)) return ErrorFileRead;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = &entries[4 * i];
        layout.palette[i] = {entry[2], entry[1], entry[0]};
        // One entry with unequal levels is enough, whether or not a pixel uses it, as no pixels
        // are read here.
        if (entry[0] != entry[1] || entry[1] != entry[2]) layout.colourPalette = true;
    }
    return Success;
}

int readLayout(ByteSource& source, Layout& layout) {
    const std::uint64_t fileSize = source.size();
    std::array<std::uint8_t, kFileHeaderSize + kLargestInfoHeader> h{};
    if (fileSize < kFileHeaderSize + kInfoHeaderSize) return ErrorFileFormat;
    // These 18 bytes end with the info header's size, which must be known and checked before the
    // second read can take the whole header.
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
    // INT32_MIN has no positive counterpart, so negating it below would overflow. The fields at 12
    // and 16 are the planes, which must be 1, and the compression, 0 for plain rows.
    if (width <= 0 || height == 0 || height == INT32_MIN || get16(info + 12) != 1 || get32(info + 16) != 0 ||
        (layout.bits != 1 && layout.bits != 8 && layout.bits != 24) ||
        layout.dataOffset < kFileHeaderSize + infoSize)
        return ErrorFileFormat;
    layout.width = width;
    layout.height = height < 0 ? -height : height;
    layout.topDown = height < 0;
    layout.stride = std::uint64_t(bytesPerLineOf(width, layout.bits));
    // Testing the offset first keeps the subtraction from wrapping. 10 by 10 pixels of 24 bits
    // take 32 * 10 = 320 bytes, so with an offset of 54 the file needs at least 374; bytes beyond
    // that are accepted.
    if (layout.dataOffset > fileSize || layout.stride * std::uint64_t(layout.height) > fileSize - layout.dataOffset)
        return ErrorFileFormat;
    layout.xPixelsPerMetre = std::int32_t(get32(info + 24));
    layout.yPixelsPerMetre = std::int32_t(get32(info + 28));
    return readPalette(source, kFileHeaderSize + infoSize, get32(info + 32), layout);
}

// 1-bit rows: each bit value becomes white when its palette entry is light. The plain
// black-and-white palette leaves the rows as they are.
void mapBits(Bitmap& page, const Layout& layout) {
    auto light = [&](int i) {
        const Rgb& c = layout.palette[std::size_t(i)];
        return luminance(c.red, c.green, c.blue) >= kWhiteThreshold;
    };
    // Each mask is what a bit of that value becomes, so eight pixels are mapped at once. With
    // entry 0 light and entry 1 dark, ones is 0 and zeros is 0xFF, and 0xA0 becomes 0x5F; two
    // light entries make the whole page white.
    const std::uint8_t ones = light(1) ? 0xFF : 0, zeros = light(0) ? 0xFF : 0;
    if (ones == 0xFF && zeros == 0) return;
    for (std::int32_t y = 0; y < page.height; ++y) {
        std::uint8_t* row = page.row(y);
        for (std::int32_t i = 0; i < page.bytesPerLine; ++i)
            row[i] = std::uint8_t((row[i] & ones) | (~row[i] & zeros));
    }
}

// 8-bit rows take their palette's levels, unless it is the plain ramp from black to white.
void mapGrey(Bitmap& page, const Layout& layout) {
    std::array<std::uint8_t, 256> levels;
    bool plain = true;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Red stands for all three levels, as finishPage comes here only when no entry has colour.
        // A palette short of 256 entries ends in black ones, so it never counts as plain.
        levels[i] = layout.palette[i].red;
        plain = plain && levels[i] == i;
    }
    if (plain) return;
    for (std::int32_t y = 0; y < page.height; ++y) {
        std::uint8_t* row = page.row(y);
        // Writes in place: for L_LoadBitmap the rows are the mapped view, which therefore has to
        // be writable.
        for (std::int32_t x = 0; x < page.width; ++x) row[x] = levels[row[x]];
    }
}

void expandColour(const std::uint8_t* src, std::int32_t width, const Layout& layout, std::uint8_t* dst) {
    for (std::int32_t x = 0; x < width; ++x) {
        // The leftmost pixel is the top bit: x = 10 is in byte 1, shifted right by 5.
        const int index = layout.bits == 8 ? src[x] : src[x >> 3] >> (7 - (x & 7)) & 1;
        const Rgb& c = layout.palette[std::size_t(index)];
        dst[3 * x] = c.blue;
        dst[3 * x + 1] = c.green;
        dst[3 * x + 2] = c.red;
    }
}

// A palette with colour in it: the page becomes 24 bits in a block of its own.
int expandPage(const Layout& layout, Bitmap& page) {
    Bitmap colour;
    const int result = allocateUncleared(colour, layout.width, layout.height, 24);
    if (result != Success) return result;
    const std::size_t used = std::size_t(layout.width) * 3;
    for (std::int32_t y = 0; y < page.height; ++y) {
        std::uint8_t* row = colour.row(y);
        expandColour(page.row(y), layout.width, layout, row);
        // The block was not cleared, so the padding is zeroed here: 10 pixels use 30 of 32 bytes.
        std::fill(row + used, row + colour.bytesPerLine, std::uint8_t(0));
    }
    colour.xResolution = page.xResolution;
    colour.yResolution = page.yResolution;
    // The old rows are released only now, after the last one has been read.
    page = std::move(colour);
    return Success;
}

// The file's rows, where they are, made into the page the bitmap describes.
int finishPage(const Layout& layout, PixelBuffer rows, Bitmap& bitmap) {
    Bitmap page;
    page.width = layout.width;
    page.height = layout.height;
    page.bitsPerPixel = layout.bits;
    page.bytesPerLine = std::int32_t(layout.stride);
    page.pixels = std::move(rows);
    page.bottomUp = !layout.topDown;
    page.xResolution = dotsPerInch(layout.xPixelsPerMetre);
    page.yResolution = dotsPerInch(layout.yPixelsPerMetre);
    if (layout.colourPalette) {
        const int result = expandPage(layout, page);
        if (result != Success) return result;
    } else if (layout.bits == 8) {
        mapGrey(page, layout);
    } else if (layout.bits == 1) {
        mapBits(page, layout);
    }
    bitmap = std::move(page);
    return Success;
}

}  // namespace

int loadBmp(ByteSource& source, Bitmap& bitmap) noexcept {
    Layout layout;
    int result = readLayout(source, layout);
    if (result != Success) return result;
    Bitmap rows;
    result = allocateUncleared(rows, layout.width, layout.height, layout.bits);
    if (result != Success) return result;
    const std::size_t bytes = std::size_t(layout.stride) * std::size_t(layout.height);
    // allocateUncleared sized the block with the same bytesPerLineOf, so this fills it exactly.
    if (!source.read(layout.dataOffset, rows.pixels.get(), bytes)) return ErrorFileRead;
    return finishPage(layout, std::move(rows.pixels), bitmap);
}

int L_LoadBitmap(const char* path, Bitmap& bitmap) noexcept {
    if (!path || !*path) return ErrorInvalidParameter;
    MappedFile file;
    int result = mapFile(path, file);
    if (result != Success) return result;
    // Owns the view from here; the rows start at the pixel offset within it.
    PixelBuffer view(file.bytes, PixelRelease(unmapFile, file.bytes, file.size));
    MemorySource source({file.bytes, file.size});
    Layout layout;
    result = readLayout(source, layout);
    if (result != Success) return result;
    // The deleter keeps the view's own start and size, so unmapFile gets those although rows
    // points dataOffset bytes further in. release() gives the view up without unmapping it, and
    // rows owns it from then on.
    const PixelRelease release = view.get_deleter();
    PixelBuffer rows(view.release() + layout.dataOffset, release);
    return finishPage(layout, std::move(rows), bitmap);
}

}  // namespace imaging
