// Pages saved by format code and read back with the codecs themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ImageReadBack.h"
#include "ScratchFolder.h"
#include "TestPages.h"
#include "imaging/Imaging.h"

using namespace imaging;
using readback::Image;
using testpages::samplesOf;

namespace {

// The defaults suit the lossless formats: depth left to the page and format, and flags that start
// a new file. JPEG cases pass their own quality factor, since the accepted range excludes values
// such as 1 and 256.
int save(const std::string& path, const Bitmap& page, int format, int bits = 0, int quality = 0,
         unsigned flags = 1, const SaveOptions& options = {}) {
    return L_SaveFile(path.c_str(), page, format, bits, quality, flags, options);
}

// Whatever is neither PNG nor JPEG is read as the first page of a TIFF. BMP has no branch here, so
// the BMP round trip goes through L_LoadBitmap instead.
bool readBack(int format, const std::string& path, Image& image, std::string& error) {
    switch (format) {
    case FormatPng: return readback::readPng(path, image, error);
    case FormatJpeg: return readback::readJpeg(path, image, error);
    default: return readback::readTiff(path, 0, image, error);
    }
}

// This is for trace messages. An unlisted code would also be called PNG, so new formats need a
// case of their own.
const char* nameOf(int format) {
    switch (format) {
    case FormatBmp: return "BMP";
    case FormatJpeg: return "JPEG";
    case FormatTiff: return "TIFF";
    case FormatTiffPackBits: return "TIFF PackBits";
    case FormatTiffGroup4: return "TIFF Group 4";
    case FormatTiffGroup4Fax: return "TIFF Group 4 fax";
    default: return "PNG";
    }
}

// GoogleTest builds a new fixture object per test, so tests do not share a folder object. Within
// one test the loops reuse file names, and a later save replaces the earlier file.
class Imaging : public ::testing::Test {
protected:
    ScratchFolder folder;
};

}  // namespace

TEST_F(Imaging, LosslessFormatsKeepEveryPixelDepthAndResolution) {
    struct Row {
        // The compression column holds TIFF tag values: 1 is none, 32773 PackBits and 4 Group 4.
        // The 0 in the PNG rows is a filler that is not compared.
        int format, bits, compression;
    } rows[] = {
        {FormatTiff, 24, 1},         {FormatTiff, 8, 1},         {FormatTiff, 1, 1},
        {FormatTiffPackBits, 24, 32773}, {FormatTiffPackBits, 8, 32773}, {FormatTiffPackBits, 1, 32773},
        {FormatTiffGroup4, 1, 4},    {FormatTiffGroup4Fax, 1, 4}, {FormatPng, 24, 0},
        {FormatPng, 8, 0},           {FormatPng, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(nameOf(row.format)) + ", " + std::to_string(row.bits) + " bits");
        const Bitmap page = testpages::pattern(row.bits);
        // The name has no extension, so the format code alone decides what gets written.
        const std::string path = folder.file("page");
        ASSERT_EQ(Success, save(path, page, row.format));
        Image image;
        std::string error;
        ASSERT_TRUE(readBack(row.format, path, image, error)) << error;
        EXPECT_EQ(page.width, image.width);
        EXPECT_EQ(page.height, image.height);
        EXPECT_EQ(row.bits == 24 ? 3 : 1, image.channels);
        // A 24-bit page is three channels of 8 bits, so the sample size is 8 for both colour and
        // grey.
        EXPECT_EQ(row.bits == 1 ? 1 : 8, image.bitsPerSample);
        EXPECT_EQ(samplesOf(page), image.samples);
        // The two axes differ, so swapping them would show. The tolerance is for PNG, which turns
        // 300 dpi into 11811 whole pixels per metre, or 299.9994 dpi on the way back.
        EXPECT_NEAR(300, image.xResolution, 0.01);
        EXPECT_NEAR(200, image.yResolution, 0.01);
        if (row.format != FormatPng) {
            EXPECT_EQ(row.compression, image.compression);
        }
    }
}

