// The virtual scanner's pages: its own BMP files read back byte by byte, through the host's
// loader (an independent reader) and through its own; the test document; its settings as the
// environment spells them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ScannerBmp.h"
#include "ScannerDocument.h"
#include "ScannerPages.h"
#include "ScannerSettings.h"
#include "ScannerType.h"
#include "ScratchFolder.h"
#include "imaging/Imaging.h"

using namespace scanner;

namespace {

// Opens at the end of the file so that the position gives the size, then goes back to read. A file
// that cannot be opened yields an empty vector, which is why callers check the size before they
// index.
std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<unsigned char> bytes(in ? static_cast<std::size_t>(in.tellg()) : 0);
    in.seekg(0).read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Reads a little-endian value. The top byte is made unsigned before the shift, because 128 or more
// shifted by 24 does not fit a signed int. There is no bounds check: at + 3 must lie inside the
// vector.
std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

// 200 x 100 pixels at 100 dpi.
PageRequest smallPage(int pixelType, int bitDepth) {
    // Areas are in thousandths of an inch, so 2000 * 100 / 1000 gives the 200 pixels.
    PageRequest r;
    r.areaWidth = 2000;
    r.areaLength = 1000;
    r.xResolution = r.yResolution = 100;
    r.pixelType = pixelType;
    r.bitDepth = bitDepth;
    return r;
}

// A4 at 50 dpi: 413 x 584 pixels, large enough for every part of the document.
PageRequest a4Page(int pageNumber, bool backSide = false) {
    // The pixel type and depth keep the defaults of PageRequest; tests that need others set them
    // afterwards.
    PageRequest r;
    r.areaWidth = 8268;
    r.areaLength = 11693;
    r.xResolution = r.yResolution = 50;
    r.pageNumber = pageNumber;
    r.backSide = backSide;
    return r;
}

// Widened to 64 bits before multiplying so that a large length cannot overflow, then rounded down.
std::int32_t perMille(std::int32_t length, int value) { return std::int32_t(std::int64_t(length) * value / 1000); }

// True when the pages differ somewhere between the two heights (per mille).
bool differsIn(const RgbImage& a, const RgbImage& b, Band band) {
    // The top row belongs to the band and the bottom row does not. Sizes come from the first page
    // alone, so both pages must have the same dimensions.
    for (std::int32_t y = perMille(a.height, band.top); y < perMille(a.height, band.bottom); ++y)
        for (std::int32_t x = 0; x < a.width; ++x)
            if (!(a.at(x, y) == b.at(x, y))) return true;
    return false;
}

// Pixels within a grey level of 100 of the colour: the antialiased letters' cores.
int countIn(const RgbImage& page, Band band, Rgb colour) {
    // Both side margins are left out, so the frame at the page edge is not counted as letters. The
    // comparison is by grey level, not by hue.
    int count = 0;
    for (std::int32_t y = perMille(page.height, band.top); y < perMille(page.height, band.bottom); ++y)
        for (std::int32_t x = perMille(page.width, kMarginX); x < page.width - perMille(page.width, kMarginX); ++x)
            count += std::abs(greyLevel(page.at(x, y)) - greyLevel(colour)) < 100;
    return count;
}

// GoogleTest builds a new fixture for each test, so each one works with its own ScratchFolder
// object.
class ScannerPages : public ::testing::Test {
protected:
    ScratchFolder folder;
};

}  // namespace

