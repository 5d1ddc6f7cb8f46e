#include "print/PageDraw.h"

namespace page_draw {

namespace {

// The header with room for the largest colour table a page needs (8-bit grey).
struct PageBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// Rows lie as the bitmap keeps them (bottom-up when mapped from the page's file); grey levels
// and 1-bit pages (1 white) get their table.
void describe(const imaging::Bitmap& bitmap, PageBitmapInfo& info) {
    info.header.biSize = sizeof info.header;
    info.header.biWidth = bitmap.width;
    info.header.biHeight = bitmap.bottomUp ? bitmap.height : -bitmap.height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bitmap.bitsPerPixel);
    info.header.biCompression = BI_RGB;
    const int entries = bitmap.bitsPerPixel == 8 ? 256 : bitmap.bitsPerPixel == 1 ? 2 : 0;
    for (int i = 0; i < entries; ++i) {
        const BYTE level = static_cast<BYTE>(i * 255 / (entries - 1));
        info.colours[i] = RGBQUAD{level, level, level, 0};
    }
    info.header.biClrUsed = static_cast<DWORD>(entries);
}

}  // namespace

bool drawBitmap(HDC dc, const imaging::Bitmap& bitmap, int x, int y, std::int32_t width, std::int32_t height) {
    PageBitmapInfo info{};
    describe(bitmap, info);
    const int lines = StretchDIBits(dc, x, y, width, height, 0, 0, bitmap.width, bitmap.height, bitmap.pixels.get(),
                                    reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    return lines != 0 && lines != static_cast<int>(GDI_ERROR);
}

}  // namespace page_draw
