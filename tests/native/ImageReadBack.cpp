/*
 * Decodes JPEG, PNG and TIFF files through libjpeg, libpng and libtiff into one common Image form.
 * Each reader takes the header fields first, because they size the sample buffer, and then decodes
 * row by row into it. Fatal libjpeg and libpng errors jump back into the decoding helper, which
 * returns false for the public reader to turn into a message; libtiff reports by return value.
 * After a failure the image may be partly filled. Fields a file does not supply are left as they
 * were, so callers should pass a fresh Image.
 */
#include "ImageReadBack.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace readback {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The manager must stay the first member: libjpeg hands back only a pointer to it, and jpegLeave
// casts that pointer to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
// libjpeg requires error_exit not to return, and its default handler ends the process; the jump
// lets decompress fail normally.
[[noreturn]] void jpegLeave(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void jpegQuiet(j_common_ptr) {}

std::vector<std::uint16_t> lumaTable(const JQUANT_TBL* table) {
    // Copies all 64 entries, which libjpeg keeps in natural order, not zigzag. An empty slot gives
    // an empty vector.
    return table ? std::vector<std::uint16_t>(table->quantval, table->quantval + DCTSIZE2) : std::vector<std::uint16_t>{};
}

bool decompress(std::FILE* file, Image& image) {
    jpeg_decompress_struct info{};
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegLeave;
    error.manager.output_message = jpegQuiet;
    // Set before the first call that can fail, as a jump into an unset buffer is undefined. The
    // zeroed info lets the destroy call work even if creation itself failed.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    image.lumaQuantisation = lumaTable(info.quant_tbl_ptrs[0]);
    // Unit 1 means dots per inch. Dots per centimetre and bare aspect ratios are not converted, so
    // the resolution stays untouched.
    if (info.density_unit == 1) {
        image.xResolution = info.X_density;
        image.yResolution = info.Y_density;
    }
    // The output size and component count read below are final only after this call.
    jpeg_start_decompress(&info);
    image.width = int(info.output_width);
    image.height = int(info.output_height);
    image.channels = info.output_components;
    image.bitsPerSample = 8;
    image.samples.resize(std::size_t(image.width) * image.height * image.channels);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &image.samples[std::size_t(info.output_scanline) * image.width * image.channels];
        // This advances output_scanline, which both ends the loop and picks the next row's place
        // in the buffer.
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

[[noreturn]] void pngLeave(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngQuiet(png_structp, png_const_charp) {}

bool inflate(png_structp png, png_infop info, std::FILE* file, Image& image) {
    // The PNG structs belong to readPng, which destroys them after success and failure alike, so
    // nothing is released here.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    image.width = int(png_get_image_width(png, info));
    image.height = int(png_get_image_height(png, info));
    // Taken before the expansion below, so a 1-bit page still reports 1 although its samples
    // become whole bytes.
    image.bitsPerSample = png_get_bit_depth(png, info);
    image.channels = png_get_channels(png, info);
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER) {
        // PNG stores pixels per metre as whole numbers, so 300 dpi is written as 11811 and comes
        // back as 299.9994. Compare with a tolerance.
        image.xResolution = x * 0.0254;
        image.yResolution = y * 0.0254;
    }
    // Must come before png_read_update_info, which puts the transformation into effect. Grey bits
    // 0 and 1 then arrive as 0 and 255.
    png_set_expand_gray_1_2_4_to_8(png);
    png_read_update_info(png, info);
    image.samples.resize(std::size_t(image.width) * image.height * image.channels);
    for (int row = 0; row < image.height; ++row)
        png_read_row(png, &image.samples[std::size_t(row) * image.width * image.channels], nullptr);
    return true;
}

// A nonzero result tells libtiff the message is handled, so its global handlers stay silent too.
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

TIFF* openTiff(const std::string& path) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    TIFF* tiff = TIFFOpenExt(path.c_str(), "r", options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

void readTiffTags(TIFF* tiff, Image& image) {
    std::uint32_t width = 0, height = 0;
    std::uint16_t bits = 0, channels = 0, compression = 0, photometric = 0, unit = RESUNIT_INCH;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // The defaulted getter supplies TIFF's own values, one bit and one sample, when a bilevel file
    // omits these tags.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &channels);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    image.width = int(width);
    image.height = int(height);
    image.bitsPerSample = bits;
    image.channels = channels;
    image.compression = compression;
    image.photometric = photometric;
    float x = 0, y = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_INCH && TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) && TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y)) {
        image.xResolution = x;
        image.yResolution = y;
    }
    std::uint32_t subfile = 0;
    if (TIFFGetField(tiff, TIFFTAG_SUBFILETYPE, &subfile)) image.subfileType = int(subfile);
    std::uint16_t page = 0, pages = 0;
    if (TIFFGetField(tiff, TIFFTAG_PAGENUMBER, &page, &pages)) image.pageNumber = page;
}

