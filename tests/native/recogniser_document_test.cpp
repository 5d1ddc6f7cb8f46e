// The engines' page reading and document writing: pages from BMP blocks of every depth the
// host hands over, and the three document formats' escaping and structure.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "recogniser/PageImage.h"
#include "recogniser/TextDocument.h"

using recogniser::DocumentFormat;

namespace {

// An information header for width x height at bits, with the rows after palette entries.
std::vector<std::uint8_t> block(std::int32_t width, std::int32_t height, std::uint16_t bits,
                                const std::vector<std::uint8_t>& paletteAndRows) {
    // Fields left at zero mean uncompressed rows and a full palette: 2 entries at 1 bit, 256 at 8.
    // The caller pads each row to 4 bytes itself.
    std::vector<std::uint8_t> bytes(40, 0);
    const std::uint32_t header = 40;
    std::memcpy(&bytes[0], &header, 4);
    std::memcpy(&bytes[4], &width, 4);
    std::memcpy(&bytes[8], &height, 4);
    bytes[12] = 1;
    std::memcpy(&bytes[14], &bits, 2);
    // 11811 * 0.0254 is 299.9994, so the reader must round to report the 300 expected below;
    // dropping the fraction would give 299.
    const std::int32_t perMetre = 11811;  // 300 dpi
    std::memcpy(&bytes[24], &perMetre, 4);
    bytes.insert(bytes.end(), paletteAndRows.begin(), paletteAndRows.end());
    return bytes;
}

}  // namespace

// In the 1 bit row the lower line is stored first: 0x80 holds indices 1, 0 (black, white) and 0x40
// holds 0, 1 (white, black), which top row first is 255, 0, 0, 255. The 24 bit bytes run blue,
// green, red, so the pixels are pure red and pure blue: 0.299 * 255 gives 76 and 0.114 * 255 gives
// 29.
TEST(RecogniserPage, EveryDepthBecomesGreyTopRowFirst) {
    const struct {
        const char* what;
        std::int32_t height;
        std::uint16_t bits;
        std::vector<std::uint8_t> data;
        std::vector<std::uint8_t> grey;
    } rows[] = {
        // 1 bit, the palette white then black (inverted against the usual), bottom-up rows.
        {"1 bit", 2, 1, {255, 255, 255, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0x40, 0, 0, 0}, {255, 0, 0, 255}},
        {"8 bit top-down", -2, 8, [] {
             std::vector<std::uint8_t> d;
             for (int i = 0; i < 256; ++i) d.insert(d.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
             // The negative height makes the first stored line the top one, so 10, 20 stays ahead
             // of 30, 40. Two zeros pad each line to 4 bytes.
             d.insert(d.end(), {10, 20, 0, 0, 30, 40, 0, 0});
             return d;
         }(), {10, 20, 30, 40}},
        {"24 bit", 1, 24, {0, 0, 255, 255, 0, 0, 0, 0}, {76, 29}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<std::uint8_t> bytes = block(2, row.height, row.bits, row.data);
        const auto page = recogniser::pageFromInfoBlock(bytes.data(), bytes.size());
        ASSERT_TRUE(page);
        EXPECT_EQ(2, page->width);
        EXPECT_EQ(300, page->xResolution);
        EXPECT_EQ(row.grey, page->pixels);
    }
}

TEST(RecogniserPage, BlocksThatAreNoPageAreRefused) {
    // Two 24-bit pixels take 6 bytes and 2 of padding, 48 with the header. Taking one byte away
    // loses only padding, yet the row counts as incomplete.
    const std::vector<std::uint8_t> good = block(2, 1, 24, {0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(recogniser::pageFromInfoBlock(good.data(), good.size()));
    EXPECT_FALSE(recogniser::pageFromInfoBlock(good.data(), good.size() - 1)) << "a row cut short";
    EXPECT_FALSE(recogniser::pageFromInfoBlock(nullptr, 0));
    std::vector<std::uint8_t> rle = good;
    rle[16] = 1;
    EXPECT_FALSE(recogniser::pageFromInfoBlock(rle.data(), rle.size())) << "compressed";
    const std::vector<std::uint8_t> wide = block(1 << 20, 1, 24, {});
    EXPECT_FALSE(recogniser::pageFromInfoBlock(wide.data(), wide.size()));
    EXPECT_FALSE(recogniser::pageFromBmpFile("BM"));
}

TEST(RecogniserDocument, FormatsByExtension) {
    // Case does not matter here, a dot in a folder name is no extension, and an extension without
    // a format of its own falls back to plain text.
    EXPECT_EQ(DocumentFormat::Rtf, recogniser::formatForPath("C:\\out\\scan.RTF"));
    EXPECT_EQ(DocumentFormat::Html, recogniser::formatForPath("scan.html"));
    EXPECT_EQ(DocumentFormat::Html, recogniser::formatForPath(".htm"));
    EXPECT_EQ(DocumentFormat::Text, recogniser::formatForPath("C:\\a.rtf\\scan"));
    EXPECT_EQ(DocumentFormat::Text, recogniser::formatForPath("scan.xls"));
}

TEST(RecogniserDocument, TextIsEscapedForEachFormat) {
    // The escapes are UTF-8 for U+2014 and U+00E9, which RTF spells in decimal as 8212 and 233.
    // The blank line that ends the first page appears in none of the three outputs.
    const std::vector<std::string> pages = {"a {b} \\c <d> & \"e\"\n\xE2\x80\x94 caf\xC3\xA9\n\n", "second\n"};
    const std::string rtf = recogniser::writeDocument(pages, DocumentFormat::Rtf);
    EXPECT_EQ(0u, rtf.rfind("{\\rtf1", 0));
    EXPECT_NE(std::string::npos, rtf.find("a \\{b\\} \\\\c <d> & \"e\"\\par"));
    EXPECT_NE(std::string::npos, rtf.find("\\u8212? caf\\u233?\\par\r\n\\page\r\nsecond\\par")) << rtf;
    const std::string html = recogniser::writeDocument(pages, DocumentFormat::Html);
    EXPECT_NE(std::string::npos, html.find("<p>a {b} \\c &lt;d&gt; &amp; &quot;e&quot;<br>\r\n\xE2\x80\x94 caf\xC3\xA9</p>"))
        << html;
    EXPECT_EQ(2u, [&] {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = html.find("<div class=\"page\">", at)) != std::string::npos; ++at) ++n;
        return n;
    }());
    // The literal is split after the byte order mark because the letter a is a hex digit and would
    // be read as part of the last escape. A form feed on its own line separates the pages.
    EXPECT_EQ("\xEF\xBB\xBF" "a {b} \\c <d> & \"e\"\r\n\xE2\x80\x94 caf\xC3\xA9\r\n\f\r\nsecond\r\n",
              recogniser::writeDocument(pages, DocumentFormat::Text));
    EXPECT_EQ("\xEF\xBB\xBF", recogniser::writeDocument({}, DocumentFormat::Text)) << "no page, still a document";
}
