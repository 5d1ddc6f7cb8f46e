// What the OCR callbacks read from a scanned BMP: block layouts by depth, the block itself
// from files built here byte by byte, and the resolution rounding.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <OmniPageOcr.h>

#include "OcrMemoryImage.h"
#include "ocr/BitmapBlock.h"

namespace {

// BMP numbers are stored low byte first: 11811 is 0x2E23 and becomes 23 2E 00 00. The caller makes
// sure that four bytes exist from at onwards.
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A BMP of the given depth with `paletteBytes` of palette and `rowSize` x |height| pixel
// bytes counting up from 1; colours-used as stored.
std::vector<std::uint8_t> bmp(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t paletteBytes,
                              std::uint32_t rowSize, std::uint32_t coloursUsed = 0) {
    // A negative height marks a top-down image, and its size still follows from the absolute
    // value. The header keeps the sign.
    const std::uint32_t rows = static_cast<std::uint32_t>(height < 0 ? -height : height);
    // File header, information header, palette and rows, in that order. The pixel offset written
    // below is the sum of the first three.
    std::vector<std::uint8_t> bytes(14 + 40 + paletteBytes + rowSize * rows);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    put32(bytes, 10, 14 + 40 + paletteBytes);
    put32(bytes, 14, 40);
    put32(bytes, 18, static_cast<std::uint32_t>(width));
    put32(bytes, 22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = static_cast<std::uint8_t>(bits);
    // Pixels per metre: 300 dpi across and 100 dpi down. They differ so that a reader that swaps
    // the two is noticed.
    put32(bytes, 38, 11811);
    put32(bytes, 42, 3937);
    put32(bytes, 46, coloursUsed);
    // The pattern starts at 1 right behind the headers, so it fills the palette too, and wraps
    // after 255. Shifted or swapped bytes change the comparison.
    for (std::size_t i = 54; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i - 53);
    return bytes;
}

ocr_bmp::InfoHeader header(std::int32_t width, std::int32_t height, std::uint16_t bits) {
    return {width, height, bits, 0, 0};
}

}  // namespace

// A row is the width in bits rounded up to a multiple of four bytes: 177 pixels of 24 bits are 531
// bytes, stored as 532. The block adds the 40-byte header and the palette, so 1001 x 10 at 8 bits
// gives 1004 * 10 + 1024 + 40 = 11104. An image of no size still has its header and palette.
TEST(OcrBitmapBlock, LayoutByDepth) {
    const struct {
        std::int32_t width, height;
        std::uint16_t bits;
        std::uint32_t rowSize, palette, block, colours;
    } rows[] = {
        {1001, 10, 8, 1004, 1024, 11104, 256},
        {100, 3, 1, 16, 8, 16 * 3 + 8 + 40, 2},
        {1, 1, 1, 4, 8, 52, 2},
        {33, 2, 1, 8, 8, 64, 2},
        {5, 2, 4, 4, 64, 112, 16},
        {9, 1, 4, 8, 64, 112, 16},
        {177, 118, 24, 532, 0, 532 * 118 + 40, 0},
        {4, 1, 24, 12, 0, 52, 0},
        {0, 0, 8, 0, 1024, 1064, 256},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << "x" << row.bits);
        const auto layout = ocr_bmp::blockLayoutOf(header(row.width, row.height, row.bits));
        // Stops the test before an empty layout is dereferenced.
        ASSERT_TRUE(layout);
        EXPECT_EQ(row.rowSize, layout->rowSize);
        EXPECT_EQ(row.palette, layout->paletteBytes);
        EXPECT_EQ(row.block, layout->blockSize);
        EXPECT_EQ(row.colours, layout->coloursUsed);
    }
}

TEST(OcrBitmapBlock, OtherDepthsTopDownAndOversizedHaveNoLayout) {
    const ocr_bmp::InfoHeader none[] = {
        header(10, 10, 16), header(10, 10, 32), header(10, 10, 0), header(10, 10, 2),
        header(10, -10, 24), header(-10, 10, 24), header(0x7FFFFFFF, 0x7FFFFFFF, 24), header(70000, 70000, 24),
    };
    for (const auto& h : none) EXPECT_FALSE(ocr_bmp::blockLayoutOf(h)) << h.width << "x" << h.height << "x" << h.bitCount;
}