TEST(ScannerPageRules, DepthSizeAndLevels) {
    struct Depth {
        // Depths of 1, 8 and 24 are taken as asked whatever the pixel type, as in {2, 8, 8}.
        // Others, such as 0 or 7, fall back to the depth of the type: 1 for type 0, 8 for type 1,
        // 24 for type 2.
        int pixelType, bitDepth, bits;
    } depths[] = {{0, 1, 1}, {1, 8, 8}, {2, 24, 24}, {0, 0, 1}, {1, 0, 8}, {2, 7, 24}, {2, 8, 8}, {0, 24, 24}};
    for (const Depth& d : depths)
        EXPECT_EQ(d.bits, outputBits(d.pixelType, d.bitDepth)) << d.pixelType << "/" << d.bitDepth;

    EXPECT_EQ(2480, pixelsFor(8268, 300));
    // 11693 * 300 / 1000 is 3507.9; the fraction is dropped, not rounded.
    EXPECT_EQ(3507, pixelsFor(11693, 300));
    EXPECT_EQ(0, pixelsFor(0, 300));

    struct Level {
        // Full brightness shifts a level by 128, and contrast scales its distance from 128, down
        // to nothing at -1000 and to double at 1000. So 100 at full contrast becomes 128 - 2 * 28
        // = 72, while 200 would reach 272 and is held at 255. A brightness of 5000 counts as 1000,
        // which turns 10 into 138.
        int level, brightness, contrast, adjusted;
    } levels[] = {{128, 0, 0, 128},  {200, 0, 0, 200},     {0, 1000, 0, 128},   {255, -1000, 0, 127},
                  {200, 0, -1000, 128}, {200, 0, 1000, 255}, {100, 0, 1000, 72}, {10, 5000, 0, 138},
                  {0, -300, 0, 0}};
    for (const Level& l : levels)
        EXPECT_EQ(l.adjusted, adjustLevel(l.level, l.brightness, l.contrast))
            << l.level << " b" << l.brightness << " c" << l.contrast;

    EXPECT_EQ(3937, pixelsPerMetre(100));
    EXPECT_EQ(11811, pixelsPerMetre(300));
    // 50 / 0.0254 is 1968.5, so this value is rounded up where the pixel counts above are cut.
    EXPECT_EQ(1969, pixelsPerMetre(50));
}

TEST_F(ScannerPages, BmpHeadersCarryDepthPaletteAndResolution) {
    struct Row {
        int pixelType, bitDepth, bits, colours;
    } rows[] = {{0, 1, 1, 2}, {1, 8, 8, 256}, {2, 24, 24, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bits);
        const std::string path = folder.file("page" + std::to_string(row.bits) + ".bmp");
        PageRequest request = smallPage(row.pixelType, row.bitDepth);
        // A second resolution makes the page 200 x 300 pixels and gives the two resolution fields
        // different values, so swapped axes would show in the header checks.
        request.yResolution = 300;
        ASSERT_TRUE(writePage(path, request, nullptr));
        const auto b = fileBytes(path);
        // The 14-byte file header and the 40-byte information header must be there before the
        // fixed offsets below are read.
        ASSERT_GE(b.size(), 54u);
        EXPECT_EQ('B', b[0]);
        EXPECT_EQ('M', b[1]);
        // Palette entries take 4 bytes each, so the rows start at 62, 1078 or 54 for 1, 8 and 24
        // bits.
        const std::uint32_t offset = 54 + 4 * row.colours;
        EXPECT_EQ(b.size(), u32(b, 2)) << "bfSize";
        EXPECT_EQ(offset, u32(b, 10));
        EXPECT_EQ(40u, u32(b, 14));
        EXPECT_EQ(200u, u32(b, 18));
        EXPECT_EQ(300u, u32(b, 22)) << "positive: bottom-up";
        // Two 16-bit fields are read as one value: the planes, always 1, in the low half and the
        // depth in the high half.
        EXPECT_EQ(std::uint32_t(row.bits) << 16 | 1, u32(b, 26)) << "planes, bits";
        EXPECT_EQ(0u, u32(b, 30)) << "uncompressed";
        EXPECT_EQ(3937u, u32(b, 38));
        EXPECT_EQ(11811u, u32(b, 42));
        EXPECT_EQ(std::uint32_t(row.colours), u32(b, 46));
        // Rows are rounded up to whole 32-bit words. For 200 pixels this gives 28 bytes at 1 bit,
        // 200 at 8 bits and 600 at 24 bits.
        const std::uint32_t stride = (200 * row.bits + 31) / 32 * 4;
        EXPECT_EQ(stride * 300, u32(b, 34)) << "biSizeImage";
        EXPECT_EQ(offset + stride * 300, b.size());
        for (int i = 0; i < row.colours; ++i) {
            // The grey ramp spans the full range: 0 and 255 for two colours, the index itself for
            // 256. With 24 bits the loop does not run, so the divisor is never taken from a count
            // of 0.
            const int level = i * 255 / (row.colours - 1);
            ASSERT_EQ(level, b[54 + 4 * i]) << "palette entry " << i;
            ASSERT_EQ(level, b[54 + 4 * i + 2]) << "palette entry " << i;
        }
    }
}

