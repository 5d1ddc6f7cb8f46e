/*
 * Table-driven checks of the version and locale rules: text to version numbers, locale identifier
 * to language and country codes, Windows version to class number, and the choice of a version
 * resource's translation. Each table test runs through its local rows and puts the row into the
 * failure trace, so that a failed expectation names its case. The translation search is driven
 * through a callback that counts the questions, which pins down the search order as well as the
 * answer.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "support/VersionRules.h"

using namespace version_rules;

namespace {

std::string padded(std::size_t blanks, const std::string& text) { return std::string(blanks, ' ') + text; }

}  // namespace

// A number counts only when a comma or dot follows it, so "2.5" has major 2 and minor 0, and "7"
// has neither. Text behind the digits is ignored, a part without digits gives 0, and values
// outside the int range stop at its ends. Only the first 99 characters are looked at: 95 blanks
// before "12.3.4" put the first dot at character 98 and the second at 100, so the major number
// alone is found.
TEST(VersionRules, ParseProductVersion) {
    struct Row { std::string text; std::int32_t major, minor; } rows[] = {
        {"3, 0, 1, 5", 3, 0},
        {"2.5", 2, 0},  // one separator: Minor stays unset
        {"7", 0, 0},
        {"", 0, 0},
        {"1,2", 1, 0},
        {"  4,  7,0", 4, 7},
        {"10.20,30", 10, 20},
        {"\t6\n.\v9 .", 6, 9},
        {"5..", 5, 0},
        {".8.", 0, 8},
        {"a.b.c", 0, 0},
        {"6x,9y,", 6, 9},
        {"-3.+2.1", -3, 2},
        {"99999999999.1.", INT_MAX, 1},
        {"-99999999999.1.", INT_MIN, 1},
        {"2147483648,-2147483649,", INT_MAX, INT_MIN},
        {padded(94, "12.3.4"), 12, 3},  // 100 characters: the 99th is the second separator
        {padded(95, "12.3.4"), 12, 0},  // second separator past the 99th character
        {padded(96, "12.3.4"), 12, 0},
        {padded(97, "12.3.4"), 0, 0},   // first separator past the 99th character
        {padded(300, "1.2.3"), 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("\"" + row.text + "\"");
        ProductVersion version = ParseProductVersion(row.text);
        EXPECT_EQ(row.major, version.Major);
        EXPECT_EQ(row.minor, version.Minor);
    }
}

// The low ten bits select the language and the bits above 16 are ignored, so 0x10407 gives the
// same as 0x0407. A primary language without an entry falls back to 13 and 1. English is
// different: a sublanguage not listed, such as 0x0C09, gives 0 and 0.
TEST(VersionRules, LocaleCodes) {
    struct Row { std::uint32_t lcid; std::int32_t language, country; } rows[] = {
        {0x0804, 37, 86}, {0x0404, 37, 86}, {0x0405, 45, 42}, {0x0406, 0, 45},   {0x0407, 6, 49},
        {0x0C07, 6, 49},  {0x10407, 6, 49}, {0x0409, 13, 1},  {0x0809, 52, 44},  {0x0C09, 0, 0},
        {0x1009, 0, 0},   {0x0009, 0, 0},   {0x040A, 11, 34}, {0x0C0A, 11, 34},  {0x040C, 5, 33},
        {0x080C, 5, 33},  {0x040E, 65, 36}, {0x0410, 8, 39},  {0x0411, 68, 81},  {0x0413, 1, 31},
        {0x0414, 9, 47},  {0x0814, 9, 47},  {0x0415, 75, 48}, {0x0416, 10, 351}, {0x0816, 10, 351},
        {0x0419, 78, 7},  {0x041D, 12, 46}, {0x0408, 13, 1},  {0x0412, 13, 1},   {0x0000, 13, 1},
        {0x0107, 13, 1},  // primary language 0x107, not German: the key is 10 bits wide
        {0x0209, 13, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "LCID 0x" << std::hex << row.lcid);
        LocaleCodes codes = LocaleCodesFor(row.lcid);
        EXPECT_EQ(row.language, codes.Language);
        EXPECT_EQ(row.country, codes.Country);
    }
}

// A failed query and the versions below 4 share class 4 with 5.1 and later 5.x. Within major
// version 4 only the minors 0 and 90 have classes of their own; others, such as 1 and 91, give 0.
TEST(VersionRules, OSClass) {
    struct Row { std::optional<WindowsVersion> version; int osClass; } rows[] = {
        {std::nullopt, 4}, {WindowsVersion{0, 0}, 4},  {WindowsVersion{3, 10}, 4}, {WindowsVersion{3, 95}, 4},
        {WindowsVersion{4, 0}, 2}, {WindowsVersion{4, 10}, 0}, {WindowsVersion{4, 1}, 0}, {WindowsVersion{4, 90}, 1},
        {WindowsVersion{4, 91}, 0}, {WindowsVersion{5, 0}, 3}, {WindowsVersion{5, 1}, 4}, {WindowsVersion{5, 2}, 4},
        {WindowsVersion{5, 90}, 4}, {WindowsVersion{6, 0}, 5}, {WindowsVersion{6, 1}, 5}, {WindowsVersion{10, 0}, 5},
    };
    for (const Row& row : rows) {
        // The version is read only when there is one, since the first row holds an empty optional.
        SCOPED_TRACE(row.version ? std::to_string(row.version->major) + "." + std::to_string(row.version->minor)
                                 : std::string("query failed"));
        EXPECT_EQ(row.osClass, OSClassFor(row.version));
    }
}

// Language and code page are each written as four lowercase hex digits with leading zeros: 0x409
// and 1200, which is 0x4b0, become "040904b0".
TEST(VersionRules, ProductVersionKey) {
    EXPECT_EQ("\\StringFileInfo\\040904b0\\ProductVersion", ProductVersionKey({0x409, 1200}));
    EXPECT_EQ("\\StringFileInfo\\100c0000\\ProductVersion", ProductVersionKey({0x100C, 0}));
    EXPECT_EQ("\\StringFileInfo\\ffffffff\\ProductVersion", ProductVersionKey({0xFFFF, 0xFFFF}));
}

// The search asks 12 code pages with 45 languages each, 540 questions when nothing is present. A
// find at 4 * 45 + 17 means that four code pages were asked in full and the 17th language of the
// fifth one matched.
TEST(VersionRules, FallbackOrder) {
    using Pair = std::pair<std::uint16_t, std::uint16_t>;  // language, code page
    struct Row { const char* name; std::set<Pair> present; std::optional<Pair> found; int probes; } rows[] = {
        {"nothing present", {}, std::nullopt, 12 * 45},
        {"languages outside the lists", {{0x0C0A, 1252}, {0x0409, 65001}}, std::nullopt, 12 * 45},
        {"first pair", {{0x0401, 0}}, Pair{0x0401, 0}, 1},
        {"code page 0 before 932", {{0x0401, 932}, {0x0409, 0}}, Pair{0x0409, 0}, 9},
        {"code page is the outer loop", {{0x0407, 1252}, {0x0411, 1200}}, Pair{0x0411, 1200}, 4 * 45 + 17},
        {"0x421 before the 0x8xx languages", {{0x0804, 1252}, {0x0421, 1252}}, Pair{0x0421, 1252}, 7 * 45 + 33},
        {"0x804 right after 0x421", {{0x0804, 950}}, Pair{0x0804, 950}, 3 * 45 + 34},
        {"last pair", {{0x100C, 1256}}, Pair{0x100C, 1256}, 12 * 45},
        {"0xC0C before 0x100C", {{0x100C, 1255}, {0x0C0C, 1255}}, Pair{0x0C0C, 1255}, 10 * 45 + 44},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::set<Pair> asked;
        int probes = 0;
        // The search ends at the first true answer, so the count is also the position of the pair
        // found. The set catches a pair asked a second time, which the count alone would not show.
        std::optional<Translation> found = FindFallback([&](Translation t) {
            ++probes;
            EXPECT_TRUE(asked.insert({t.language, t.codePage}).second) << "asked twice";
            return row.present.count({t.language, t.codePage}) > 0;
        });
        EXPECT_EQ(row.probes, probes);
        // This has to be fatal, because the lines below read row.found whenever something was
        // found.
        ASSERT_EQ(row.found.has_value(), found.has_value());
        if (found) {
            EXPECT_EQ(row.found->first, found->language);
            EXPECT_EQ(row.found->second, found->codePage);
        }
    }
}
