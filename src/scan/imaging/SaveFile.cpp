/*
 * Checks a request to save a bitmap, settles the depth, resolution and quality to write, and
 * passes the result to the saver for the format. The checks come before any saver runs, so a
 * refused argument never reaches the code that writes. The rows go through a RowReader, told which
 * pixel layout the format needs.
 */
#include "scan/imaging/Savers.h"

namespace imaging {
namespace {

bool isTiff(int format) {
    return format == FormatTiff || format == FormatTiffPackBits || format == FormatTiffGroup4 ||
           format == FormatTiffGroup4Fax;
}

bool isGroup4(int format) { return format == FormatTiffGroup4 || format == FormatTiffGroup4Fax; }

bool knownFormat(int format) { return format == FormatBmp || format == FormatJpeg || format == FormatPng || isTiff(format); }

bool validBitmap(const Bitmap& bitmap, RowCallback rows) {
    const int bits = bitmap.bitsPerPixel;
    // The row size is worked out in 64 bits, as width * 24 can overflow 32, and rounded up: 10
    // pixels at 1 bit need 2 bytes. Pixels may be missing when a callback supplies the rows.
    return bitmap.width > 0 && bitmap.height > 0 && (bits == 1 || bits == 8 || bits == 24) &&
           bitmap.bytesPerLine >= (std::int64_t(bitmap.width) * bits + 7) / 8 && (bitmap.pixels || rows);
}

// The depth written, or 0 when the format cannot take the one asked for.
int outputBits(int format, int asked, int page) {
    if (asked != 0 && asked != 1 && asked != 8 && asked != 24) return 0;
    // Group 4 holds 1 bit only, so asking for 0 gives 1 even for a 24-bit page.
    if (isGroup4(format)) return asked == 0 || asked == 1 ? 1 : 0;
    if (format == FormatJpeg) {
        if (asked == 1) return 0;
        // JPEG has no 1-bit form here: a 1-bit page is written as 8-bit grey.
        if (asked == 0) return page == 1 ? 8 : page;
    }
    return asked ? asked : page;
}

// Each axis is settled alone: an option of 0 with a page at 200 gives 200, and 0 is left when
// neither is positive.
std::int32_t resolution(std::int32_t option, std::int32_t page) { return option > 0 ? option : page > 0 ? page : 0; }

int save(const char* path, const PageSpec& spec, RowReader& rows) {
    switch (spec.format) {
    case FormatBmp: return saveBmp(path, spec, rows);
    case FormatJpeg: return saveJpeg(path, spec, rows);
    case FormatPng: return savePng(path, spec, rows);
    // Stands for the TIFF formats only because knownFormat() has already refused the rest.
    default: return saveTiff(path, spec, rows);
    }
}

}  // namespace

PixelLayout layoutFor(int format, int bitsPerPixel) {
    if (bitsPerPixel == 24) return format == FormatBmp ? PixelLayout::Bgr24 : PixelLayout::Rgb24;
    if (bitsPerPixel == 8) return PixelLayout::Grey8;
    return isTiff(format) ? PixelLayout::BitsBlackOne : PixelLayout::BitsWhiteOne;
}

int L_SaveFile(const char* path, const Bitmap& bitmap, int format, int bitsPerPixel, int qualityFactor,
               unsigned flags, RowCallback rows, void* user, const SaveOptions& options) noexcept {
    if (!path || !*path) return ErrorInvalidParameter;
    if (!validBitmap(bitmap, rows)) return ErrorInvalidBitmap;
    if (!knownFormat(format)) return ErrorNoSuchFormat;
    PageSpec spec;
    spec.width = bitmap.width;
    spec.height = bitmap.height;
    spec.bitsPerPixel = outputBits(format, bitsPerPixel, bitmap.bitsPerPixel);
    spec.xResolution = resolution(options.xResolution, bitmap.xResolution);
    spec.yResolution = resolution(options.yResolution, bitmap.yResolution);
    spec.format = format;
    spec.appendPage = (flags & SaveAppendPage) != 0;
    spec.pageNumber = options.pageNumber;
    // Appending needs a TIFF format and a page number from 1 up.
    if (spec.bitsPerPixel == 0 || (spec.appendPage && (!isTiff(format) || spec.pageNumber < 1)))
        return ErrorInvalidParameter;
    if (format == FormatJpeg) {
        if (qualityFactor < 2 || qualityFactor > 255) return ErrorInvalidParameter;
        spec.jpegQuality = jpegQuality(qualityFactor);
    }
    // The layout follows the depth to be written, not the bitmap's own, which may differ.
    RowReader reader(bitmap, rows, user, layoutFor(format, spec.bitsPerPixel));
    const int prepared = reader.prepare();
    return prepared == Success ? save(path, spec, reader) : prepared;
}

}  // namespace imaging
