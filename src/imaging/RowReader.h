// Rows of a page on their way to a codec: taken from the bitmap one at a time and
// converted to the pixel layout the codec takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/Imaging.h"

namespace imaging {

enum class PixelLayout {
    Bgr24,
    Rgb24,
    Grey8,
    BitsWhiteOne,  // 1 bit, most significant first, 1 white
    BitsBlackOne,  // 1 bit, most significant first, 1 black
};

// Grey levels from this one up become white when a page is reduced to 1 bit.
inline constexpr int kWhiteThreshold = 128;

int luminance(int red, int green, int blue);

int bitsOf(PixelLayout layout);

// Converts one row of width pixels of a page of srcBits (24, 8 or 1) into layout.
void convertRow(const std::uint8_t* src, int srcBits, std::int32_t width, PixelLayout layout, std::uint8_t* dst);

class RowReader {
public:
    // The bitmap must have its pixels.
    RowReader(const Bitmap& bitmap, PixelLayout layout);

    // Success, or ErrorNoMemory when the row buffer cannot be had.
    int prepare();
    // Row y converted, rowBytes() long.
    const std::uint8_t* row(std::int32_t y);
    // Row y converted into dst, rowBytes() long; safe on several threads at once.
    void rowInto(std::int32_t y, std::uint8_t* dst) const;
    std::size_t rowBytes() const;
    const Bitmap& bitmap() const { return bitmap_; }
    // The codec's rows are the bitmap's own: row(y) is bitmap().row(y).
    bool inPlace() const { return !converts_; }

private:
    const Bitmap& bitmap_;
    PixelLayout layout_;
    bool converts_;
    std::unique_ptr<std::uint8_t[]> converted_;
};

}  // namespace imaging
