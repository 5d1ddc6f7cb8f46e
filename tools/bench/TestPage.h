// Synthetic scanned pages for the conversion benchmark: A4 at 300 dpi with lines of
// text-like strokes and a photo-like area, so every codec has real work to do.
#pragma once

#include <cstdint>

#include "imaging/Imaging.h"

namespace bench {

inline constexpr std::int32_t kPageWidth = 2480;   // A4 at 300 dpi
inline constexpr std::int32_t kPageHeight = 3508;
inline constexpr std::int32_t kPageDpi = 300;

// Fills bitmap with page number `seed` at 24, 8 or 1 bits per pixel; the imaging layer's
// result code.
int makePage(imaging::Bitmap& bitmap, int bitsPerPixel, std::uint32_t seed);

}  // namespace bench
