// The virtual scanner's own BMP files, written field by field and independent of the host's
// imaging code, so a page the host misreads shows as a failing test rather than as two sides
// agreeing on the same mistake.
//
// Written: BITMAPFILEHEADER and BITMAPINFOHEADER, uncompressed, bottom-up rows padded to four
// bytes; 24-bit colour (blue, green, red), 8-bit grey with a 256-level grey palette, or 1-bit
// with the palette black, white; the resolution in pixels per metre. The rows go out a band
// at a time in one write each: a scanner writing row by row made the file slow to delete.
// Read (pages to scan from): the same, any palette, top-down rows too.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace scanner {

struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// An image, or a band of its rows: width x height is the whole, rows [top, top + rows) are held.
struct RgbImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t top = 0;
    std::int32_t rows = 0;
    std::vector<Rgb> pixels;  // the rows held, top to bottom

    RgbImage() = default;
    RgbImage(std::int32_t w, std::int32_t h, Rgb fill) : RgbImage(w, h, 0, h, fill) {}
    RgbImage(std::int32_t w, std::int32_t h, std::int32_t first, std::int32_t count, Rgb fill)
        : width(w), height(h), top(first), rows(count),
          pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(count), fill) {}

    std::int32_t bottom() const { return top + rows; }
    Rgb& at(std::int32_t x, std::int32_t y) { return pixels[static_cast<std::size_t>(y - top) * width + x]; }
    const Rgb& at(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y - top) * width + x];
    }
};

// The grey level of a colour, as the 8-bit and 1-bit pages record it.
std::uint8_t greyLevel(Rgb colour);
// A 1-bit page's pixels are white from this grey level up.
inline constexpr int kWhiteFrom = 128;

std::int32_t pixelsPerMetre(std::int32_t dotsPerInch);

// bits is 1, 8 or 24. False when the image is empty or the file cannot be written whole.
bool writeBmp(const std::string& path, const RgbImage& image, int bits, std::int32_t xDotsPerInch,
              std::int32_t yDotsPerInch);

// Paints the rows of the band it is given (all of its pixels), placed on the whole image.
using BandPainter = std::function<void(RgbImage& band)>;

// The same file for an image of width x height made band by band: only a band of about a
// megapixel is held at a time, and each band's rows go to the file in one write.
bool writeBmp(const std::string& path, std::int32_t width, std::int32_t height, int bits, std::int32_t xDotsPerInch,
              std::int32_t yDotsPerInch, const BandPainter& paint);

// Nothing for a file that is no uncompressed 1-, 8- or 24-bit BMP.
std::optional<RgbImage> readBmp(const std::string& path);

}  // namespace scanner