TEST_F(Imaging, BmpRoundTripKeepsPixelsDepthAndResolution) {
    for (int bits : {24, 8, 1}) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        const Bitmap page = testpages::pattern(bits);
        const std::string path = folder.file("page.bmp");
        ASSERT_EQ(Success, save(path, page, FormatBmp));
        Bitmap loaded;
        ASSERT_EQ(Success, L_LoadBitmap(path.c_str(), loaded));
        EXPECT_EQ(bits, loaded.bitsPerPixel);
        EXPECT_EQ(page.bytesPerLine, loaded.bytesPerLine);
        EXPECT_EQ(samplesOf(page), samplesOf(loaded));
        // BMP also stores whole pixels per metre, so loading has to round: 11811 comes to 299.9994
        // dpi, which cutting off would turn into 299.
        EXPECT_EQ(300, loaded.xResolution);
        EXPECT_EQ(200, loaded.yResolution);
    }
}

TEST_F(Imaging, SavedDepthFollowsTheAskedBitsAndTheFormat) {
    struct Row {
        // An askedBits of 0 leaves the depth to the page as far as the format allows: a 1-bit page
        // becomes 8-bit grey in JPEG, and a 24-bit page becomes 1 bit in Group 4.
        int pageBits, format, askedBits, channels, bitsPerSample;
    } rows[] = {
        {8, FormatJpeg, 24, 3, 8},  // grey pages go to JPEG as colour
        {8, FormatJpeg, 0, 1, 8},   {24, FormatJpeg, 0, 3, 8}, {24, FormatJpeg, 8, 1, 8},
        {1, FormatJpeg, 0, 1, 8},   // no 1-bit JPEG: grey
        {24, FormatPng, 8, 1, 8},   {8, FormatPng, 24, 3, 8}, {24, FormatTiff, 1, 1, 1},
        {24, FormatTiffGroup4, 0, 1, 1}, {8, FormatTiffGroup4Fax, 1, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.pageBits) + " bits to " + nameOf(row.format) + " asked " +
                     std::to_string(row.askedBits));
        const std::string path = folder.file("page");
        // The factor 30 is there for the JPEG rows; the same call serves the other formats, where
        // the test looks at depth alone.
        ASSERT_EQ(Success, save(path, testpages::ramps(row.pageBits), row.format, row.askedBits, 30));
        Image image;
        std::string error;
        ASSERT_TRUE(readBack(row.format, path, image, error)) << error;
        EXPECT_EQ(row.channels, image.channels);
        EXPECT_EQ(row.bitsPerSample, image.bitsPerSample);
    }
}

TEST_F(Imaging, JpegKeepsSizeResolutionAndCloseToThePixels) {
    for (int bits : {24, 8, 1}) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        const Bitmap page = testpages::ramps(bits);
        const std::string path = folder.file("page.jpg");
        ASSERT_EQ(Success, save(path, page, FormatJpeg, 0, 30));
        Image image;
        std::string error;
        ASSERT_TRUE(readback::readJpeg(path, image, error)) << error;
        EXPECT_EQ(page.width, image.width);
        EXPECT_EQ(page.height, image.height);
        // JPEG can hold whole dots per inch, so these comparisons are exact where the PNG ones
        // need a tolerance.
        EXPECT_EQ(300, image.xResolution);
        EXPECT_EQ(200, image.yResolution);
        // The limit is on the mean, so single pixels may be further off. A 1-bit page comes back
        // as grey with hard black and white edges, which JPEG blurs more than smooth ramps, hence
        // the wider limit of 12.
        EXPECT_LT(testpages::meanDifference(samplesOf(page), image.samples), bits == 1 ? 12 : 2);
    }
}

