// The typeface the virtual scanner's test document is set in: Liberation Serif (Debian's
// fonts-liberation), built into the scanner and drawn with stb_truetype, antialiased, so every
// page is the same on every machine and in both builds.
#pragma once

#include <cstdint>
#include <string_view>

#include "ScannerBmp.h"

namespace scanner {

// Width in pixels of text set at a size (the em height in pixels), kerning included.
double textAdvance(std::string_view text, double size);

// The depth below the baseline of the face's descenders at a size, in pixels.
double descentAt(double size);

// Draws text from its left end on a baseline, blending colour over the page by the glyphs'
// coverage; clipped to the page (to the rows a band of it holds). Characters the face lacks
// are left out.
void drawTypeText(RgbImage& page, double left, std::int32_t baseline, double size, std::string_view text,
                  Rgb colour);

}  // namespace scanner