// Two readers written apart agree on every pixel, at widths whose rows need padding.
TEST_F(ScannerPages, TheHostLoaderReadsEveryPixelAsWritten) {
    struct Row {
        int pixelType, bitDepth;
    } rows[] = {{2, 24}, {1, 8}, {0, 1}};
    for (const Row& row : rows) {
        PageRequest request = a4Page(3);
        request.areaWidth = 8270;  // 413 pixels: 1, 3 and 1 bytes of padding
        request.pixelType = row.pixelType;
        request.bitDepth = row.bitDepth;
        SCOPED_TRACE(row.bitDepth);
        const std::string path = folder.file("page.bmp");
        ASSERT_TRUE(writePage(path, request, nullptr));
        // The expected pixels come straight from makePage and never pass through a file, so an
        // error shared by writing and reading cannot hide.
        const RgbImage expected = makePage(request, nullptr);
        imaging::Bitmap page;
        ASSERT_EQ(imaging::Success, imaging::L_LoadBitmap(path.c_str(), page));
        ASSERT_EQ(row.bitDepth, page.bitsPerPixel);
        ASSERT_EQ(expected.width, page.width);
        ASSERT_EQ(expected.height, page.height);
        EXPECT_EQ(50, page.xResolution);
        EXPECT_EQ(50, page.yResolution);
        for (std::int32_t y = 0; y < page.height; ++y)
            for (std::int32_t x = 0; x < page.width; ++x) {
                const Rgb c = expected.at(x, y);
                const std::uint8_t* p = page.row(y);
                // The 24-bit bytes run blue, green, red. At 1 bit the leftmost pixel is the
                // highest bit, so pixel 10 is bit 5 of byte 1, and a set bit stands for a level of
                // at least kWhiteFrom.
                const bool same = row.bitDepth == 24 ? p[3 * x] == c.blue && p[3 * x + 1] == c.green &&
                                                           p[3 * x + 2] == c.red
                                  : row.bitDepth == 8 ? greyLevel(c) == p[x]
                                                      : (greyLevel(c) >= kWhiteFrom) == ((p[x / 8] >> (7 - x % 8)) & 1);
                // Stops at the first wrong pixel; a shifted row would otherwise report thousands.
                if (!same) FAIL() << "pixel " << x << "," << y;
            }
    }
}

