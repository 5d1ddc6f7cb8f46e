// The OmniPage stand-in's settings and its record of a block, which the scan-to-OCR tests
// read as the oracle of what the library handed over.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "omnipage/EngineSettings.h"

TEST(OmniPageStandIn, LanguagesByNameAndIdentifier) {
    const std::vector<OCRLang> languages = omnipage::languageList("English=7|Klingon = x=0x1F|no separator|" +
                                                                  std::string(40, 'N') + "=3");
    ASSERT_EQ(3u, languages.size());
    EXPECT_EQ(std::string("English"), languages[0].Name);
    EXPECT_EQ(7, languages[0].LangID);
    EXPECT_EQ(std::string("Klingon = x"), languages[1].Name) << "the name runs to the last '='";
    EXPECT_EQ(0x1F, languages[1].LangID);
    EXPECT_EQ(std::string(32, 'N'), std::string(languages[2].Name, sizeof languages[2].Name)) << "no NUL left";
    EXPECT_EQ(3u, omnipage::languageList("").size());
}

TEST(OmniPageStandIn, FormatPairsWithTheirNuls) {
    EXPECT_EQ(std::string("Text\0txt\0HTML 3.2\0htm\0", 22), omnipage::formatList("Text=txt|HTML 3.2=htm"));
    EXPECT_EQ(std::string("Microsoft Excel 2003, XP\0xls\0", 29), omnipage::formatList("Microsoft Excel 2003, XP=xls"));
}

TEST(OmniPageStandIn, FailureWordsAreWholeItems) {
    EXPECT_TRUE(omnipage::listed("process,languages", "languages"));
    EXPECT_FALSE(omnipage::listed("listformats-empty", "listformats"));
    EXPECT_FALSE(omnipage::listed("", "process"));
}

// The checksum covers the rows only: a palette byte does not change it, a pixel byte does.
TEST(OmniPageStandIn, BlockRecordHashesThePixelsAfterThePalette) {
    std::vector<std::uint8_t> block(40 + 8 + 8, 0);
    block[4] = 3;    // width
    block[8] = 2;    // height
    block[14] = 1;   // bits
    block[32] = 2;   // colours used
    const std::string first = omnipage::describeBlock(block.data(), block.size());
    EXPECT_EQ(0u, first.rfind("block 56 header 3 2 1 colours 2 pixels 0x", 0)) << first;
    block[40] = 0xFF;
    EXPECT_EQ(first, omnipage::describeBlock(block.data(), block.size()));
    block[48] = 0x80;
    EXPECT_NE(first, omnipage::describeBlock(block.data(), block.size()));
    EXPECT_EQ("block 12", omnipage::describeBlock(block.data(), 12));
}
