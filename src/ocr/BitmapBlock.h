// What the OCR engine's callbacks read from a scanned BMP: the resolution and size from its
// information header, and the block of information header, palette and pixel rows that the
// engine takes. Free of Windows: the file (any source of bytes) and the block's memory come
// from the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/BmpFormat.h"
#include "imaging/BmpLoad.h"

namespace ocr_bmp {

using imaging::bmp::kFileHeaderSize;
using imaging::bmp::kInfoHeaderSize;
inline constexpr std::size_t kColoursUsedOffset = 32;  // in the information header

struct InfoHeader {
    std::int32_t width;
    std::int32_t height;  // negative: stored top-down
    std::uint16_t bitCount;
    std::int32_t xPixelsPerMetre;
    std::int32_t yPixelsPerMetre;
};
InfoHeader parseInfoHeader(const std::uint8_t (&bytes)[kInfoHeaderSize]);

// Pixels per metre as dots per inch, rounded as the single-precision factor gives it:
// 11811 becomes 300.
std::int32_t dotsPerInch(std::int32_t pixelsPerMetre);

struct BlockLayout {
    std::uint32_t rowSize;       // padded to a multiple of 4 bytes
    std::uint32_t paletteBytes;
    std::uint32_t blockSize;     // information header, palette and rows
    std::uint32_t coloursUsed;   // 0: the header's value stays
};
// Only bottom-up images of 1, 4, 8 or 24 bits whose block fits in 32 bits have one.
std::optional<BlockLayout> blockLayoutOf(const InfoHeader& header);

struct Geometry {
    std::int32_t xResolution;  // dots per inch
    std::int32_t yResolution;
    std::int32_t width;
    std::int32_t height;
};
// Empty when the information header cannot be read whole.
std::optional<Geometry> readGeometry(imaging::ByteSource& file);

// Memory for the block: zero-filled, owned by the store until the caller takes it.
class BlockStore {
public:
    virtual ~BlockStore() = default;
    // Null when it cannot be had.
    virtual std::uint8_t* allocate(std::uint32_t size) = 0;
};

// Reads the block of the image into memory from the store and sets its colours used:
// OCR_IMAGE_READY, or OCR_IMAGE_FAILED when the headers cannot be read, the image is of
// another kind, the file holds less than the block or the memory cannot be had.
int readImageBlock(imaging::ByteSource& file, BlockStore& store);

}  // namespace ocr_bmp
