// Draws a loaded page on a device context.
#pragma once

#include <windows.h>

#include <cstdint>

#include "imaging/Imaging.h"

namespace page_draw {

// The whole bitmap stretched to width x height device pixels with its top-left corner at
// (x, y). False when GDI drew nothing.
bool drawBitmap(HDC dc, const imaging::Bitmap& bitmap, int x, int y, std::int32_t width, std::int32_t height);

}  // namespace page_draw