TEST_F(Imaging, QualityFactorMapsOntoLibjpegQuality) {
    struct Row {
        // A higher factor means coarser tables. The rows fit a table scale of factor * 100 / 60
        // percent, turned back into libjpeg's quality: 30 gives 50 percent and so (200 - 50) / 2 =
        // 75, while 100 gives 166.7 percent and so 5000 / 166.7 = 30. The formula changes at
        // quality 50, which is why 60 and 61 are both here.
        int factor, quality;
    } rows[] = {{2, 98}, {10, 92}, {30, 75}, {60, 50}, {61, 49}, {100, 30}, {255, 12}};
    for (const Row& row : rows) {
        SCOPED_TRACE("quality factor " + std::to_string(row.factor));
        EXPECT_EQ(row.quality, jpegQuality(row.factor));
        const std::string path = folder.file("q.jpg");
        ASSERT_EQ(Success, save(path, testpages::ramps(24), FormatJpeg, 0, row.factor));
        Image image;
        std::string error;
        ASSERT_TRUE(readback::readJpeg(path, image, error)) << error;
        // Checking jpegQuality() alone would not show that the value reached the encoder; the
        // quantisation table in the file does.
        EXPECT_EQ(readback::lumaQuantisationFor(row.quality), image.lumaQuantisation) << "tables of the file";
    }
}

TEST_F(Imaging, GroupFourThresholdsGreyAndColourByLuminance) {
    // Grey levels and colours either side of the threshold of 128.
    struct Row {
        int red, green, blue;
        // With the usual weights 0.299, 0.587 and 0.114, the colour 100,150,120 comes to about 132
        // and is white, though its plain average of 123 would be black. 150,100,130 comes to about
        // 118 and is black.
        bool white;
    } rows[] = {
        {0, 0, 0, false},       {127, 127, 127, false}, {128, 128, 128, true}, {255, 255, 255, true},
        {255, 0, 0, false},     {0, 255, 0, true},      {0, 0, 255, false},    {255, 255, 0, true},
        {100, 150, 120, true},  {150, 100, 130, false},
    };
    for (int bits : {24, 8}) {
        Bitmap page;
        // One column per table row, three lines high, so that a line with neighbours above and
        // below can be checked.
        ASSERT_EQ(Success, allocateBitmap(page, std::int32_t(std::size(rows)), 3, bits));
        for (std::int32_t y = 0; y < page.height; ++y)
            for (std::size_t x = 0; x < std::size(rows); ++x) {
                const Row& c = rows[x];
                std::uint8_t* p = page.row(y) + (bits == 24 ? 3 * x : x);
                // The grey page takes the green value as its level, so 100,150,120 is tested there
                // as grey 150.
                if (bits == 8) {
                    *p = std::uint8_t(c.green);
                    continue;
                }
                // Pixels lie in memory as blue, green, red, the reverse of the table's columns.
                p[0] = std::uint8_t(c.blue);
                p[1] = std::uint8_t(c.green);
                p[2] = std::uint8_t(c.red);
            }
        const std::string path = folder.file("g4.tif");
        ASSERT_EQ(Success, save(path, page, FormatTiffGroup4));
        Image image;
        std::string error;
        ASSERT_TRUE(readback::readTiff(path, 0, image, error)) << error;
        ASSERT_EQ(4, image.compression);
        ASSERT_EQ(1, image.bitsPerSample);
        for (std::size_t x = 0; x < std::size(rows); ++x) {
            const Row& c = rows[x];
            const bool white = bits == 24 ? c.white : c.green >= 128;
            SCOPED_TRACE(std::to_string(bits) + " bits, pixel " + std::to_string(c.red) + "," +
                         std::to_string(c.green) + "," + std::to_string(c.blue));
            // Adding the width skips the first line and lands on the middle one. The index works
            // because the reader gives one byte of 0 or 255 per pixel, even for a 1-bit file.
            EXPECT_EQ(white ? 255 : 0, image.samples[image.width + x]);
        }
    }
}

