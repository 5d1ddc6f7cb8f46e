// The pages of the virtual scanner: a test pattern, or a source image scaled onto the scan
// area, at the requested resolution and depth, with brightness and contrast applied, written
// as BMP files (1-bit and 8-bit grey with their palettes, 24-bit colour).
//
// The pattern, on a white page framed in black: the top quarter holds eight colour bars
// (white, yellow, cyan, green, magenta, red, blue, black), the second quarter a grey ramp
// from black at the left to white at the right, and the lower half one black square per page
// number, in a row at 5/8 of the height (front sides) or 7/8 (back sides of duplex sheets).
#pragma once

#include <cstdint>

#include "scan/imaging/Imaging.h"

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

struct Rgb {
    std::uint8_t red, green, blue;
};

// Bits per pixel of the written page.
int outputBits(std::int32_t pixelType, std::int32_t bitDepth);

// Pixels across a length in thousandths of an inch at a resolution: unsigned 32-bit
// arithmetic, the quotient truncated, as the host computes it.
std::int32_t pixelsFor(std::int32_t thousandths, std::int32_t resolution);

// One colour level after brightness and contrast: contrast scales the distance from mid-grey
// by (1000 + contrast) / 1000, brightness adds brightness * 128 / 1000.
std::uint8_t adjustLevel(int level, std::int32_t brightness, std::int32_t contrast);

Rgb patternPixel(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, int pageNumber,
                 bool backSide);

// The page as a 24-bit bitmap: from source (any depth, scaled nearest-neighbour) when given,
// else the pattern. An imaging result code.
int makePage(const PageRequest& request, const imaging::Bitmap* source, imaging::Bitmap& page);

// Makes the page and writes it to path as BMP, with the resolution in its header.
int writePage(const char* path, const PageRequest& request, const imaging::Bitmap* source);

}  // namespace scanner
