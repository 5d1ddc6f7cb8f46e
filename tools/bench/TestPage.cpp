/*
 * Paints a reproducible page into a bitmap: white paper, a block of strokes, a shaded and grainy
 * rectangle, then a second block of strokes. One noise sequence runs through all three areas, so
 * an added or removed draw changes everything painted after it. The drawing code never looks at
 * the depth. Painter alone reduces colours, so one seed gives the same picture at 24, 8 and 1
 * bits.
 */
#include "TestPage.h"

#include <cmath>
#include <cstring>

#include "imaging/RowReader.h"

namespace bench {
namespace {

constexpr int kMargin = 200;
constexpr int kPhotoTop = 1300;
constexpr int kPhotoBottom = 2300;
constexpr int kLineHeight = 50;
constexpr int kGlyphHeight = 32;

// xorshift32: the same pages on every run, without the cost of <random>'s engines.
struct Noise {
    std::uint32_t state;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // n must be above zero. The result lies in 0 to n - 1, so below(17) - 8 gives -8 to 8.
    int below(int n) { return int(next() % std::uint32_t(n)); }
};

struct Rgb {
    int r, g, b;
};

// A page painted in colour; each depth reduces it on the way into the bitmap.
class Painter {
public:
    explicit Painter(imaging::Bitmap& bitmap) : bitmap_(bitmap) {}

    // Does no bounds check; callers keep x and y inside the page. 24-bit pixels are stored blue
    // first.
    void put(int x, int y, Rgb c) {
        std::uint8_t* row = bitmap_.row(y);
        switch (bitmap_.bitsPerPixel) {
        case 24:
            row[3 * x] = std::uint8_t(c.b);
            row[3 * x + 1] = std::uint8_t(c.g);
            row[3 * x + 2] = std::uint8_t(c.r);
            break;
        case 8: row[x] = std::uint8_t(imaging::luminance(c.r, c.g, c.b)); break;
        default: putBit(x, y, imaging::luminance(c.r, c.g, c.b)); break;
        }
    }

private:
    // Ordered dithering, as a scanner's black-and-white mode renders a photo.
    void putBit(int x, int y, int grey) {
        static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        const std::uint8_t mask = std::uint8_t(0x80 >> (x & 7));
        std::uint8_t& byte = bitmap_.row(y)[x >> 3];
        // A set bit is white. The cell value 0 to 15 moves the threshold: at 0 a grey of 8 is
        // already white (128 > 127), at 15 it takes 248 (3968 > 3952). Greys up to 7 are therefore
        // black in every cell.
        if (grey * 16 > kBayer[y & 3][x & 3] * 255 + 127) byte |= mask;
        else byte &= std::uint8_t(~mask);
    }

    imaging::Bitmap& bitmap_;
};

void paintWhite(imaging::Bitmap& bitmap) {
    std::memset(bitmap.pixels.get(), 0xFF, std::size_t(bitmap.bytesPerLine) * std::size_t(bitmap.height));
}

void paintPhoto(Painter& painter, Noise& noise, std::uint32_t seed) {
    const double phase = seed * 0.7;
    for (int y = kPhotoTop; y < kPhotoBottom; ++y)
        for (int x = kMargin; x < kPageWidth - kMargin; ++x) {
            const double u = x * 0.0031 + phase, v = y * 0.0047;
            const int grain = noise.below(17) - 8;
            // The same grain goes to all three channels, so it changes brightness, not hue. With
            // the grain the extremes are 30 and 226, so the narrowing to a byte in put never
            // wraps.
            const Rgb c{int(128 + 90 * std::sin(u) * std::cos(v)) + grain, int(120 + 80 * std::cos(u + v)) + grain,
                        int(110 + 70 * std::sin(2 * v - u)) + grain};
            painter.put(x, y, c);
        }
}

// One glyph: a few vertical and horizontal strokes inside its cell.
void paintGlyph(Painter& painter, Noise& noise, int left, int baseline, int width, Rgb ink) {
    const int strokes = 1 + noise.below(3);
    for (int s = 0; s < strokes; ++s) {
        const bool vertical = noise.below(3) != 0;
        const int thickness = 3 + noise.below(2);
        const int x0 = left + noise.below(width - thickness);
        const int y0 = baseline - kGlyphHeight + noise.below(kGlyphHeight / 2);
        // A horizontal stroke runs to the cell's right edge, a vertical one down to the baseline.
        // Since x0 stays below left + width - thickness, neither leaves the cell.
        const int w = vertical ? thickness : width - (x0 - left);
        const int h = vertical ? baseline - y0 : thickness;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) painter.put(x, y, ink);
    }
}

void paintTextBlock(Painter& painter, Noise& noise, int top, int bottom) {
    const Rgb ink{0, 0, 25};  // dark enough to stay solid black on 1-bit pages
    for (int baseline = top + kGlyphHeight; baseline < bottom; baseline += kLineHeight) {
        const int end = kPageWidth - kMargin - noise.below(400);
        // Stopping 40 short of the ragged right end leaves room for the widest glyph, 25 pixels.
        for (int x = kMargin; x < end - 40;) {
            for (int letters = 2 + noise.below(8); letters > 0 && x < end - 40; --letters) {
                const int width = 16 + noise.below(10);
                paintGlyph(painter, noise, x, baseline, width, ink);
                x += width + 4;
            }
            x += 22;  // the gap between words
        }
    }
}

}  // namespace

int makePage(imaging::Bitmap& bitmap, int bitsPerPixel, std::uint32_t seed) {
    const int made = imaging::allocateBitmap(bitmap, kPageWidth, kPageHeight, bitsPerPixel);
    if (made != imaging::Success) return made;
    bitmap.xResolution = bitmap.yResolution = kPageDpi;
    paintWhite(bitmap);
    Painter painter(bitmap);
    Noise noise{(0x9E3779B9u ^ (seed * 2654435761u)) | 1u};  // never 0: xorshift would stay 0
    paintTextBlock(painter, noise, kMargin, kPhotoTop - 60);
    paintPhoto(painter, noise, seed);
    paintTextBlock(painter, noise, kPhotoBottom + 60, kPageHeight - kMargin);
    return imaging::Success;
}

}  // namespace bench