TEST_F(Imaging, AppendedPagesMakeOneMultiPageTiff) {
    const std::string path = folder.file("pages.tif");
    const int formats[] = {FormatTiff, FormatTiffPackBits, FormatTiffGroup4};
    const int bits[] = {24, 8, 1};
    // Depth and compression change from page to page, so the file must keep these settings per
    // page. The first append finds no file yet and has to create it.
    for (int page = 1; page <= 3; ++page) {
        SaveOptions options;
        options.pageNumber = page;
        ASSERT_EQ(Success, save(path, testpages::pattern(bits[page - 1]), formats[page - 1], 0, 0, SaveAppendPage,
                                options));
    }
    ASSERT_EQ(3, readback::tiffPageCount(path));
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        Image image;
        std::string error;
        ASSERT_TRUE(readback::readTiff(path, page, image, error)) << error;
        // SaveOptions counts pages from 1, while the tag in the file and the reader's index count
        // from 0: page number 1 is stored as 0.
        EXPECT_EQ(page, image.pageNumber);
        // 2 is the TIFF subfile bit that marks one page of several.
        EXPECT_EQ(2, image.subfileType) << "a page of a multi-page file";
        EXPECT_EQ(samplesOf(testpages::pattern(bits[page])), image.samples);
    }
    ASSERT_EQ(Success, save(path, testpages::pattern(8), FormatTiff)) << "without the flag the file starts anew";
    EXPECT_EQ(1, readback::tiffPageCount(path));
}

TEST_F(Imaging, SaveOptionsResolutionOverridesThePages) {
    struct Row {
        // A resolution of 0 in the options means the page's own value, decided per axis: 0 and 150
        // over 72 and 96 give 72 and 150.
        std::int32_t optionX, optionY, pageX, pageY;
        double x, y;
    } rows[] = {{600, 400, 300, 200, 600, 400}, {0, 0, 300, 200, 300, 200}, {0, 150, 72, 96, 72, 150}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.optionX) + "x" + std::to_string(row.optionY) + " over " +
                     std::to_string(row.pageX) + "x" + std::to_string(row.pageY));
        Bitmap page = testpages::pattern(8);
        page.xResolution = row.pageX;
        page.yResolution = row.pageY;
        SaveOptions options;
        options.xResolution = row.optionX;
        options.yResolution = row.optionY;
        for (int format : {FormatTiff, FormatPng, FormatJpeg}) {
            const std::string path = folder.file("page");
            ASSERT_EQ(Success, save(path, page, format, 0, 30, 1, options));
            Image image;
            std::string error;
            ASSERT_TRUE(readBack(format, path, image, error)) << error;
            // PNG keeps whole pixels per metre.
            EXPECT_NEAR(row.x, image.xResolution, 0.05) << nameOf(format);
            // 150 dpi is 5905.51 pixels per metre, so a whole number puts it about 0.012 dpi off.
            // That is more than the 0.01 used for 300 and 200 dpi, and the limit here is wider for
            // it.
            EXPECT_NEAR(row.y, image.yResolution, 0.05) << nameOf(format);
        }
    }
}

