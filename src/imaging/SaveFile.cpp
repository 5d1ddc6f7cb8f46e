/*
 * Checks a request to save a bitmap, settles the output depth and resolution, and hands the page
 * to the writer for its format. The checks run in a fixed order, which decides the error reported
 * when several things are wrong, and all of them come before a writer is called. The rows reach
 * the writer through a RowReader set to the layout that layoutFor picks.
 */
#include "imaging/Savers.h"

namespace imaging {
namespace {

bool isTiff(int format) {
    return format == FormatTiff || format == FormatTiffPackBits || format == FormatTiffGroup4 ||
           format == FormatTiffGroup4Fax;
}

bool isGroup4(int format) { return format == FormatTiffGroup4 || format == FormatTiffGroup4Fax; }

bool knownFormat(int format) { return format == FormatBmp || format == FormatJpeg || format == FormatPng || isTiff(format); }

bool validBitmap(const Bitmap& bitmap) {
    const int bits = bitmap.bitsPerPixel;
    // Widening to 64 bits keeps width times depth from overflowing. The line length may exceed the
    // packed row but not fall short: 10 pixels of 1 bit need at least 2 bytes.
    return bitmap.width > 0 && bitmap.height > 0 && (bits == 1 || bits == 8 || bits == 24) &&
           bitmap.bytesPerLine >= (std::int64_t(bitmap.width) * bits + 7) / 8 && bitmap.pixels;
}

// The depth written, or 0 when the format cannot take the one asked for.
int outputBits(int format, int asked, int pageBits) {
    // An asked depth of 0 means the choice is left to the format and the page.
    if (asked != 0 && asked != 1 && asked != 8 && asked != 24) return 0;
    // Group 4 codes 1-bit rows only, so a 24-bit page with no depth asked for is reduced to 1 bit.
    if (isGroup4(format)) return asked == 0 || asked == 1 ? 1 : 0;
    if (format == FormatJpeg) {
        if (asked == 1) return 0;
        // JPEG has no 1-bit form, so a 1-bit page is widened to 8-bit grey, though asking for 1
        // outright is refused.
        if (asked == 0) return pageBits == 1 ? 8 : pageBits;
    }
    return asked ? asked : pageBits;
}

// A positive option wins over the bitmap's own value; 0 is the result when neither is positive.
std::int32_t resolution(std::int32_t option, std::int32_t own) { return option > 0 ? option : own > 0 ? own : 0; }

int save(const char* path, const OutputPage& page, RowReader& rows) {
    switch (page.format) {
    case FormatBmp: return saveBmp(path, page, rows);
    case FormatJpeg: return saveJpeg(path, page, rows);
    case FormatPng: return savePng(path, page, rows);
    // Only TIFF formats get here, since knownFormat has refused the others.
    default: return saveTiff(path, page, rows);
    }
}

}  // namespace

PixelLayout layoutFor(int format, int bitsPerPixel) {
    // JPEG takes the BMP's own order of blue, green, red; TIFF and PNG rows are converted on
    // the workers that encode them.
    if (bitsPerPixel == 24) return format == FormatBmp || format == FormatJpeg ? PixelLayout::Bgr24 : PixelLayout::Rgb24;
    if (bitsPerPixel == 8) return PixelLayout::Grey8;
    // TIFF bits must have 1 as black to agree with the white-is-zero photometric that describe()
    // sets; change both together.
    return isTiff(format) ? PixelLayout::BitsBlackOne : PixelLayout::BitsWhiteOne;
}

int L_SaveFile(const char* path, const Bitmap& bitmap, int format, int bitsPerPixel, int qualityFactor,
               unsigned flags, const SaveOptions& options) noexcept {
    if (!path || !*path) return ErrorInvalidParameter;
    if (!validBitmap(bitmap)) return ErrorInvalidBitmap;
    if (!knownFormat(format)) return ErrorNoSuchFormat;
    OutputPage page;
    page.width = bitmap.width;
    page.height = bitmap.height;
    page.bitsPerPixel = outputBits(format, bitsPerPixel, bitmap.bitsPerPixel);
    page.xResolution = resolution(options.xResolution, bitmap.xResolution);
    page.yResolution = resolution(options.yResolution, bitmap.yResolution);
    page.format = format;
    page.appendPage = (flags & SaveAppendPage) != 0;
    page.pageNumber = options.pageNumber;
    page.workers = options.workers;
    // Page numbers count from 1, and the number is checked only when appending, which only TIFF
    // can do.
    if (page.bitsPerPixel == 0 || (page.appendPage && (!isTiff(format) || page.pageNumber < 1)))
        return ErrorInvalidParameter;
    if (format == FormatJpeg) {
        // Checked before jpegQuality, so it is given only factors from 2 to 255.
        if (qualityFactor < 2 || qualityFactor > 255) return ErrorInvalidParameter;
        page.jpegQuality = jpegQuality(qualityFactor);
    }
    RowReader reader(bitmap, layoutFor(format, page.bitsPerPixel));
    // The row buffer must exist before a writer calls row().
    const int prepared = reader.prepare();
    return prepared == Success ? save(path, page, reader) : prepared;
}

}  // namespace imaging
