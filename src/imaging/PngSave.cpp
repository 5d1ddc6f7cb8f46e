/*
 * Saves a page as PNG in two steps on one open file: libpng writes the signature and the header
 * chunks, then writePngBands appends the image data and the end chunk. libpng's structures are
 * gone by the second step. A libpng error while the header is written jumps back into writeHeader,
 * which turns it into a result code, so the file and the structures belong to savePng, outside the
 * jump.
 */
#include <png.h>

#include "imaging/PngBands.h"

namespace imaging {
namespace {

struct PngIo {
    std::FILE* file;
    bool writeFailed = false;
};

void writeData(png_structp png, png_bytep data, std::size_t size) {
    auto& io = *static_cast<PngIo*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, size, io.file) == size) return;
    // Set before png_error, which does not come back; it lets writeHeader tell a failed write from
    // a libpng refusal.
    io.writeFailed = true;
    png_error(png, "write failed");
}

void flushData(png_structp png) { std::fflush(static_cast<PngIo*>(png_get_io_ptr(png))->file); }

// libpng reports a fatal error by calling this, which must not return.
[[noreturn]] void leave(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Without a warning handler libpng prints its warnings to stderr.
void keepQuiet(png_structp, png_const_charp) {}

void describe(png_structp png, png_infop info, const OutputPage& page) {
    png_set_IHDR(png, info, png_uint_32(page.width), png_uint_32(page.height), page.bitsPerPixel == 1 ? 1 : 8,
                 page.bitsPerPixel == 24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (page.xResolution > 0 && page.yResolution > 0)
        png_set_pHYs(png, info, png_uint_32(pixelsPerMetre(page.xResolution)),
                     png_uint_32(pixelsPerMetre(page.yResolution)), PNG_RESOLUTION_METER);
}

// The header only; nothing here may own resources: a libpng error jumps straight back into
// this frame.
int writeHeader(png_structp png, png_infop info, PngIo& io, const OutputPage& page) {
    // Must come before the calls that can fail: leave jumps here, and setjmp then returns 1.
    if (setjmp(png_jmpbuf(png))) return io.writeFailed ? ErrorFileWrite : ErrorCodec;
    png_set_write_fn(png, &io, writeData, flushData);
    describe(png, info, page);
    png_write_info(png, info);
    return Success;
}

}  // namespace

int savePng(const char* path, const OutputPage& page, RowReader& rows) {
    UniqueFile file = openOutput(path, "wb");
    if (!file) return ErrorFileOpen;
    PngIo io{file.get()};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, leave, keepQuiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Stands when either structure could not be created.
    int result = ErrorNoMemory;
    if (info) result = writeHeader(png, info, io, page);
    png_destroy_write_struct(&png, &info);
    if (result == Success) result = writePngBands(file.get(), page, rows);
    return result == Success ? closeWritten(file) : result;
}

}  // namespace imaging