TEST_F(ScannerPages, ItReadsItsOwnPagesBackAsSources) {
    const RgbImage colour = makePage(smallPage(2, 24), nullptr);
    struct Row {
        int bits;
        // What a colour turns into after being stored at that depth: unchanged, its grey level in
        // the three channels, or pure black or white.
        Rgb (*expect)(Rgb);
    } rows[] = {{24, [](Rgb c) { return c; }},
                {8, [](Rgb c) { const auto g = greyLevel(c); return Rgb{g, g, g}; }},
                {1, [](Rgb c) { return greyLevel(c) >= kWhiteFrom ? Rgb{255, 255, 255} : Rgb{0, 0, 0}; }}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bits);
        const std::string path = folder.file("source.bmp");
        // The same path is written each time, so the file left after the loop is the 1-bit one.
        // The broken variants below start from it.
        ASSERT_TRUE(writeBmp(path, colour, row.bits, 100, 100));
        const auto read = readBmp(path);
        ASSERT_TRUE(read);
        ASSERT_EQ(colour.width, read->width);
        ASSERT_EQ(colour.height, read->height);
        for (std::size_t i = 0; i < colour.pixels.size(); ++i)
            ASSERT_TRUE(row.expect(colour.pixels[i]) == read->pixels[i]) << "pixel " << i;
    }

    const std::string path = folder.file("source.bmp");
    std::vector<unsigned char> bytes = fileBytes(path);
    // Each case overwrites one byte and keeps only the first bytes of the file. Offset 28 is the
    // depth and 30 the compression. Writing B at 0 changes no byte, so in those rows the length
    // alone is at fault.
    struct Broken {
        const char* what;
        std::size_t at;
        unsigned char value;
        std::size_t keep;
    } broken[] = {{"not a BMP", 0, 'X', bytes.size()}, {"compressed", 30, 1, bytes.size()},
                  {"4 bits", 28, 4, bytes.size()}, {"cut short", 0, 'B', bytes.size() - 1},
                  {"no header", 0, 'B', 20}};
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.what);
        std::vector<unsigned char> changed(bytes.begin(), bytes.begin() + std::ptrdiff_t(b.keep));
        // Happens after the cut, so the offset must be smaller than the length kept.
        changed[b.at] = b.value;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before readBmp opens the file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(changed.data()), std::streamsize(changed.size()));
        EXPECT_FALSE(readBmp(path));
    }
    EXPECT_FALSE(readBmp(folder.file("missing.bmp")));
}

TEST(ScannerDocument, ShowsItsPartsWhereTheLayoutPutsThem) {
    const RgbImage page = makePage(a4Page(1), nullptr);
    ASSERT_EQ(413, page.width);
    ASSERT_EQ(584, page.height);
    EXPECT_TRUE(page.at(0, 0) == kInk) << "the frame";
    EXPECT_TRUE(page.at(412, 583) == kInk);
    // Text and figures lie between equal margins, and the sample points below are fractions of
    // this span.
    const std::int32_t margin = perMille(page.width, kMarginX), span = page.width - 2 * margin;
    // One pixel in from the corner of the band, clear of rounding at its edge.
    EXPECT_TRUE(page.at(margin + 1, perMille(page.height, kTitleBand.top) + 1) == kTitleBar);
    EXPECT_TRUE(page.at(margin / 2, page.height / 2) == kPaper) << "the margin stays blank";

    const std::int32_t wedgeY = perMille(page.height, (kWedgeBand.top + kWedgeBand.bottom) / 2);
    for (int step = 0; step < kWedgeSteps; ++step) {
        // The middle of a step is an odd multiple of half a step, so rounding cannot move the
        // sample into the neighbouring one.
        const Rgb c = page.at(margin + span * (2 * step + 1) / (2 * kWedgeSteps), wedgeY);
        // The steps run evenly from 0 on the left to 255 on the right.
        EXPECT_EQ(step * 255 / (kWedgeSteps - 1), c.red) << "wedge step " << step;
        EXPECT_TRUE(c.red == c.green && c.green == c.blue);
    }
    const std::int32_t patchY = perMille(page.height, (kPatchBand.top + kPatchBand.bottom) / 2);
    // Each patch has four 24ths of the span, and the sample lies one 24th into it: 1/24 for the
    // first and 21/24 for the last.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(page.at(margin + span * (4 * i + 1) / 24, patchY) == kPatches[i]) << "patch " << i;

    EXPECT_GT(countIn(page, kTitleBand, kPaper), 0) << "white letters on the title bar";
    for (Band band : {kPageNumberBand, kSideBand, kTextBand, kFooterBand})
        EXPECT_GT(countIn(page, band, kInk), 0) << "letters between " << band.top << " and " << band.bottom;
}