// Per metre times 0.0254, rounded to nearest. 11811 gives 299.9994, which truncation would turn
// into 299. 19 gives 0.48 and 20 gives 0.51, one on each side of the half.
TEST(OcrBitmapBlock, ResolutionRoundsWithTheSingleFactor) {
    const std::pair<std::int32_t, std::int32_t> rows[] = {{11811, 300}, {3937, 100}, {1969, 50}, {2834, 72}, {0, 0},
                                                          {19, 0}, {20, 1}};
    for (const auto& [perMetre, dpi] : rows) EXPECT_EQ(dpi, ocr_bmp::dotsPerInch(perMetre)) << perMetre;
}

TEST(OcrBitmapBlock, BlockIsTheFileFromItsInfoHeaderWithColoursSet) {
    // The file claims 4 colours used but carries the full 1024-byte palette.
    const std::vector<std::uint8_t> file = bmp(5, 2, 8, 1024, 8, 4);
    ocr_test::MemoryImage image(file);
    ocr_test::HeapStore store;
    ASSERT_EQ(OCR_IMAGE_READY, ocr_bmp::readImageBlock(image, store));
    // The last 16 bytes are two rows of 5 pixels, each padded to 8.
    ASSERT_EQ(40u + 1024 + 16, store.size());
    std::vector<std::uint8_t> expected(file.begin() + 14, file.end());
    // Colours used is at 46 in the file and so at 32 once the 14-byte file header is gone. The
    // block must say 256 there, whatever the file said.
    put32(expected, 32, 256);
    EXPECT_EQ(expected, std::vector<std::uint8_t>(store.block(), store.block() + store.size()));
}

// Without a palette the layout has no colour count to put in, so the file's 7 passes through
// unchanged.
TEST(OcrBitmapBlock, TwentyFourBitKeepsItsColoursUsed) {
    const std::vector<std::uint8_t> file = bmp(2, 2, 24, 0, 8, 7);
    ocr_test::MemoryImage image(file);
    ocr_test::HeapStore store;
    ASSERT_EQ(OCR_IMAGE_READY, ocr_bmp::readImageBlock(image, store));
    EXPECT_EQ(7, store.block()[32]);
}

// The cuts sit right at the limits: one byte missing from the rows, no information header at all,
// and 53 bytes where the two headers need 54. The "no memory" row uses a complete file, so its
// failure can come only from the store.
TEST(OcrBitmapBlock, UnreadableImagesFail) {
    std::vector<std::uint8_t> shortOfRows = bmp(5, 2, 8, 1024, 8);
    shortOfRows.pop_back();
    const std::vector<std::uint8_t> whole = bmp(5, 2, 8, 1024, 8);
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
        bool memory;
    } rows[] = {
        {"one byte short of the rows", shortOfRows, true},
        {"file header only", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 14), true},
        {"information header cut", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 53), true},
        {"sixteen bits", bmp(5, 2, 16, 0, 12), true},
        {"top-down", bmp(5, -2, 24, 0, 16), true},
        {"no memory", whole, false},
        {"empty", {}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ocr_test::MemoryImage image(row.file);
        ocr_test::HeapStore store(row.memory);
        EXPECT_EQ(OCR_IMAGE_FAILED, ocr_bmp::readImageBlock(image, store));
    }
}

TEST(OcrBitmapBlock, GeometryFromTheInformationHeader) {
    const std::vector<std::uint8_t> file = bmp(177, 118, 24, 0, 532);
    ocr_test::MemoryImage image(file);
    const auto geometry = ocr_bmp::readGeometry(image);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(300, geometry->xResolution);
    EXPECT_EQ(100, geometry->yResolution);
    EXPECT_EQ(177, geometry->width);
    EXPECT_EQ(118, geometry->height);
    // One byte less than the two headers together. The geometry needs all of the information
    // header, though none of the pixels.
    ocr_test::MemoryImage cut(file.data(), 53);
    EXPECT_FALSE(ocr_bmp::readGeometry(cut));
}
