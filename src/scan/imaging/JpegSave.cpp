/*
 * Writes a page as a JPEG file, pulling one row at a time from the RowReader into libjpeg. Fatal
 * libjpeg errors jump back into compress(), which frees the compressor and turns the message code
 * into one of the library's results. The file is owned by saveJpeg(), outside the frame the jump
 * lands in.
 */
#include <algorithm>
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE

#include <jpeglib.h>
#include <jerror.h>

#include "scan/imaging/Savers.h"

namespace imaging {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return.
struct JpegError {
    // Must stay the first member: leave() casts the manager's address back to JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void leave(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

void keepQuiet(j_common_ptr) {}

int failureOf(const jpeg_error_mgr& manager) {
    switch (manager.msg_code) {
    case JERR_FILE_WRITE: return ErrorFileWrite;
    case JERR_OUT_OF_MEMORY: return ErrorNoMemory;
    default: return ErrorCodec;
    }
}

void describe(jpeg_compress_struct& info, const OutputPage& page) {
    info.image_width = JDIMENSION(page.width);
    info.image_height = JDIMENSION(page.height);
    info.input_components = page.bitsPerPixel == 24 ? 3 : 1;
    info.in_color_space = page.bitsPerPixel == 24 ? JCS_RGB : JCS_GRAYSCALE;
    // Derives its settings from in_color_space, so that is set before. It also resets the density,
    // so the resolution must come after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, page.jpegQuality, TRUE);
    if (page.xResolution > 0 && page.yResolution > 0) {
        info.density_unit = 1;  // dots per inch
        // The field has 16 bits; without the limit 70000 would wrap to 4464.
        info.X_density = UINT16(std::min(page.xResolution, 65535));
        info.Y_density = UINT16(std::min(page.yResolution, 65535));
    }
}

// Nothing here may own resources: a libjpeg error jumps straight back into this frame.
int compress(std::FILE* file, const OutputPage& page, RowReader& rows) {
    jpeg_compress_struct info{};
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = leave;
    error.manager.output_message = keepQuiet;
    // Set before the compressor is created, since creating it can fail too; info starts zeroed, so
    // destroying it is then harmless.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return failureOf(error.manager);
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    describe(info, page);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The cast is for libjpeg's non-const row type; compression only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(rows.row(std::int32_t(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Flushes the last buffered bytes, so a write error can still jump from here.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return Success;
}

}  // namespace

int saveJpeg(const char* path, const OutputPage& page, RowReader& rows) {
    UniqueFile file(std::fopen(path, "wb"));
    if (!file) return ErrorFileOpen;
    const int result = compress(file.get(), page, rows);
    return result == Success ? closeWritten(file) : result;
}

}  // namespace imaging
