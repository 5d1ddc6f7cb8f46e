/*
 * Decodes the headers of a BMP and copies everything after its file header into one block for the
 * OCR engine. readGeometry needs only the information header, while readImageBlock has
 * blockLayoutOf work out the block's size from width, height and depth before it asks the store
 * for memory. Nothing is kept between calls.
 */
#include "ocr/BitmapBlock.h"

#include <OmniPageOcr.h>

#include <cstring>
#include <limits>

namespace ocr_bmp {

namespace {

// Combining single bytes makes the result independent of alignment and of the machine's byte
// order. Each byte is widened first, as a shift by 24 in a signed int could reach the sign bit.
std::uint32_t u32At(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int32_t i32At(const std::uint8_t* p) { return static_cast<std::int32_t>(u32At(p)); }

struct DepthRule {
    std::uint16_t bitCount;
    std::uint32_t paletteBytes;
    std::uint32_t coloursUsed;
};
// A depth without a row is refused by blockLayoutOf. Palette entries take 4 bytes, so 8 bits need
// 256 * 4 = 1024.
constexpr DepthRule kDepthRules[] = {{24, 0, 0}, {8, 1024, 256}, {4, 64, 16}, {1, 8, 2}};

// Bytes of a row before padding, with a partly used byte counted whole: 10 pixels at 1 bit give
// (10 + 7) / 8 = 2.
std::uint64_t rowBytes(std::uint16_t bitCount, std::uint64_t width) {
    switch (bitCount) {
        case 24: return width * 3;
        case 8: return width;
        case 4: return (width + 1) / 2;
        default: return (width + 7) / 8;
    }
}

}  // namespace

InfoHeader parseInfoHeader(const std::uint8_t (&bytes)[kInfoHeaderSize]) {
    InfoHeader header;
    header.width = i32At(bytes + 4);
    header.height = i32At(bytes + 8);
    header.bitCount = static_cast<std::uint16_t>(bytes[14] | bytes[15] << 8);
    header.xPixelsPerMetre = i32At(bytes + 24);
    header.yPixelsPerMetre = i32At(bytes + 28);
    return header;
}

std::int32_t dotsPerInch(std::int32_t pixelsPerMetre) {
    constexpr float kInchPerMetre = 0.0254f;
    // The cast truncates, so adding 0.5 rounds a positive value to the nearest: 2835 gives about
    // 72.5 and becomes 72.
    return static_cast<std::int32_t>(static_cast<float>(pixelsPerMetre) * kInchPerMetre + 0.5f);
}

std::optional<BlockLayout> blockLayoutOf(const InfoHeader& header) {
    if (header.width < 0 || header.height < 0) return std::nullopt;
    for (const DepthRule& rule : kDepthRules) {
        if (rule.bitCount != header.bitCount) continue;
        // Rounds up to a multiple of 4: 10 pixels at 24 bits are 30 bytes, and (30 + 3) / 4 * 4 =
        // 32.
        const std::uint64_t rowSize = (rowBytes(rule.bitCount, static_cast<std::uint64_t>(header.width)) + 3) / 4 * 4;
        // Computed in 64 bits so that the limit below sees the true size; even the largest width
        // and height at 3 bytes a pixel stay under 2^64.
        const std::uint64_t blockSize =
            rowSize * static_cast<std::uint64_t>(header.height) + rule.paletteBytes + kInfoHeaderSize;
        if (blockSize > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
        return BlockLayout{static_cast<std::uint32_t>(rowSize), rule.paletteBytes,
                           static_cast<std::uint32_t>(blockSize), rule.coloursUsed};
    }
    return std::nullopt;
}

// Depth and sign are not checked here, so the height of a top-down image comes back negative.
std::optional<Geometry> readGeometry(imaging::ByteSource& file) {
    std::uint8_t bytes[kInfoHeaderSize];
    if (!file.read(kFileHeaderSize, bytes, sizeof bytes)) return std::nullopt;
    const InfoHeader header = parseInfoHeader(bytes);
    return Geometry{dotsPerInch(header.xPixelsPerMetre), dotsPerInch(header.yPixelsPerMetre), header.width,
                    header.height};
}

int readImageBlock(imaging::ByteSource& file, BlockStore& store) {
    std::uint8_t fileHeader[kFileHeaderSize];
    std::uint8_t infoHeader[kInfoHeaderSize];
    if (!file.read(0, fileHeader, sizeof fileHeader) || !file.read(kFileHeaderSize, infoHeader, sizeof infoHeader))
        return OCR_IMAGE_FAILED;
    const std::optional<BlockLayout> layout = blockLayoutOf(parseInfoHeader(infoHeader));
    // A file shorter than the block could not fill it: no memory is spent on it.
    if (!layout || file.size() < kFileHeaderSize + static_cast<std::uint64_t>(layout->blockSize))
        return OCR_IMAGE_FAILED;
    std::uint8_t* block = store.allocate(layout->blockSize);
    // The block begins with the information header, so this read starts at kFileHeaderSize again
    // and does not continue behind infoHeader.
    if (!block || !file.read(kFileHeaderSize, block, layout->blockSize)) return OCR_IMAGE_FAILED;
    if (layout->coloursUsed) {
        const std::uint32_t colours = layout->coloursUsed;
        // 256 colours become the bytes 0, 1, 0, 0. The upper two can be fixed, as no depth rule
        // has more than 256.
        const std::uint8_t little[4] = {static_cast<std::uint8_t>(colours), static_cast<std::uint8_t>(colours >> 8), 0, 0};
        std::memcpy(block + kColoursUsedOffset, little, sizeof little);
    }
    return OCR_IMAGE_READY;
}

}  // namespace ocr_bmp