void unpackTiffRow(const std::uint8_t* raw, const Image& image, std::uint8_t* out) {
    const std::size_t samples = std::size_t(image.width) * image.channels;
    if (image.bitsPerSample == 8) {
        std::copy(raw, raw + samples, out);
        return;
    }
    // In such files a set bit is black, so the test below flips it: a 1 bit gives 0 here and 255
    // otherwise.
    const bool whiteIsZero = image.photometric == PHOTOMETRIC_MINISWHITE;
    for (std::size_t x = 0; x < samples; ++x) {
        // Pixels are packed from the high bit down: sample 10 is in byte 1, shifted right by 5.
        const bool one = (raw[x >> 3] >> (7 - (x & 7))) & 1;
        out[x] = one != whiteIsZero ? 255 : 0;
    }
}

}  // namespace

bool readJpeg(const std::string& path, Image& image, std::string& error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return error = "cannot open " + path, false;
    if (!decompress(file.get(), image)) return error = "libjpeg refused " + path, false;
    return true;
}

bool readPng(const std::string& path, Image& image, std::string& error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return error = "cannot open " + path, false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngLeave, pngQuiet);
    png_infop info = png_create_info_struct(png);
    const bool read = inflate(png, info, file.get(), image);
    // Runs on both outcomes and before the file closes, since libpng holds the file pointer.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) error = "libpng refused " + path;
    return read;
}

bool readTiff(const std::string& path, int page, Image& image, std::string& error) {
    std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(openTiff(path), TIFFClose);
    if (!tiff) return error = "libtiff cannot open " + path, false;
    // Pages count from 0 and each is a TIFF directory; it must be selected before tags or rows are
    // read.
    if (!TIFFSetDirectory(tiff.get(), tdir_t(page))) return error = "no page " + std::to_string(page), false;
    readTiffTags(tiff.get(), image);
    // The raw row is packed, the output is not: a 1-bit row of 10 grey pixels takes 2 bytes here
    // and 10 in samples.
    std::vector<std::uint8_t> raw(std::size_t(TIFFScanlineSize(tiff.get())));
    const std::size_t rowSamples = std::size_t(image.width) * image.channels;
    image.samples.resize(rowSamples * image.height);
    for (int y = 0; y < image.height; ++y) {
        // Rows are read in ascending order because most compressed strips can only be decoded
        // sequentially.
        if (TIFFReadScanline(tiff.get(), raw.data(), std::uint32_t(y), 0) < 0)
            return error = "libtiff cannot read row " + std::to_string(y), false;
        unpackTiffRow(raw.data(), image, &image.samples[std::size_t(y) * rowSamples]);
    }
    return true;
}

int tiffPageCount(const std::string& path) {
    std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(openTiff(path), TIFFClose);
    // -1 means the file could not be opened.
    return tiff ? int(TIFFNumberOfDirectories(tiff.get())) : -1;
}

std::vector<std::uint16_t> lumaQuantisationFor(int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr manager;
    info.err = jpeg_std_error(&manager);
    jpeg_create_compress(&info);
    // The colour space must be set before jpeg_set_defaults, which derives its settings from it.
    // Nothing is compressed, so no destination is needed.
    info.in_color_space = JCS_RGB;
    info.input_components = 3;
    jpeg_set_defaults(&info);
    // TRUE limits entries to 255, as baseline JPEG requires, which matters at low qualities.
    jpeg_set_quality(&info, quality, TRUE);
    std::vector<std::uint16_t> table = lumaTable(info.quant_tbl_ptrs[0]);
    jpeg_destroy_compress(&info);
    return table;
}

}  // namespace readback