TEST_F(Imaging, BadParametersAreRefusedBeforeAnyFileIsWritten) {
    const Bitmap colour = testpages::pattern(24);
    // A default Bitmap has no pixel buffer, which must be noticed before a line is read.
    Bitmap empty;
    Bitmap shortLines = testpages::pattern(24);
    // A 24-bit line needs three bytes per pixel. One byte less is the smallest shortfall that has
    // to be refused.
    shortLines.bytesPerLine = shortLines.width * 3 - 1;
    struct Row {
        const char* what;
        // The rows refer to the bitmaps above instead of holding their own, so those must outlive
        // the table.
        const Bitmap& page;
        int format, bits, quality;
        unsigned flags;
        std::int32_t pageNumber;
        int expected;
    } rows[] = {
        {"no format (-1)", colour, -1, 0, 0, 1, 1, ErrorNoSuchFormat},
        {"unknown format", colour, 11, 0, 0, 1, 1, ErrorNoSuchFormat},
        {"1-bit JPEG", colour, FormatJpeg, 1, 30, 1, 1, ErrorInvalidParameter},
        {"8-bit Group 4", colour, FormatTiffGroup4, 8, 0, 1, 1, ErrorInvalidParameter},
        {"4 bits", colour, FormatPng, 4, 0, 1, 1, ErrorInvalidParameter},
        {"JPEG quality 1", colour, FormatJpeg, 0, 1, 1, 1, ErrorInvalidParameter},
        {"JPEG quality 256", colour, FormatJpeg, 0, 256, 1, 1, ErrorInvalidParameter},
        {"append to a PNG", colour, FormatPng, 0, 0, SaveAppendPage, 1, ErrorInvalidParameter},
        {"append page 0", colour, FormatTiff, 0, 0, SaveAppendPage, 0, ErrorInvalidParameter},
        {"no pixels", empty, FormatTiff, 0, 0, 1, 1, ErrorInvalidBitmap},
        {"lines too short", shortLines, FormatTiff, 0, 0, 1, 1, ErrorInvalidBitmap},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = folder.file("refused");
        SaveOptions options;
        options.pageNumber = row.pageNumber;
        EXPECT_EQ(row.expected, save(path, row.page, row.format, row.bits, row.quality, row.flags, options));
        // The rows share one path, so a file left behind by one of them would fail the later rows
        // as well.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    // A null path cannot go through save(), which takes a std::string, so the function is called
    // directly.
    EXPECT_EQ(ErrorInvalidParameter, L_SaveFile(nullptr, colour, FormatTiff, 0, 0, 1, {}));
}

TEST_F(Imaging, FilesThatCannotBeOpenedOrReadAreReported) {
    const Bitmap page = testpages::pattern(8);
    // The folder is not created, so opening a file inside it fails for reading and writing alike.
    const std::string missingFolder = folder.file("no such folder") + "/page";
    for (int format : {FormatBmp, FormatJpeg, FormatTiff, FormatTiffGroup4, FormatPng}) {
        SCOPED_TRACE(nameOf(format));
        EXPECT_EQ(ErrorFileOpen, save(missingFolder, page, format, 0, 30));
    }
    Bitmap loaded;
    EXPECT_EQ(ErrorFileOpen, L_LoadBitmap(missingFolder.c_str(), loaded));

    const std::string notTiff = folder.file("not.tif");
    // Despite its name the file holds a PNG. Appending has to open what is there as a TIFF, so the
    // result is a format error and not an open error.
    ASSERT_EQ(Success, save(notTiff, page, FormatPng));
    EXPECT_EQ(ErrorFileFormat, save(notTiff, page, FormatTiff, 0, 0, SaveAppendPage)) << "append to a PNG file";
}

#ifndef _WIN32
TEST_F(Imaging, AFullDiskIsAWriteFailure) {
    const Bitmap page = testpages::pattern(24, 400, 300);
    for (int format : {FormatBmp, FormatJpeg, FormatTiff, FormatTiffPackBits, FormatPng}) {
        SCOPED_TRACE(nameOf(format));
        // /dev/full opens normally and then fails writes for lack of space, which separates
        // ErrorFileWrite from ErrorFileOpen. Buffered output may meet that failure as late as the
        // final flush or close, so those results count too.
        EXPECT_EQ(ErrorFileWrite, save("/dev/full", page, format, 0, 30));
    }
}
#endif

TEST(ImagingResult, CodesMapOntoTheLibrarysResults) {
    struct Row {
        // Success is not 0: the rows for 0 and 2 show that codes without a result of their own end
        // up as 0x201722, the same as a bad format or parameter. A page that is too large shares
        // its result with lack of memory.
        int code;
        ResultCode expected;
    } rows[] = {
        {Success, rc::Ok},
        {ErrorNoMemory, 0x3150D},
        {ErrorPageTooLarge, 0x3150D},
        {ErrorFileWrite, 0x201624},
        {ErrorFileOpen, 0x201725},
        {ErrorNoSuchFormat, 0x201722},
        {ErrorFileFormat, 0x201722},
        {ErrorInvalidParameter, 0x201722},
        {0, 0x201722},
        {2, 0x201722},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(row.expected, resultOfImaging(row.code));
    }
}
