#include <algorithm>
#include <array>
#include <new>
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE

#include <jpeglib.h>
#include <jerror.h>

#include "imaging/Savers.h"

namespace imaging {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return.
struct JpegError {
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
    // The defaults for colour are those of RGB input, whatever order the rows come in.
    info.in_color_space = page.bitsPerPixel == 24 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    if (page.bitsPerPixel == 24) info.in_color_space = JCS_EXT_BGR;
    jpeg_set_quality(&info, page.jpegQuality, TRUE);
    if (page.xResolution > 0 && page.yResolution > 0) {
        info.density_unit = 1;  // dots per inch
        info.X_density = UINT16(std::min(page.xResolution, 65535));
        info.Y_density = UINT16(std::min(page.yResolution, 65535));
    }
}

// Rows of a grey page that becomes a colour JPEG, given as the luminance they are (a grey
// pixel's Y is its level, its chroma the middle) with the padding and the replicated last
// row and column the colour converter would have made: the same bytes come out.
class GreyPlanes {
public:
    explicit GreyPlanes(const Bitmap& page) : page_(page) {}

    bool prepare(const jpeg_compress_struct& info) {
        const jpeg_component_info* luma = &info.comp_info[0];
        lumaWidth_ = std::size_t(luma->width_in_blocks) * DCTSIZE;
        rowsPerCall_ = luma->v_samp_factor * DCTSIZE;
        chromaRows_ = info.comp_info[1].v_samp_factor * DCTSIZE;
        const std::size_t chromaWidth = std::size_t(info.comp_info[1].width_in_blocks) * DCTSIZE;
        // Rows as wide as the blocks only need no copy; others take theirs, edge repeated.
        const bool inPlace = lumaWidth_ == std::size_t(page_.width);
        const std::size_t copies = inPlace ? 0 : lumaWidth_ * std::size_t(rowsPerCall_);
        storage_.reset(new (std::nothrow) JSAMPLE[chromaWidth + copies]);
        if (!storage_) return false;
        std::fill(storage_.get(), storage_.get() + chromaWidth, JSAMPLE(CENTERJSAMPLE));
        copies_ = inPlace ? nullptr : storage_.get() + chromaWidth;
        return true;
    }

    int rowsPerCall() const { return rowsPerCall_; }

    // The planes of the rows from first on, for jpeg_write_raw_data.
    JSAMPIMAGE planes(std::int32_t first) {
        for (int i = 0; i < rowsPerCall_; ++i) luma_[std::size_t(i)] = lumaRow(std::min(first + i, page_.height - 1), i);
        for (int i = 0; i < chromaRows_; ++i) chroma_[std::size_t(i)] = storage_.get();
        planes_[0] = luma_.data();
        planes_[1] = planes_[2] = chroma_.data();
        return planes_.data();
    }

private:
    JSAMPROW lumaRow(std::int32_t y, int index) {
        const std::uint8_t* row = page_.row(y);
        if (!copies_) return const_cast<JSAMPROW>(row);
        JSAMPROW copy = copies_ + std::size_t(index) * lumaWidth_;
        std::copy(row, row + page_.width, copy);
        std::fill(copy + page_.width, copy + lumaWidth_, row[page_.width - 1]);
        return copy;
    }

    static constexpr int kMostRows = 4 * DCTSIZE;  // the largest sampling factor's rows
    const Bitmap& page_;
    std::size_t lumaWidth_ = 0;
    int rowsPerCall_ = 0;
    int chromaRows_ = 0;
    std::unique_ptr<JSAMPLE[]> storage_;
    JSAMPLE* copies_ = nullptr;
    std::array<JSAMPROW, kMostRows> luma_{};
    std::array<JSAMPROW, kMostRows> chroma_{};
    std::array<JSAMPARRAY, 3> planes_{};
};

// Rows that are the bitmap's own go a group at a time, converted ones one by one.
void writeRows(jpeg_compress_struct& info, RowReader& rows) {
    constexpr JDIMENSION kGroup = 16;
    std::array<JSAMPROW, kGroup> group;
    while (info.next_scanline < info.image_height) {
        const JDIMENSION first = info.next_scanline;
        const JDIMENSION count = rows.inPlace() ? std::min(kGroup, info.image_height - first) : 1;
        for (JDIMENSION i = 0; i < count; ++i) group[i] = const_cast<JSAMPROW>(rows.row(std::int32_t(first + i)));
        jpeg_write_scanlines(&info, group.data(), count);
    }
}

void writeGrey(jpeg_compress_struct& info, GreyPlanes& planes) {
    while (info.next_scanline < info.image_height)
        jpeg_write_raw_data(&info, planes.planes(std::int32_t(info.next_scanline)), JDIMENSION(planes.rowsPerCall()));
}

bool greyAsColour(const OutputPage& page, const RowReader& rows) {
    return page.bitsPerPixel == 24 && rows.bitmap().bitsPerPixel == 8;
}

// Nothing here may own resources: a libjpeg error jumps straight back into this frame.
int compress(std::FILE* file, const OutputPage& page, RowReader& rows, GreyPlanes& grey) {
    jpeg_compress_struct info{};
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = leave;
    error.manager.output_message = keepQuiet;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return failureOf(error.manager);
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    describe(info, page);
    const bool raw = greyAsColour(page, rows);
    info.raw_data_in = raw ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    if (raw && !grey.prepare(info)) {
        jpeg_destroy_compress(&info);
        return ErrorNoMemory;
    }
    if (raw)
        writeGrey(info, grey);
    else
        writeRows(info, rows);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return Success;
}

}  // namespace

int saveJpeg(const char* path, const OutputPage& page, RowReader& rows) {
    UniqueFile file = openOutput(path, "wb");
    if (!file) return ErrorFileOpen;
    GreyPlanes grey(rows.bitmap());
    const int result = compress(file.get(), page, rows, grey);
    return result == Success ? closeWritten(file) : result;
}

}  // namespace imaging
