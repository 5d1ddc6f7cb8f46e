// Each format's output of a scanned page, loaded from its BMP file as the conversion loads
// it, against the same page encoded the plain way: rows handed to the codec one at a time
// in the order it reads by default. The fast paths (rows in place, BGR and raw grey into
// JPEG, TIFF strips encoded apart) must give the very same bytes; PNG, deflated in bands
// apart, the same pixels in a file hardly larger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include "ImageReadBack.h"
#include "ScratchFolder.h"
#include "TestPages.h"
#include "imaging/Imaging.h"

using namespace imaging;

namespace {

constexpr int kDpi = 300;
constexpr int kStripBytes = 256 * 1024;
constexpr int kGroup4StripBytes = 32 * 1024;

// The page's samples as rows of the output's depth: RGB, grey, or 1 bit with 1 as given
// (black-is-one by inverting the whole bytes, padding and all, as ever).
struct Plain {
    std::int32_t width, height;
    int bits;  // of the output
    std::vector<std::vector<std::uint8_t>> rows;
};

Plain plainRows(const Bitmap& page, int bits, bool oneIsWhite) {
    const std::vector<std::uint8_t> samples = testpages::samplesOf(page);
    const int channels = page.bitsPerPixel == 24 ? 3 : 1;
    Plain plain{page.width, page.height, bits, {}};
    for (std::int32_t y = 0; y < page.height; ++y) {
        std::vector<std::uint8_t> row(bits == 1 ? std::size_t(page.width + 7) / 8 : std::size_t(page.width) * bits / 8);
        for (std::int32_t x = 0; x < page.width; ++x) {
            const std::uint8_t* s = &samples[(std::size_t(y) * page.width + x) * channels];
            if (bits == 24)
                for (int c = 0; c < 3; ++c) row[3 * x + c] = s[channels == 3 ? c : 0];
            else if (bits == 8)
                row[x] = s[0];
            else if (s[0] == 255)
                row[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
        }
        if (bits == 1 && !oneIsWhite)
            for (std::uint8_t& byte : row) byte = std::uint8_t(~byte);
        plain.rows.push_back(std::move(row));
    }
    return plain;
}

void referenceJpeg(const std::string& path, Plain plain) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(plain.width);
    info.image_height = JDIMENSION(plain.height);
    info.input_components = plain.bits == 24 ? 3 : 1;
    info.in_color_space = plain.bits == 24 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, jpegQuality(30), TRUE);
    info.density_unit = 1;
    info.X_density = info.Y_density = kDpi;
    jpeg_start_compress(&info, TRUE);
    for (auto& row : plain.rows) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

void referenceTiff(const std::string& path, Plain plain, std::uint16_t compression) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(plain.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(plain.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t(plain.bits == 1 ? 1 : 8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(plain.bits == 24 ? 3 : 1));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 plain.bits == 24 ? PHOTOMETRIC_RGB : plain.bits == 8 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    const int stripBytes = compression == COMPRESSION_CCITTFAX4 ? kGroup4StripBytes : kStripBytes;
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::uint32_t(stripBytes / plain.rows[0].size()));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(kDpi));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(kDpi));
    for (std::uint32_t y = 0; y < plain.rows.size(); ++y) TIFFWriteScanline(tiff, plain.rows[y].data(), y, 0);
    TIFFClose(tiff);
}

void referencePng(const std::string& path, Plain plain) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(plain.width), png_uint_32(plain.height), plain.bits == 1 ? 1 : 8,
                 plain.bits == 24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, 11811, 11811, PNG_RESOLUTION_METER);  // 300 dpi
    png_write_info(png, info);
    for (auto& row : plain.rows) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

std::vector<char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void expectSamePng(const std::string& ours, const std::string& theirs) {
    readback::Image a, b;
    std::string error;
    ASSERT_TRUE(readback::readPng(ours, a, error)) << error;
    ASSERT_TRUE(readback::readPng(theirs, b, error)) << error;
    EXPECT_EQ(b.width, a.width);
    EXPECT_EQ(b.height, a.height);
    EXPECT_EQ(b.channels, a.channels);
    EXPECT_EQ(b.bitsPerSample, a.bitsPerSample);
    EXPECT_NEAR(b.xResolution, a.xResolution, 0.01);
    EXPECT_TRUE(a.samples == b.samples) << "other pixels";
}

// The page as the scanner leaves it: a bottom-up BMP file, loaded back.
Bitmap scanned(const ScratchFolder& folder, const Bitmap& page) {
    const std::string path = folder.file("scan.bmp");
    EXPECT_EQ(Success, L_SaveFile(path.c_str(), page, FormatBmp, 0, 0, 0, {}));
    Bitmap loaded;
    EXPECT_EQ(Success, L_LoadBitmap(path.c_str(), loaded));
    return loaded;
}

}  // namespace

TEST(ImagingReference, EveryFormatWritesWhatThePlainEncodeWrites) {
    struct Row {
        const char* name;
        int format, bits;  // asked of L_SaveFile
        std::vector<int> pageBits;
    } rows[] = {
        {"JPEG", FormatJpeg, 0, {24, 8}},
        {"JPEG grey as colour", FormatJpeg, 24, {8}},
        {"TIFF", FormatTiff, 0, {24, 8, 1}},
        {"TIFF PackBits", FormatTiffPackBits, 0, {24, 8, 1}},
        {"TIFF Group 4", FormatTiffGroup4, 0, {1}},
        {"PNG", FormatPng, 0, {24, 8, 1}},
    };
    ScratchFolder folder;
    // Tall enough for several strips, more than the workers hold at once; a width that is no
    // multiple of 8, and one that is.
    for (const std::int32_t width : {601, 600}) {
        for (const int pageBits : {24, 8, 1}) {
            const Bitmap page = scanned(folder, testpages::pattern(pageBits, width, pageBits == 1 ? 4000 : 1200));
            ASSERT_TRUE(page.pixels);
            for (const Row& row : rows) {
                if (std::find(row.pageBits.begin(), row.pageBits.end(), pageBits) == row.pageBits.end()) continue;
                SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(pageBits) + "-bit page " +
                             std::to_string(width) + " wide");
                const std::string ours = folder.file("ours"), theirs = folder.file("theirs");
                ASSERT_EQ(Success, L_SaveFile(ours.c_str(), page, row.format, row.bits, 30, 0, {kDpi, kDpi, 1}));
                const Plain plain = plainRows(page, row.bits ? row.bits : pageBits, row.format == FormatPng);
                if (row.format == FormatJpeg)
                    referenceJpeg(theirs, plain);
                else if (row.format == FormatPng)
                    referencePng(theirs, plain);
                else
                    referenceTiff(theirs, plain,
                                  row.format == FormatTiff           ? COMPRESSION_NONE
                                  : row.format == FormatTiffPackBits ? COMPRESSION_PACKBITS
                                                                     : COMPRESSION_CCITTFAX4);
                const std::vector<char> expected = bytesOf(theirs), got = bytesOf(ours);
                ASSERT_FALSE(expected.empty());
                if (row.format == FormatPng) {
                    expectSamePng(ours, theirs);
                    // This page deflates to a few KB: a band's restart shows more than on a scan.
                    EXPECT_LE(double(got.size()), 1.05 * double(expected.size()));
                } else {
                    EXPECT_TRUE(got == expected) << "differs from the plain encode";
                }
            }
        }
    }
}