TEST(ScannerDocument, PagesAndSidesDifferWhereTheySay) {
    const RgbImage one = makePage(a4Page(1), nullptr);
    EXPECT_TRUE(one.pixels == makePage(a4Page(1), nullptr).pixels) << "deterministic";
    // The page number shows in its own band and again in the footer. The title, the side and the
    // wedge must not depend on it.
    const RgbImage two = makePage(a4Page(2), nullptr);
    EXPECT_TRUE(differsIn(one, two, kPageNumberBand));
    EXPECT_TRUE(differsIn(one, two, kFooterBand));
    EXPECT_FALSE(differsIn(one, two, kTitleBand));
    EXPECT_FALSE(differsIn(one, two, kSideBand));
    EXPECT_FALSE(differsIn(one, two, kWedgeBand));

    const RgbImage back = makePage(a4Page(1, true), nullptr);
    // Turning the page over changes the side band but leaves the page number as it was.
    EXPECT_TRUE(differsIn(one, back, kSideBand));
    EXPECT_FALSE(differsIn(one, back, kPageNumberBand));
}

// At every size and resolution the lines stay within the margins, the body holds whole
// sentences only, and the facts stay on the page.
TEST(ScannerDocument, TextStaysOnThePageInWholeSentences) {
    const struct {
        const char* what;
        std::int32_t areaWidth, areaLength, resolution;
    } rows[] = {{"A4 300 dpi", 8268, 11693, 300}, {"A4 200 dpi", 8268, 11693, 200}, {"letter 50 dpi", 8500, 11000, 50},
                {"A5 landscape 150 dpi", 8268, 5827, 150}, {"legal 100 dpi", 8500, 14000, 100},
                {"narrow strip 300 dpi", 2000, 11693, 300}, {"card 75 dpi", 3544, 2363, 75}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The same rounding down as pixelsFor: the card at 75 dpi is 265 x 177 pixels.
        const std::int32_t width = row.areaWidth * row.resolution / 1000, height = row.areaLength * row.resolution / 1000;
        const std::vector<std::string> lines = documentLines(width, height, {7, true, row.resolution, row.resolution, 8});
        // Title, page number, side and footer are there at any size, so four lines are the least.
        // The body between them may be empty on a small page.
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ("Virtual Scanner Test Document", lines[0]);
        EXPECT_EQ("Page 7", lines[1]);
        EXPECT_EQ("Back side", lines[2]);
        EXPECT_EQ("Page 7, " + std::to_string(row.resolution) + " by " + std::to_string(row.resolution) + " dpi, 8 bit",
                  lines.back());
        std::string body;
        // Joins the lines from the fourth to the last but one. The space added after each makes a
        // finished sentence end in a full stop and a space, whether or not the line was wrapped.
        for (std::size_t i = 3; i + 1 < lines.size(); ++i) body += lines[i] + " ";
        if (!body.empty()) {
            EXPECT_EQ(". ", body.substr(body.size() - 2)) << "the body ends with a sentence: " << body;
        }

        RgbImage page(width, height, kPaper);
        drawDocument(page, {7, true, row.resolution, row.resolution, 8});
        // The last column of the left margin; the loop below mirrors it on the right. A line drawn
        // too wide would ink one of the two.
        const std::int32_t margin = perMille(width, kMarginX) - 1;
        for (std::int32_t y = perMille(height, kTextBand.top); y < perMille(height, kTextBand.bottom); ++y)
            for (std::int32_t x : {margin, width - 1 - margin})
                EXPECT_TRUE(page.at(x, y) == kPaper) << "the margin at " << x << "," << y << " is blank";
    }
}

