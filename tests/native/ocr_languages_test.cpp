// The panel's language table, PageManager's numbering and the matching of the engine's names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ocr/OcrLanguages.h"

namespace {

// The record starts zeroed, and strncpy stops at the field's size. A name shorter than the field
// is therefore terminated, while one that fills it would have no NUL.
OCRLang record(const char* name, std::int32_t id) {
    OCRLang r{};
    std::strncpy(r.Name, name, sizeof r.Name);
    r.LangID = id;
    return r;
}

// PageManager's table as the adapter hands it out.
std::vector<OCRLANGTABLE> pageManagerRows() {
    // Built from the same rows the lookup is tested against, so these tests check the mapping; the
    // numbers themselves are pinned by the table test below.
    std::vector<OCRLANGTABLE> rows;
    for (const ocr_lang::LanguageRow& row : ocr_lang::kLanguageRows) {
        OCRLANGTABLE r{};
        // Copies the characters without a NUL; the zeroed record supplies it as long as the name
        // is shorter than the field.
        std::memcpy(r.Name, row.name.data(), row.name.size());
        r.LangID = row.pageManagerId;
        rows.push_back(r);
    }
    return rows;
}

using Offered = std::vector<std::pair<std::int32_t, std::int32_t>>;  // panel id, engine id

// Pairs the panel's identifier from the table row with the engine's own from the record, in the
// order of the calls, so a case can check matching and order with one comparison.
Offered offered(const std::vector<OCRLang>& records) {
    Offered all;
    ocr_lang::forEachOffered(records.data(), static_cast<int>(records.size()),
                             [&all](const ocr_lang::LanguageRow& row, const OCRLang& r) {
                                 all.emplace_back(row.panelId, r.LangID);
                             });
    return all;
}

}  // namespace

// The spellings are part of the contract, since engine records are matched by exact name:
// correcting "Japanease" in the table would change which languages are found.
TEST(OcrLanguageTable, NamesAndBothNumberingsAsThePanelHasThem) {
    const struct { const char* name; int panel, pageManager; } expected[] = {
        {"Japanease", 0, 103}, {"English", 1, 15},  {"French", 2, 20},    {"German", 3, 21},   {"Italian", 4, 28},
        {"Spanish", 5, 50},    {"Port", 6, 41},     {"Dutch", 7, 14},     {"Norsk", 8, 37},    {"Swedish", 9, 52},
        {"Danish", 10, 13},    {"Chinease", 11, 102}, {"Russian", 12, 44}, {"Czech", 13, 12},  {"Hungarian", 14, 24},
        {"Polish", 15, 40},    {"Finnish", 16, 18},
    };
    // Asserted, not just expected, because the loop uses one index for both tables and would run
    // past the shorter one.
    ASSERT_EQ(std::size(expected), ocr_lang::kLanguageRows.size());
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(expected[i].name, ocr_lang::kLanguageRows[i].name);
        // The expected panel identifiers run from 0 to 16 in row order, so moving a row breaks
        // this even if its numbers stay right.
        EXPECT_EQ(expected[i].panel, ocr_lang::kLanguageRows[i].panelId);
        EXPECT_EQ(expected[i].pageManager, ocr_lang::kLanguageRows[i].pageManagerId);
    }
}

TEST(OcrLanguageTable, PanelIdentifierToPageManager) {
    const std::vector<OCRLANGTABLE> rows = pageManagerRows();
    // Identifiers 0 and 16 are the two ends of the table, and 17 and -1 lie just outside. An
    // unknown identifier gives -1, since 0 is a valid panel identifier.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 15}, {0, 103}, {11, 102}, {16, 18}, {17, -1}, {-1, -1},
                                                            {40, -1}};
    for (const auto& [panel, pageManager] : cases) {
        SCOPED_TRACE(panel);
        EXPECT_EQ(pageManager, ocr_lang::pageManagerIdOf(panel, rows.data(), static_cast<int>(rows.size())));
    }
}

TEST(OcrLanguageTable, EngineLanguageOnlyUnderThePanelsExactName) {
    const std::vector<OCRLang> records = {record("English", 7), record("Japanese", 3)};
    // Turns a null record into -1, so found and missing languages are checked in the same form. No
    // record here uses -1 as its identifier.
    const auto engineId = [&records](std::int32_t panel) {
        const OCRLang* r = ocr_lang::engineRecordOf(panel, records.data(), static_cast<int>(records.size()));
        return r ? r->LangID : -1;
    };
    EXPECT_EQ(7, engineId(1));
    EXPECT_EQ(-1, engineId(0)) << "Japanese is not the panel's Japanease";
    EXPECT_EQ(-1, engineId(17));
    EXPECT_EQ(-1, engineId(-1));
    // The same rule holds for the offered list: the "Japanese" record is passed over and leaves no
    // entry behind.
    EXPECT_EQ((Offered{{1, 7}}), offered(records));
}

TEST(OcrLanguageTable, OfferedListFollowsThePanelsOrderAndKeepsDuplicates) {
    // In the first case the engine lists German before English, yet English comes out first
    // because its panel identifier is 1 against 3. Two records of one name both stay, in the
    // engine's order. Case and a trailing blank count, so "english" and "French " are not offered.
    const struct {
        const char* what;
        std::vector<OCRLang> records;
        Offered expected;
    } rows[] = {
        {"panel order", {record("German", 21), record("English", 9)}, {{1, 9}, {3, 21}}},
        {"lower case", {record("english", 9)}, {}},
        {"listed twice", {record("Polish", 4), record("Polish", 5)}, {{15, 4}, {15, 5}}},
        {"trailing blank", {record("French ", 2)}, {}},
        {"none", {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.expected, offered(row.records));
    }
}

// A name that fills its whole field has no NUL: it is read to the field's end only.
TEST(OcrLanguageTable, NameFillingItsFieldIsReadToItsEnd) {
    OCRLang full{};
    // Overwrites every byte of the zeroed field, so no NUL is left to stop a reader that ignores
    // the field's size.
    std::memset(full.Name, 'E', sizeof full.Name);
    full.LangID = 0x45;  // would read as a further 'E' past the field
    EXPECT_EQ(std::string(32, 'E'), std::string(ocr_lang::nameOf(full)));
    // Thirty-two times 'E' is no panel name, so the record is read in full and then matches
    // nothing.
    EXPECT_TRUE(offered({full}).empty());
}
