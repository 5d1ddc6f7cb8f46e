/*
 * Measures and draws text with stb_truetype from a font held in the program itself. textAdvance
 * and drawTypeText take the same scale and add the same advances and kerning, so drawn text ends
 * where the measured width says; a change to one has to be made in the other. Drawing rasterises
 * each glyph into a small coverage buffer and blends it into the pixels the page or band holds.
 * The font is parsed once and then only read.
 */
#include "ScannerType.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

extern const unsigned char kScannerFace[];
extern const std::size_t kScannerFace_size;

namespace scanner {

namespace {

const stbtt_fontinfo& face() {
    // The static is set up on the first call, once even when threads race for it. The font info
    // keeps a pointer to the font bytes and does not copy them, which works because they live as
    // long as the program.
    static const stbtt_fontinfo info = [] {
        stbtt_fontinfo loaded{};
        stbtt_InitFont(&loaded, kScannerFace, stbtt_GetFontOffsetForIndex(kScannerFace, 0));
        return loaded;
    }();
    return info;
}

// Text is ASCII here; each byte is its code point.
int codePoint(char c) { return static_cast<unsigned char>(c); }

std::uint8_t blend(std::uint8_t under, std::uint8_t over, int coverage) {
    // Adding 127 rounds to the nearest level. Coverage 0 keeps the old level and 255 gives the new
    // one; black over white at 128 gives (255 * 127 + 127) / 255 = 127.
    return static_cast<std::uint8_t>((under * (255 - coverage) + over * coverage + 127) / 255);
}

}  // namespace

double textAdvance(std::string_view text, double size) {
    const stbtt_fontinfo& info = face();
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(size));
    double width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, codePoint(text[i]), &advance, &bearing);
        width += advance * scale;
        // Kerning belongs to a pair, so the last character adds none.
        if (i + 1 < text.size()) width += scale * stbtt_GetCodepointKernAdvance(&info, codePoint(text[i]), codePoint(text[i + 1]));
    }
    return width;
}

double descentAt(double size) {
    const stbtt_fontinfo& info = face();
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The font gives the descent as a negative number below the baseline; the sign is turned to
    // make it a depth.
    return -descent * stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(size));
}

void drawTypeText(RgbImage& page, double left, std::int32_t baseline, double size, std::string_view text,
                  Rgb colour) {
    const stbtt_fontinfo& info = face();
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(size));
    double pen = left;
    std::vector<unsigned char> coverage;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int c = codePoint(text[i]);
        // The pen is split into a whole pixel and a fraction: 10.75 becomes pixel 10 and a shift
        // of 0.75, which the rasteriser applies, so spacing is not rounded letter by letter. floor
        // keeps the shift from 0 up to 1 left of the page too: -0.25 becomes -1 and 0.75.
        const double whole = std::floor(pen);
        const auto shift = static_cast<float>(pen - whole);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&info, c, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // Rows grow downwards and y0 counts from the baseline, so it is negative for a glyph that
        // rises above it.
        const auto originX = static_cast<std::int32_t>(whole) + x0, originY = baseline + y0;
        // A band of the page draws only the glyphs that reach into it.
        if (w > 0 && h > 0 && originY + h > page.top && originY < page.bottom()) {
            coverage.assign(static_cast<std::size_t>(w) * h, 0);
            stbtt_MakeCodepointBitmapSubpixel(&info, coverage.data(), w, h, w, scale, scale, shift, 0, c);
            // Starts at the first glyph row the band holds: with originY 90 and the band's top at
            // 100, y starts at 10. The column loop cuts at the page's left and right edges in the
            // same way.
            for (int y = std::max(0, page.top - originY); y < h && originY + y < page.bottom(); ++y)
                for (int x = std::max(0, -originX); x < w && originX + x < page.width; ++x) {
                    const int cover = coverage[static_cast<std::size_t>(y) * w + x];
                    if (!cover) continue;
                    Rgb& pixel = page.at(originX + x, originY + y);
                    pixel = {blend(pixel.red, colour.red, cover), blend(pixel.green, colour.green, cover),
                             blend(pixel.blue, colour.blue, cover)};
                }
        }
        // The pen moves on for blanks and for glyphs outside the band as well; otherwise a letter
        // would sit at a different place from one band to the next.
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
        pen += advance * scale;
        if (i + 1 < text.size()) pen += scale * stbtt_GetCodepointKernAdvance(&info, c, codePoint(text[i + 1]));
    }
}

}  // namespace scanner
