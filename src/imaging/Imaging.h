// The imaging layer the file conversion runs on: a scanned BMP page is loaded into a bitmap
// and saved again by format code, over libjpeg-turbo, libtiff and libpng. Results are 1 for
// success and a negative code for each kind of failure; resultOfImaging maps them onto the
// library's result codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/ResultCode.h"

namespace imaging {

inline constexpr int Success = 1;
inline constexpr int ErrorNoMemory = -1;          // an allocation failed
inline constexpr int ErrorInvalidBitmap = -2;     // the bitmap has no pixels or impossible fields
inline constexpr int ErrorPageTooLarge = -3;      // the page cannot be held in this process
inline constexpr int ErrorFileWrite = -5;         // writing the output failed (disk full ...)
inline constexpr int ErrorFileRead = -7;          // reading the input failed
inline constexpr int ErrorFileFormat = -9;        // not a file of a kind that can be read
inline constexpr int ErrorInvalidParameter = -13; // bits per pixel, quality or page out of range
inline constexpr int ErrorFileOpen = -14;         // the file cannot be opened or created
inline constexpr int ErrorNoSuchFormat = -15;     // no writer for the format code
inline constexpr int ErrorCodec = -16;            // a codec refused the page (too wide for JPEG ...)

// Format codes of L_SaveFile.
inline constexpr int FormatBmp = 6;
inline constexpr int FormatJpeg = 10;
inline constexpr int FormatTiff = 3;             // uncompressed
inline constexpr int FormatTiffPackBits = 87;
inline constexpr int FormatTiffGroup4 = 29;      // CCITT T.6; 1-bit only, others are thresholded
inline constexpr int FormatTiffGroup4Fax = 68;   // written exactly as FormatTiffGroup4
inline constexpr int FormatPng = 75;

// Save flags: append the page to an existing TIFF. Other bits have no effect.
inline constexpr unsigned SaveAppendPage = 4;

// Gives back a page's pixels: delete[] for an array of the library's own, or the release
// function for memory it does not own (a mapped file's view).
struct PixelRelease {
    void (*release)(void* block, std::size_t size) = nullptr;
    void* block = nullptr;
    std::size_t size = 0;

    PixelRelease() = default;
    PixelRelease(void (*function)(void*, std::size_t), void* mapped, std::size_t bytes)
        : release(function), block(mapped), size(bytes) {}
    PixelRelease(std::default_delete<std::uint8_t[]>) {}  // NOLINT: arrays convert as they are
    void operator()(std::uint8_t* pixels) const {
        if (release)
            release(block, size);
        else
            delete[] pixels;
    }
};
using PixelBuffer = std::unique_ptr<std::uint8_t[], PixelRelease>;

// One page in memory. row(y) is row y from the top, bytesPerLine long (padded to 4 bytes as
// in a BMP); the rows lie bottom-up in memory when bottomUp is set, as in a BMP file mapped
// where it is, so go through row(). 24 bits: blue, green, red. 8 bits: grey level, 0 black.
// 1 bit: most significant bit first, 1 white. A BMP with a grey palette loads into these
// levels; one whose palette has any colour in it loads as 24 bits.
struct Bitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    std::int32_t bytesPerLine = 0;
    std::int32_t xResolution = 0;  // dots per inch, 0 when unknown
    std::int32_t yResolution = 0;
    PixelBuffer pixels;
    bool bottomUp = false;

    const std::uint8_t* row(std::int32_t y) const { return pixels.get() + offsetOf(y); }
    std::uint8_t* row(std::int32_t y) { return pixels.get() + offsetOf(y); }

private:
    std::size_t offsetOf(std::int32_t y) const { return std::size_t(bottomUp ? height - 1 - y : y) * bytesPerLine; }
};

// Bytes per line of a row of that many pixels, padded to 4 bytes.
std::int64_t bytesPerLineOf(std::int64_t width, int bitsPerPixel);

// Makes an empty page of that size (pixels zero: black), or returns the failure.
int allocateBitmap(Bitmap& bitmap, std::int32_t width, std::int32_t height, int bitsPerPixel);

// Loads a BMP file: 1, 8 (palette) or 24 bits, uncompressed, bottom-up or top-down.
int L_LoadBitmap(const char* path, Bitmap& bitmap) noexcept;

void freeBitmap(Bitmap& bitmap) noexcept;

class WorkerPool;

struct SaveOptions {
    std::int32_t xResolution = 0;  // dots per inch written with the page; 0 keeps the bitmap's
    std::int32_t yResolution = 0;
    std::int32_t pageNumber = 1;   // from 1; written to TIFF pages saved with SaveAppendPage
    WorkerPool* workers = nullptr; // kept for several saves; without one a save starts its own
};

// Saves the page by format code. bitsPerPixel 0 keeps the page's depth, except that JPEG
// keeps no 1-bit pages (they become 8-bit grey) and Group 4 always writes 1 bit. For JPEG
// qualityFactor runs from 2 (best) to 255 (smallest), see jpegQuality; other formats ignore
// it.
int L_SaveFile(const char* path, const Bitmap& bitmap, int format, int bitsPerPixel, int qualityFactor,
               unsigned flags, const SaveOptions& options) noexcept;

// libjpeg's quality for a quality factor. The factor is taken as the scale of the
// quantisation tables, factor 30 being libjpeg's 50 %: scale = factor * 5 / 3 %, and quality
// = 100 - scale / 2 up to a scale of 100 %, 5000 / scale above it (libjpeg's own relation,
// inverted). So 2 gives 98, 30 gives 75, 60 gives 50 and 255 gives 12.
int jpegQuality(int qualityFactor);

// The library's result for the imaging layer's: 1 is success; -1 and -3 memory, -5 a write,
// -14 an open failure, and everything else a conversion failure.
ResultCode resultOfImaging(int code);

}  // namespace imaging