// The letters are the typeface's, antialiased; two texts of one width differ in their pixels.
TEST(ScannerDocument, TypeTextIsDrawnAndClipped) {
    RgbImage one(200, 60, kPaper), other(200, 60, kPaper);
    drawTypeText(one, 10, 40, 32, "Minimum", kInk);
    drawTypeText(other, 10, 40, 32, "Maximum", kInk);
    EXPECT_FALSE(one.pixels == other.pixels);
    int grey = 0;
    // Counts values strictly between the extremes, which unblended letters would not produce.
    for (const Rgb& c : one.pixels) grey += c.red > 0 && c.red < 255;
    EXPECT_GT(grey, 0) << "edges are blended";
    // Advance grows with the size, so doubling the size doubles the width to within half a pixel.
    EXPECT_NEAR(textAdvance("Minimum", 32), 2 * textAdvance("Minimum", 16), 0.5);
    RgbImage small(30, 30, kPaper);
    // One text begins left of the image and the other close to its right edge, both at a size
    // larger than the image itself, so the letters cross its borders.
    drawTypeText(small, -20, 5, 40, "Page", kInk);
    drawTypeText(small, 28, 60, 40, "Page", kInk);
    EXPECT_EQ(900u, small.pixels.size());
}

TEST(ScannerDocument, AnyPageSizeIsDrawnInsideThePage) {
    // At 1 x 1 each per mille position below 1000 rounds down to 0, so bands have no height and
    // the drawing has to cope with empty areas. The long thin pages do this along one axis only.
    const std::int32_t sizes[][2] = {{1, 1}, {2, 3}, {7, 900}, {900, 7}, {61, 43}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        RgbImage page(size[0], size[1], kInk);
        drawDocument(page, {12345, true, 300, 300, 24});
        EXPECT_EQ(std::size_t(size[0]) * std::size_t(size[1]), page.pixels.size());
    }
}

TEST(ScannerPattern, BrightnessAndContrastApplyToEveryPixel) {
    PageRequest request = smallPage(2, 24);
    request.brightness = 500;
    request.contrast = -500;
    const RgbImage page = makePage(request, nullptr);
    // The expected levels come from adjustLevel, whose own numbers are checked in
    // DepthSizeAndLevels. This test shows that makePage applies it to dark and light pixels alike.
    EXPECT_EQ(adjustLevel(0, 500, -500), page.at(0, 0).red) << "the black frame";
    EXPECT_EQ(adjustLevel(255, 500, -500), page.at(6, 50).green) << "white paper";
}

TEST_F(ScannerPages, ASourceImageIsScaledOntoTheArea) {
    const Rgb colours[2][2] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};
    RgbImage source(2, 2, kInk);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) source.at(x, y) = colours[y][x];
    const RgbImage page = makePage(smallPage(2, 24), &source);
    ASSERT_EQ(200, page.width);
    ASSERT_EQ(100, page.height);
    // Each source pixel covers 100 x 50 page pixels, so the first three samples are centres of
    // their quarters. The last is the final pixel of the page, which must still map to the second
    // column and row and not beyond. The exact colours show no blending at these points.
    EXPECT_TRUE(page.at(50, 25) == colours[0][0]);
    EXPECT_TRUE(page.at(150, 25) == colours[0][1]);
    EXPECT_TRUE(page.at(50, 75) == colours[1][0]);
    EXPECT_TRUE(page.at(199, 99) == colours[1][1]);
}

