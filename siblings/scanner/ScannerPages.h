// The pages of the virtual scanner: the test document (ScannerDocument.h), or a source image
// scaled onto the scan area, at the requested resolution and depth, with brightness and
// contrast applied, written as BMP files by the scanner's own writer (ScannerBmp.h).
#pragma once

#include <cstdint>
#include <string>

#include "ScannerBmp.h"

namespace scanner {

struct PageRequest {
    std::int32_t areaWidth = 0;   // thousandths of an inch
    std::int32_t areaLength = 0;
    std::int32_t xResolution = 0;  // dots per inch
    std::int32_t yResolution = 0;
    std::int32_t pixelType = 2;    // 0 black and white, 1 grey, 2 colour
    std::int32_t bitDepth = 0;     // 1, 8 or 24; anything else follows the pixel type
    std::int32_t brightness = 0;   // -1000 to 1000; values beyond count as the limit
    std::int32_t contrast = 0;     // -1000 to 1000
    int pageNumber = 1;            // from 1
    bool backSide = false;
};

// Bits per pixel of the written page.
int outputBits(std::int32_t pixelType, std::int32_t bitDepth);

// Pixels across a length in thousandths of an inch at a resolution: unsigned 32-bit
// arithmetic, the quotient truncated, as the host computes it.
std::int32_t pixelsFor(std::int32_t thousandths, std::int32_t resolution);

// One colour level after brightness and contrast: contrast scales the distance from mid-grey
// by (1000 + contrast) / 1000, brightness adds brightness * 128 / 1000.
std::uint8_t adjustLevel(int level, std::int32_t brightness, std::int32_t contrast);

// The page in colour: from source (scaled nearest-neighbour) when given, else the document.
// Empty when the scan area has no pixels.
RgbImage makePage(const PageRequest& request, const RgbImage* source);

// Writes the page makePage makes to path at the request's depth, with its resolution in the
// header, making it a band of rows at a time: a 1-bit page needs no colour page in memory.
// False when there is nothing to write or the file cannot be written.
bool writePage(const std::string& path, const PageRequest& request, const RgbImage* source);

}  // namespace scanner
