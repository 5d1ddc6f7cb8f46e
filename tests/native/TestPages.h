// Small pages for the imaging tests, and their pixels as samples a codec reads back.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/Imaging.h"

namespace testpages {

// A page whose pixel values each depend on x and y, so a swapped or shifted row shows.
imaging::Bitmap pattern(int bitsPerPixel, std::int32_t width = 37, std::int32_t height = 23);
// Smooth colour ramps, which JPEG keeps close.
imaging::Bitmap ramps(int bitsPerPixel, std::int32_t width = 64, std::int32_t height = 48);

// One byte per sample, rows top-down: red, green, blue for 24 bits, grey for 8, 0 or 255
// for 1 bit.
std::vector<std::uint8_t> samplesOf(const imaging::Bitmap& page);

// The mean absolute difference of two sample lists of equal length.
double meanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

}  // namespace testpages
