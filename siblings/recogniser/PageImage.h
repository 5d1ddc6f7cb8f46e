// The pages the engine stand-ins recognise: a BMP information header, its palette and its
// pixel rows (in a global-memory block, or after the file header of a BMP file), turned into
// the 8-bit grey, top-down rows the recogniser reads. Free of Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace recogniser {

struct GreyPage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t xResolution = 0;  // dots per inch; 0 when the header gives none
    std::vector<std::uint8_t> pixels;  // width bytes a row, top row first
};

// From an information header (40 bytes or longer) followed by palette and rows: 1, 4, 8, 24
// or 32 bits a pixel, uncompressed, bottom-up or top-down. Nothing for anything else or for
// rows the block does not hold.
std::optional<GreyPage> pageFromInfoBlock(const std::uint8_t* block, std::size_t size);

// From the bytes of a BMP file: its 14-byte file header, then as above.
std::optional<GreyPage> pageFromBmpFile(std::string_view bytes);

}  // namespace recogniser
