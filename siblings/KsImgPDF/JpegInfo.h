// What a PDF page needs to know of a JPEG file, read from its frame header without decoding.
#pragma once

#include <cstdint>
#include <span>

namespace pdf {

struct JpegInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int components = 0;
};

// Reads the frame header of a baseline or progressive 8-bit JPEG, the kinds every PDF
// reader decodes; false for anything else, damaged or cut short.
bool readJpegInfo(std::span<const std::uint8_t> data, JpegInfo& info);

}  // namespace pdf