// A page of several bands (each about a megapixel, the last one short) is written as makePage
// makes it whole; each row writes over the longer file of the row before, which leaves no tail.
TEST_F(ScannerPages, APageWrittenBandByBandIsThePageMadeWhole) {
    RgbImage source(3, 2, kInk);
    // Six distinct colours, each channel within a byte: red runs from 0 to 200, green from 255
    // down to 105 and blue from 90 to 190.
    for (std::size_t i = 0; i < source.pixels.size(); ++i)
        source.pixels[i] = Rgb{std::uint8_t(40 * i), std::uint8_t(255 - 30 * i), std::uint8_t(90 + 20 * i)};
    struct Row {
        int pixelType, bits;
        const RgbImage* source;
    } rows[] = {{2, 24, nullptr}, {1, 8, &source}, {0, 1, nullptr}};
    const std::string banded = folder.file("banded.bmp"), whole = folder.file("whole.bmp");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.bits) + (row.source ? " from a source" : ""));
        PageRequest request = a4Page(4);
        // 11693 * 223 / 1000 is 2607, and 413 * 2607 is 1076691 pixels, a little over one
        // megapixel.
        request.yResolution = 223;  // 413 x 2607 pixels
        request.pixelType = row.pixelType;
        request.brightness = 100;
        request.contrast = 200;
        ASSERT_TRUE(writePage(banded, request, row.source));
        // The reference file is removed first so it starts fresh, while the banded one keeps its
        // longer predecessor.
        std::remove(whole.c_str());
        // The resolutions have to repeat those of the request, because they are stored in the
        // header and the files are compared whole.
        ASSERT_TRUE(writeBmp(whole, makePage(request, row.source), row.bits, 50, 223));
        EXPECT_TRUE(fileBytes(whole) == fileBytes(banded));
    }
}

TEST_F(ScannerPages, NothingToWriteOrNowhereToWriteFails) {
    PageRequest empty = smallPage(2, 24);
    empty.areaWidth = 0;
    EXPECT_TRUE(makePage(empty, nullptr).pixels.empty());
    EXPECT_FALSE(writePage(folder.file("empty.bmp"), empty, nullptr));
    // An image without pixels is not the same as no image: a null pointer asks for the test
    // document, while an empty source makes writing fail.
    const RgbImage noPixels;
    EXPECT_FALSE(writePage(folder.file("nosource.bmp"), smallPage(2, 24), &noPixels));
    EXPECT_FALSE(writePage(folder.file("missing/page.bmp"), smallPage(2, 24), nullptr));
    // Only depths of 1, 8 and 24 are written in these tests; 4 is refused even though the page
    // itself is valid.
    EXPECT_FALSE(writeBmp(folder.file("odd.bmp"), makePage(smallPage(2, 24), nullptr), 4, 100, 100));
}

// The forms the library's tests set: single steps, and refused capabilities in 0x-hex.
TEST(ScannerSettings, FailureSteps) {
    const Failures none = parseFailures("");
    EXPECT_FALSE(none.initialize || none.open || none.openBusy || none.documentSize || none.noImage || none.scan);
    // Steps are matched as whole words, so open-busy must not set open. Several capability entries
    // add up, and refuses answers false for a number that was not listed.
    const Failures some = parseFailures("initialize,open-busy,docsize,capability:0x1013,capability:0x1136");
    EXPECT_TRUE(some.initialize && some.openBusy && some.documentSize);
    EXPECT_FALSE(some.open || some.noImage || some.scan);
    EXPECT_TRUE(some.refuses(0x1013));
    EXPECT_TRUE(some.refuses(0x1136));
    EXPECT_FALSE(some.refuses(0x1119));
    // The steps missing from the first list, so between them the two lists set each flag once.
    const Failures others = parseFailures("open,scan,noimage");
    EXPECT_TRUE(others.open && others.scan && others.noImage);
    EXPECT_FALSE(others.initialize || others.openBusy || others.documentSize);
}

TEST(ScannerSettings, UiChoice) {
    // Each key sets its own field, and unknown stays empty when the keys are recognised.
    const UiChoice choice = parseUiChoice("xres=200,yres=400,pixeltype=1,width=1000,length=1500");
    EXPECT_EQ(200, choice.xResolution);
    EXPECT_EQ(400, choice.yResolution);
    EXPECT_EQ(1, choice.pixelType);
    EXPECT_EQ(1000, choice.width);
    EXPECT_EQ(1500, choice.length);
    EXPECT_TRUE(choice.unknown.empty());
    const UiChoice empty = parseUiChoice("");
    // Fields that the text does not mention must test as false.
    EXPECT_FALSE(empty.xResolution || empty.yResolution || empty.pixelType || empty.width || empty.length);
}
