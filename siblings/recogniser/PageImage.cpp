/*
 * Decodes an uncompressed bitmap into one grey byte per pixel, top row first. pageFromBmpFile()
 * strips the file header and hands the rest to pageFromInfoBlock(), which validates the header
 * fields, works out where palette and rows lie, and checks that the rows fit before it reads any
 * pixel. Palette colours are turned to grey once up front, while 24 and 32 bit pixels are
 * converted one by one.
 */
#include "recogniser/PageImage.h"

#include <limits>

namespace recogniser {

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;
constexpr std::int32_t kMostPixels = 1 << 16;  // a side; beyond any scanner's page
// An inch is 0.0254 m, scaled here by 1,000,000; the resolution formula divides by the same
// factor.
constexpr std::int32_t kMetresPerInch1000 = 25400;

// Assembles little-endian bytes singly, so the pointer needs no alignment.
std::uint32_t u32At(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The weights add up to 1000 and the 500 rounds to nearest: white stays 255, and pure green gives
// (149685 + 500) / 1000 = 150.
std::uint8_t luminance(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    return static_cast<std::uint8_t>((red * 299 + green * 587 + blue * 114 + 500) / 1000);
}

// The grey level of each palette entry (BGRX quads).
std::vector<std::uint8_t> paletteLevels(const std::uint8_t* quads, std::size_t entries) {
    std::vector<std::uint8_t> levels(entries);
    for (std::size_t i = 0; i < entries; ++i) levels[i] = luminance(quads[4 * i], quads[4 * i + 1], quads[4 * i + 2]);
    return levels;
}

}  // namespace

std::optional<GreyPage> pageFromInfoBlock(const std::uint8_t* block, std::size_t size) {
    if (!block || size < kInfoHeader) return std::nullopt;
    const std::uint32_t headerSize = u32At(block);
    const auto width = static_cast<std::int32_t>(u32At(block + 4));
    const auto rawHeight = static_cast<std::int32_t>(u32At(block + 8));
    const unsigned bits = block[14] | block[15] << 8;
    const std::uint32_t compression = u32At(block + 16);
    const auto xPerMetre = static_cast<std::int32_t>(u32At(block + 24));
    const std::uint32_t used = u32At(block + 32);
    if (headerSize < kInfoHeader || headerSize > size || compression != 0) return std::nullopt;
    // This one value has no positive counterpart, so negating it below would overflow.
    if (rawHeight == std::numeric_limits<std::int32_t>::min()) return std::nullopt;
    const bool topDown = rawHeight < 0;
    const std::int32_t height = topDown ? -rawHeight : rawHeight;
    if (width <= 0 || height <= 0 || width > kMostPixels || height > kMostPixels) return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;

    // A used count of 0, or one not below the full size, means a full palette: 16 entries at 4
    // bits. Above 8 bits no palette is read.
    const std::size_t entries = bits <= 8 ? (used && used < (1u << bits) ? used : (std::size_t{1} << bits)) : 0;
    const std::size_t paletteAt = headerSize;
    const std::size_t rowsAt = paletteAt + 4 * entries;
    // Rows are padded to whole 4-byte units: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 * 4 =
    // 12 bytes.
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    // Testing rowsAt first keeps the subtraction from wrapping, and dividing avoids a product of
    // stride and height.
    if (rowsAt > size || (size - rowsAt) / stride < static_cast<std::size_t>(height)) return std::nullopt;
    const std::vector<std::uint8_t> levels = paletteLevels(block + paletteAt, entries);

    GreyPage page;
    page.width = width;
    page.height = height;
    // 11811 pixels per metre come out as 300 dpi.
    page.xResolution = xPerMetre > 0 ? (xPerMetre * kMetresPerInch1000 + 500000) / 1000000 : 0;
    page.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::int32_t y = 0; y < height; ++y) {
        // Bottom-up bitmaps store the last row first, so output row 0 is read from stored row
        // height - 1.
        const std::uint8_t* row = block + rowsAt + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
        std::uint8_t* out = page.pixels.data() + static_cast<std::size_t>(y) * width;
        for (std::int32_t x = 0; x < width; ++x) {
            std::size_t index = 0;
            switch (bits) {
                // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
                case 1: index = row[x / 8] >> (7 - x % 8) & 1; break;
                case 4: index = row[x / 2] >> (x % 2 ? 0 : 4) & 0xF; break;
                case 8: index = row[x]; break;
                default: {
                    const std::uint8_t* p = row + static_cast<std::size_t>(x) * (bits / 8);
                    out[x] = luminance(p[0], p[1], p[2]);
                    // Continues the pixel loop, skipping the palette lookup below.
                    continue;
                }
            }
            // A shortened palette may not cover every index; those pixels become black.
            out[x] = index < levels.size() ? levels[index] : 0;
        }
    }
    return page;
}

std::optional<GreyPage> pageFromBmpFile(std::string_view bytes) {
    // The size test guarantees a complete 40-byte header behind the file header and keeps the
    // subtraction below from wrapping.
    if (bytes.size() < kFileHeader + kInfoHeader || bytes.substr(0, 2) != "BM") return std::nullopt;
    return pageFromInfoBlock(reinterpret_cast<const std::uint8_t*>(bytes.data()) + kFileHeader,
                             bytes.size() - kFileHeader);
}

}  // namespace recogniser
