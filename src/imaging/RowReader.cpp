/*
 * Converts bitmap rows to the pixel layout a codec takes. A reader compares the wanted layout with
 * the bitmap's native one when it is built: if they match, row() hands out the bitmap's own
 * memory, otherwise convertRow fills a buffer that prepare() must have allocated first. rowInto()
 * writes to the caller's memory instead and does not need that buffer. Colour to colour and bits
 * to bits have direct paths, while other pairs go through a grey level per pixel.
 */
#include "imaging/RowReader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace imaging {
namespace {

// Depths other than 24 and 8 count as 1 bit with 1 as white, so a bitmap's 1-bit rows must be
// stored that way round.
PixelLayout nativeLayout(int bits) {
    return bits == 24 ? PixelLayout::Bgr24 : bits == 8 ? PixelLayout::Grey8 : PixelLayout::BitsWhiteOne;
}

// Calls body with a function giving the grey level of pixel x of the row.
template <class Body>
void withGreyOf(const std::uint8_t* s, int bits, Body body) {
    // The depth is chosen once per row, and body is compiled for each case, so the pixel loops do
    // not test it again.
    switch (bits) {
    case 24: body([s](std::int32_t x) { return luminance(s[3 * x + 2], s[3 * x + 1], s[3 * x]); }); break;
    case 8: body([s](std::int32_t x) { return int(s[x]); }); break;
    // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
    default: body([s](std::int32_t x) { return (s[x >> 3] >> (7 - (x & 7)) & 1) ? 255 : 0; }); break;
    }
}

template <class Grey>
void packBits(std::uint8_t* dst, std::int32_t width, bool whiteIsOne, Grey grey) {
    for (std::int32_t x = 0; x < width; x += 8) {
        // Starting from 0 leaves the bits past width clear: at width 10 the second byte uses only
        // 0x80 and 0x40.
        std::uint8_t byte = 0;
        for (std::int32_t b = 0; b < 8 && x + b < width; ++b)
            if ((grey(x + b) >= kWhiteThreshold) == whiteIsOne) byte |= std::uint8_t(0x80 >> b);
        dst[x >> 3] = byte;
    }
}

// src and dst must not overlap: a swap in place would overwrite blue before it is read.
void convertColour(const std::uint8_t* src, std::int32_t width, bool swap, std::uint8_t* dst) {
    if (!swap) {
        std::memcpy(dst, src, std::size_t(width) * 3);
        return;
    }
    for (std::int32_t x = 0; x < width; ++x) {
        dst[3 * x] = src[3 * x + 2];
        dst[3 * x + 1] = src[3 * x + 1];
        dst[3 * x + 2] = src[3 * x];
    }
}

void convertBits(const std::uint8_t* src, std::int32_t width, bool invert, std::uint8_t* dst) {
    const std::size_t bytes = (std::size_t(width) + 7) / 8;
    // Whole bytes are flipped, so the unused bits of the last byte are inverted too.
    if (invert)
        std::transform(src, src + bytes, dst, [](std::uint8_t b) { return std::uint8_t(~b); });
    else
        std::memcpy(dst, src, bytes);
}

}  // namespace

// The weights add up to 1000 and the 500 rounds to nearest, so inputs of 0 to 255 stay in that
// range: pure red gives 76745 / 1000 = 76.
int luminance(int red, int green, int blue) { return (299 * red + 587 * green + 114 * blue + 500) / 1000; }

int bitsOf(PixelLayout layout) {
    switch (layout) {
    case PixelLayout::Bgr24:
    case PixelLayout::Rgb24: return 24;
    case PixelLayout::Grey8: return 8;
    default: return 1;
    }
}

void convertRow(const std::uint8_t* src, int srcBits, std::int32_t width, PixelLayout layout, std::uint8_t* dst) {
    const bool bits = layout == PixelLayout::BitsWhiteOne || layout == PixelLayout::BitsBlackOne;
    const bool colour = layout == PixelLayout::Bgr24 || layout == PixelLayout::Rgb24;
    if (srcBits == 24 && colour) return convertColour(src, width, layout == PixelLayout::Rgb24, dst);
    if (srcBits == 1 && bits) return convertBits(src, width, layout == PixelLayout::BitsBlackOne, dst);
    withGreyOf(src, srcBits, [&](auto grey) {
        if (bits) return packBits(dst, width, layout == PixelLayout::BitsWhiteOne, grey);
        for (std::int32_t x = 0; x < width; ++x) {
            const auto level = std::uint8_t(grey(x));
            if (!colour) {
                dst[x] = level;
                continue;
            }
            // A grey level repeated three times reads the same in either colour order.
            dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = level;
        }
    });
}

// Only a reference to the bitmap is kept, so it must outlive the reader.
RowReader::RowReader(const Bitmap& bitmap, PixelLayout layout)
    : bitmap_(bitmap), layout_(layout), converts_(layout != nativeLayout(bitmap.bitsPerPixel)) {}

// The width is widened before multiplying, and part bytes round up: 10 pixels of 1 bit take 2
// bytes. Rows carry no further padding.
std::size_t RowReader::rowBytes() const { return (std::size_t(bitmap_.width) * bitsOf(layout_) + 7) / 8; }

int RowReader::prepare() {
    if (converts_) converted_.reset(new (std::nothrow) std::uint8_t[rowBytes()]);
    return converts_ && !converted_ ? ErrorNoMemory : Success;
}

// When converting, each call overwrites the one buffer, so an earlier row's pointer then shows the
// new row.
const std::uint8_t* RowReader::row(std::int32_t y) {
    const std::uint8_t* source = bitmap_.row(y);
    if (!converts_) return source;
    convertRow(source, bitmap_.bitsPerPixel, bitmap_.width, layout_, converted_.get());
    return converted_.get();
}

void RowReader::rowInto(std::int32_t y, std::uint8_t* dst) const {
    if (converts_)
        convertRow(bitmap_.row(y), bitmap_.bitsPerPixel, bitmap_.width, layout_, dst);
    else
        std::memcpy(dst, bitmap_.row(y), rowBytes());
}

}  // namespace imaging
