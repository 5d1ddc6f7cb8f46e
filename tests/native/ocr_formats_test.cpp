// The engine's format list: the walk that stays inside the buffer, and the renaming of the
// panel's result formats.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ocr/OutputFormats.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Each text keeps its own NUL and nothing closes the list as a whole, so its size is the exact
// number of bytes used: {"Text", "txt"} gives 5 + 4 = 9, and {"HTML 3.2", "htm"} adds 9 + 4 for
// 22.
std::string listOf(const Pairs& pairs) {
    std::string list;
    for (const auto& [name, extension] : pairs) list += name + '\0' + extension + '\0';
    return list;
}

// `allocated` is the real room and `reported` the size an engine would claim, kept apart so that a
// case can make them disagree.
Pairs walk(const std::string& bytes, std::size_t allocated, std::size_t reported) {
    // Exactly `allocated` bytes on the heap, so the sanitizers catch a read past them.
    std::vector<char> buffer(bytes.begin(), bytes.end());
    // Cuts the bytes when `allocated` is smaller and appends zero bytes when it is larger, so one
    // helper gives both truncated lists and lists with slack behind them.
    buffer.resize(allocated);
    Pairs pairs;
    // The texts are copied into strings of their own, because the buffer is gone once walk
    // returns.
    ocr_format::forEachPair(buffer.data(), buffer.size(), reported, [&pairs](const ocr_format::FormatPair& pair) {
        pairs.emplace_back(std::string(pair.name), std::string(pair.extension));
    });
    return pairs;
}

// The file type is the row index and is not range-checked here, so a case has to name a row that
// exists.
std::string formatName(const FileTypeRows& rows, int fileType) { return rows[static_cast<std::size_t>(fileType)].FormatName; }

// Works on a copy of the table, so a rename in one case cannot carry over into the next. The pairs
// are applied in list order, which the first-wins cases depend on.
FileTypeRows matched(const Pairs& pairs) {
    FileTypeRows rows = FileTypeTable;
    const std::string list = listOf(pairs);
    ocr_format::forEachPair(list.data(), list.size(), list.size(),
                            [&rows](const ocr_format::FormatPair& pair) { ocr_format::renameRowFor(rows, pair); });
    return rows;
}

}  // namespace

TEST(OcrFormatList, WalkStopsAtTheReportedSize) {
    const std::string list = listOf({{"Text", "txt"}, {"HTML 3.2", "htm"}});
    EXPECT_EQ((Pairs{{"Text", "txt"}, {"HTML 3.2", "htm"}}), walk(list, list.size() * 2, list.size()));
    // The first pair takes bytes 0 to 8, so with 9 reported the second one is not begun.
    EXPECT_EQ((Pairs{{"Text", "txt"}}), walk(list, list.size() * 2, 9)) << "the second pair starts at 9";
    // With 10 reported the second pair starts inside the reported size, at 9, and is delivered
    // whole although it ends at 22: where a pair starts decides, not where it ends.
    EXPECT_EQ((Pairs{{"Text", "txt"}, {"HTML 3.2", "htm"}}), walk(list, list.size() * 2, 10));
    EXPECT_TRUE(walk(list, list.size() * 2, 0).empty());
}

// An engine that reports more than it was given room for, or leaves a text without its NUL.
TEST(OcrFormatList, WalkNeverReadsPastTheBuffer) {
    const std::string list = listOf({{"Text", "txt"}});
    // The two spare zero bytes read as a pair of empty texts; after them the walk stops at the
    // buffer's end, at 11, despite the 1000 reported.
    EXPECT_EQ((Pairs{{"Text", "txt"}, {"", ""}}), walk(list, list.size() + 2, 1000));
    EXPECT_EQ((Pairs{{"Text", "tx"}}), walk(std::string("Text\0txt", 8), 7, 1000)) << "cut at the buffer's end";
    // The name itself is cut and has no NUL, so it ends with the buffer and the extension comes
    // out empty.
    EXPECT_EQ((Pairs{{"Tex", ""}}), walk("Text", 3, 3));
}

TEST(OcrFormatList, SameFormatOnlyForTheNamedPairs) {
    // The engine's name stands first and the panel's second. The first five pairs join different
    // spellings; the others are panel names that must match themselves.
    const std::pair<const char*, const char*> same[] = {
        {"HTML 3.2", "HTML"}, {"Microsoft Excel 97", "Excel Office 97"}, {"WordPad", "Word 7.0"},
        {"WordPerfect 8", "WordPerfect 8.0"}, {"Text", "ASCII Std"}, {"ASCII Std", "ASCII Std"},
        {"Excel 5.0", "Excel 5.0"}, {"Excel Office 97", "Excel Office 97"}, {"HTML", "HTML"},
        {"Lotus Word Pro", "Lotus Word Pro"}, {"Lotus123", "Lotus123"}, {"Windows Write", "Windows Write"},
        {"Word 7.0", "Word 7.0"}, {"WordPerfect 8.0", "WordPerfect 8.0"},
    };
    for (const auto& [engine, panel] : same) EXPECT_TRUE(ocr_format::IsSameOutputFormat(engine, panel)) << engine;
    // Near misses, each tried against every row of the table: another version number, a name that
    // merely contains "Text", or "text" in lower case must not match.
    const char* never[] = {"HTML 4.0", "Microsoft Excel 2003, XP", "RTF Word 2000", "RTF Word 97", "WordPerfect 9, 10",
                           "Formatted Text", "ISO Text", "ASCII Smart", "WordPerfect 7.0", "text", ""};
    for (const char* engine : never)
        for (const auto& row : FileTypeTable) EXPECT_FALSE(ocr_format::IsSameOutputFormat(engine, row.FormatName)) << engine;
    EXPECT_FALSE(ocr_format::IsSameOutputFormat(nullptr, "HTML"));
    EXPECT_FALSE(ocr_format::IsSameOutputFormat("HTML", nullptr));
    // Both names occur in the list above, but in different pairs, so knowing each name is not
    // enough.
    EXPECT_FALSE(ocr_format::IsSameOutputFormat("Text", "Word 7.0")) << "a pair of other formats";
}

TEST(OcrFormatList, FirstPairThatRenamesARowWins) {
    // `fileType` picks the row to look at after all pairs are applied, and `name` is what it must
    // then hold. In the second case "ASCII Std" equals the name row 15 already has, so it does not
    // count as a rename and the later "Text" still takes effect. Rows 19 and 20 are both xls, so
    // there the name has to choose between them.
    const struct {
        const char* what;
        Pairs pairs;
        int fileType;
        const char* name;
    } rows[] = {
        {"Text before ASCII Std", {{"Text", "txt"}, {"ASCII Std", "txt"}}, 15, "Text"},
        {"ASCII Std keeps the name Text stands for", {{"ASCII Std", "txt"}, {"Text", "txt"}}, 15, "Text"},
        {"Excel 97 renames 20", {{"Microsoft Excel 97", "xls"}}, 20, "Microsoft Excel 97"},
        {"and leaves 19", {{"Microsoft Excel 97", "xls"}}, 19, "Excel 5.0"},
        {"HTML 4.0 renames nothing", {{"HTML 4.0", "htm"}}, 18, "HTML"},
        {"extension must match", {{"HTML 3.2", "html"}}, 18, "HTML"},
        {"extension case counts", {{"WordPad", "RTF"}}, 17, "Word 7.0"},
        {"WordPad", {{"WordPad", "rtf"}}, 17, "WordPad"},
        {"no name for csv", {{"Excel 5.0", "csv"}}, 21, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.name, formatName(matched(row.pairs), row.fileType));
    }
}
