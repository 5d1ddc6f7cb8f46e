// The virtual scanner's pages, as BMP files read back byte by byte and through the loader,
// and its settings as the environment spells them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ScannerPages.h"
#include "ScannerSettings.h"
#include "ScratchFolder.h"
#include "scan/imaging/RowReader.h"

using namespace scanner;

namespace {

std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

// 200 x 100 pixels at 100 dpi.
PageRequest smallPage(int pixelType, int bitDepth) {
    PageRequest r;
    r.areaWidth = 2000;
    r.areaLength = 1000;
    r.xResolution = r.yResolution = 100;
    r.pixelType = pixelType;
    r.bitDepth = bitDepth;
    return r;
}

int blackRuns(const imaging::Bitmap& page, std::int32_t y) {
    int runs = 0;
    bool inRun = false;
    const std::int32_t frame = std::max(1, page.width / 100);
    for (std::int32_t x = frame; x < page.width - frame; ++x) {
        const bool black = page.row(y)[3 * x] == 0;
        runs += black && !inRun;
        inRun = black;
    }
    return runs;
}

Rgb at(const imaging::Bitmap& page, std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = page.row(y) + 3 * x;
    return {p[2], p[1], p[0]};
}

bool operator==(Rgb a, Rgb b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

class ScannerPages : public ::testing::Test {
protected:
    ScratchFolder folder;
};

}  // namespace

TEST(ScannerPageRules, DepthSizeAndLevels) {
    struct Depth {
        int pixelType, bitDepth, bits;
    } depths[] = {{0, 1, 1}, {1, 8, 8}, {2, 24, 24}, {0, 0, 1}, {1, 0, 8}, {2, 7, 24}, {2, 8, 8}, {0, 24, 24}};
    for (const Depth& d : depths)
        EXPECT_EQ(d.bits, outputBits(d.pixelType, d.bitDepth)) << d.pixelType << "/" << d.bitDepth;

    EXPECT_EQ(2480, pixelsFor(8268, 300));
    EXPECT_EQ(3507, pixelsFor(11693, 300));
    EXPECT_EQ(0, pixelsFor(0, 300));

    struct Level {
        int level, brightness, contrast, adjusted;
    } levels[] = {{128, 0, 0, 128},  {200, 0, 0, 200},     {0, 1000, 0, 128},   {255, -1000, 0, 127},
                  {200, 0, -1000, 128}, {200, 0, 1000, 255}, {100, 0, 1000, 72}, {10, 5000, 0, 138},
                  {0, -300, 0, 0}};
    for (const Level& l : levels)
        EXPECT_EQ(l.adjusted, adjustLevel(l.level, l.brightness, l.contrast))
            << l.level << " b" << l.brightness << " c" << l.contrast;
}

TEST_F(ScannerPages, BmpHeadersCarryDepthPaletteAndResolution) {
    struct Row {
        int pixelType, bitDepth, bits, colours;
    } rows[] = {{0, 1, 1, 2}, {1, 8, 8, 256}, {2, 24, 24, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bits);
        const std::string path = folder.file("page" + std::to_string(row.bits) + ".bmp");
        PageRequest request = smallPage(row.pixelType, row.bitDepth);
        request.yResolution = 300;
        ASSERT_EQ(imaging::Success, writePage(path.c_str(), request, nullptr));
        const auto b = fileBytes(path);
        ASSERT_GE(b.size(), 54u);
        EXPECT_EQ('B', b[0]);
        EXPECT_EQ('M', b[1]);
        const std::uint32_t offset = 54 + 4 * row.colours;
        EXPECT_EQ(offset, u32(b, 10));
        EXPECT_EQ(200u, u32(b, 18));
        EXPECT_EQ(300u, u32(b, 22));
        EXPECT_EQ(std::uint32_t(row.bits), u32(b, 28) & 0xFFFF);
        EXPECT_EQ(3937u, u32(b, 38));
        EXPECT_EQ(11811u, u32(b, 42));
        EXPECT_EQ(std::uint32_t(row.colours), u32(b, 46));
        const std::uint32_t stride = (200 * row.bits + 31) / 32 * 4;
        EXPECT_EQ(offset + stride * 300, b.size());
        for (int i = 0; i < row.colours; ++i) {
            const int level = i * 255 / (row.colours - 1);
            ASSERT_EQ(level, b[54 + 4 * i]) << "palette entry " << i;
            ASSERT_EQ(level, b[54 + 4 * i + 2]) << "palette entry " << i;
        }
    }
}

TEST_F(ScannerPages, ThePatternReadsBackAtEveryDepth) {
    const Rgb bars[] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                        {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    struct Row {
        int pixelType, bitDepth;
    } rows[] = {{2, 24}, {1, 8}, {0, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bitDepth);
        const std::string path = folder.file("pattern.bmp");
        ASSERT_EQ(imaging::Success, writePage(path.c_str(), smallPage(row.pixelType, row.bitDepth), nullptr));
        imaging::Bitmap page;
        ASSERT_EQ(imaging::Success, imaging::L_LoadBitmap(path.c_str(), page));
        ASSERT_EQ(row.bitDepth, page.bitsPerPixel);
        for (int bar = 0; bar < 8; ++bar) {
            SCOPED_TRACE(bar);
            const std::int32_t x = (2 * bar + 1) * 200 / 16;
            const std::uint8_t* p = page.row(12);
            const Rgb c = bars[bar];
            const int grey = imaging::luminance(c.red, c.green, c.blue);
            switch (row.bitDepth) {
            case 24: EXPECT_TRUE(at(page, x, 12) == c); break;
            case 8: EXPECT_EQ(grey, p[x]); break;
            default: EXPECT_EQ(grey >= imaging::kWhiteThreshold, (p[x / 8] >> (7 - x % 8)) & 1);
            }
        }
    }
}

TEST(ScannerPattern, FrameRampAndPageMarks) {
    PageRequest request = smallPage(2, 24);
    request.pageNumber = 3;
    imaging::Bitmap front;
    ASSERT_EQ(imaging::Success, makePage(request, nullptr, front));
    EXPECT_TRUE(at(front, 0, 0) == (Rgb{0, 0, 0}));
    EXPECT_TRUE(at(front, 199, 99) == (Rgb{0, 0, 0}));
    EXPECT_LT(at(front, 10, 37).red, at(front, 100, 37).red);
    EXPECT_LT(at(front, 100, 37).red, at(front, 190, 37).red);
    EXPECT_EQ(3, blackRuns(front, 100 * 5 / 8));
    EXPECT_EQ(0, blackRuns(front, 100 * 7 / 8));

    request.backSide = true;
    request.pageNumber = 2;
    imaging::Bitmap back;
    ASSERT_EQ(imaging::Success, makePage(request, nullptr, back));
    EXPECT_EQ(0, blackRuns(back, 100 * 5 / 8));
    EXPECT_EQ(2, blackRuns(back, 100 * 7 / 8));
}

TEST(ScannerPattern, BrightnessAndContrastApplyToEveryPixel) {
    PageRequest request = smallPage(2, 24);
    request.brightness = 500;
    request.contrast = -500;
    imaging::Bitmap page;
    ASSERT_EQ(imaging::Success, makePage(request, nullptr, page));
    EXPECT_EQ(adjustLevel(0, 500, -500), at(page, 0, 0).red) << "the black frame";
    EXPECT_EQ(adjustLevel(255, 500, -500), at(page, 100, 80).green) << "white paper";
}

TEST_F(ScannerPages, ASourceImageIsScaledOntoTheArea) {
    imaging::Bitmap source;
    ASSERT_EQ(imaging::Success, imaging::allocateBitmap(source, 2, 2, 24));
    const Rgb colours[2][2] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            std::uint8_t* p = source.row(y) + 3 * x;
            p[0] = colours[y][x].blue, p[1] = colours[y][x].green, p[2] = colours[y][x].red;
        }
    imaging::Bitmap page;
    ASSERT_EQ(imaging::Success, makePage(smallPage(2, 24), &source, page));
    ASSERT_EQ(200, page.width);
    ASSERT_EQ(100, page.height);
    EXPECT_TRUE(at(page, 50, 25) == colours[0][0]);
    EXPECT_TRUE(at(page, 150, 25) == colours[0][1]);
    EXPECT_TRUE(at(page, 50, 75) == colours[1][0]);
    EXPECT_TRUE(at(page, 199, 99) == colours[1][1]);

    imaging::Bitmap bits;
    ASSERT_EQ(imaging::Success, imaging::allocateBitmap(bits, 8, 1, 1));
    bits.row(0)[0] = 0x0F;  // black left half, white right half
    ASSERT_EQ(imaging::Success, makePage(smallPage(2, 24), &bits, page));
    EXPECT_TRUE(at(page, 10, 50) == (Rgb{0, 0, 0}));
    EXPECT_TRUE(at(page, 190, 50) == (Rgb{255, 255, 255}));
}

TEST_F(ScannerPages, FailuresAreImagingResults) {
    PageRequest empty = smallPage(2, 24);
    empty.areaWidth = 0;
    imaging::Bitmap page;
    EXPECT_EQ(imaging::ErrorInvalidParameter, makePage(empty, nullptr, page));
    imaging::Bitmap noPixels;
    EXPECT_EQ(imaging::ErrorInvalidBitmap, makePage(smallPage(2, 24), &noPixels, page));
    EXPECT_EQ(imaging::ErrorFileOpen, writePage(folder.file("missing/page.bmp").c_str(), smallPage(2, 24), nullptr));
}

// The forms the library's tests set: single steps, and refused capabilities in 0x-hex.
TEST(ScannerSettings, FailureSteps) {
    const Failures none = parseFailures("");
    EXPECT_FALSE(none.initialize || none.open || none.openBusy || none.documentSize || none.noImage || none.scan);
    const Failures some = parseFailures("initialize,open-busy,docsize,capability:0x1013,capability:0x1136");
    EXPECT_TRUE(some.initialize && some.openBusy && some.documentSize);
    EXPECT_FALSE(some.open || some.noImage || some.scan);
    EXPECT_TRUE(some.refuses(0x1013));
    EXPECT_TRUE(some.refuses(0x1136));
    EXPECT_FALSE(some.refuses(0x1119));
    const Failures others = parseFailures("open,scan,noimage");
    EXPECT_TRUE(others.open && others.scan && others.noImage);
    EXPECT_FALSE(others.initialize || others.openBusy || others.documentSize);
}

TEST(ScannerSettings, UiChoice) {
    const UiChoice choice = parseUiChoice("xres=200,yres=400,pixeltype=1,width=1000,length=1500");
    EXPECT_EQ(200, choice.xResolution);
    EXPECT_EQ(400, choice.yResolution);
    EXPECT_EQ(1, choice.pixelType);
    EXPECT_EQ(1000, choice.width);
    EXPECT_EQ(1500, choice.length);
    EXPECT_TRUE(choice.unknown.empty());
    const UiChoice empty = parseUiChoice("");
    EXPECT_FALSE(empty.xResolution || empty.yResolution || empty.pixelType || empty.width || empty.length);
}
