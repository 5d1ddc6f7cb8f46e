/*
 * Checks the helpers that pad and shorten dates, build file names and edit paths in fixed buffers.
 * Where a bound matters, the buffer is first filled with a sentinel, the helper is given a size,
 * and the bytes it must not touch are compared afterwards along with the text. The tests share
 * only the sentinel and the Buffer template, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "model/ActionRecords.h"
#include "files/DateOrderRules.h"
#include "files/FileNames.h"

using namespace file_names;

namespace {

constexpr char kSentinel = '\xAA';

// A text in a buffer of the given size, the bytes after its NUL filled with the sentinel.
template <std::size_t N>
struct Buffer {
    // The text and its NUL must fit into N bytes; the constructor does not check it.
    explicit Buffer(const char* text) {
        std::memset(bytes, kSentinel, N);
        std::memcpy(bytes, text, std::strlen(text) + 1);
    }
    // strnlen stops at N, so a helper that lost the NUL gives a wrong text and not a read past the
    // buffer.
    std::string text() const { return std::string(bytes, strnlen(bytes, N)); }
    char bytes[N];
};

}  // namespace

TEST(PadDateFields, PadsTheFirstThreeDigitRuns) {
    // Whatever separates the digit runs, the result has slashes; other text and a fourth run are
    // dropped. A month written as a word therefore leaves two fields. Leading zeros go before the
    // padding to two digits, so 007 becomes 07. Runs are handled as text: the one of twenty nines
    // would not fit a 64-bit number.
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"5/9/2007", "05/09/2007"},       {"2007-5-9", "2007/05/09"},   {"9.5.07", "09/05/07"},
        {"12/22/2026", "12/22/2026"},     {"007/0/5", "07/00/05"},      {"2007/5/9/1/2", "2007/05/09"},
        {"H19.5.9", "19/05/09"},          {"5 May 2007", "05/2007"},    {"", ""},
        {"no digits", ""},                {"7", "07"},                   {"000000000000000000000123", "123"},
        {"99999999999999999999/1/2", "99999999999999999999/01/02"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        Buffer<64> buffer(row.in);
        PadDateFields(buffer.bytes, 64);
        EXPECT_EQ(row.out, buffer.text());
    }
}

TEST(PadDateFields, StaysInsideItsLengthAndTerminates) {
    // The length includes the NUL: 9 leaves 8 characters of 05/09/2007, and 1 leaves none.
    struct Row {
        const char* in;
        int length;
        const char* out;
    } rows[] = {
        {"5/9/2007", 9, "05/09/20"},  // the padded text is longer than the original
        {"5/9/2007", 4, "05/"},
        {"5/9/2007", 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.in) + " in " + std::to_string(row.length));
        char buffer[32];
        std::memset(buffer, kSentinel, sizeof buffer);
        std::memcpy(buffer, row.in, std::strlen(row.in) + 1);
        PadDateFields(buffer, row.length);
        EXPECT_EQ(row.out, std::string(buffer));
        // The input already takes 9 bytes even when the length is 4, so the sentinel can be
        // expected only after the longer of the two.
        for (std::size_t i = std::max(static_cast<std::size_t>(row.length), std::strlen(row.in) + 1);
             i < sizeof buffer; ++i)
            EXPECT_EQ(kSentinel, buffer[i]) << "byte " << i;
    }
}

TEST(KeepDigits, KeepsDigitsInOrderAndNulFillsTheRest) {
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"05/09/2007", "05092007"}, {"2007/05/09", "20070509"}, {"a1b2c3", "123"}, {"", ""}, {"x-y", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        Buffer<16> buffer(row.in);
        KeepDigits(buffer.bytes, 16);
        EXPECT_EQ(row.out, buffer.text());
        // A NUL after the digits is not enough: for 05/09/2007, bytes 8 and 9 held the last two
        // digits of the input and must be zero too.
        for (std::size_t i = std::strlen(row.out); i < 16; ++i) EXPECT_EQ('\0', buffer.bytes[i]) << "byte " << i;
    }
}

TEST(KeepDigits, AFullBufferKeepsItsLastByteForTheNul) {
    // There is no NUL in this input, so the length alone ends the scan, and the fourth digit gives
    // way to the terminator.
    char digits[4] = {'1', '2', '3', '4'};
    KeepDigits(digits, 4);
    EXPECT_STREQ("123", digits);
}

TEST(DateStamp, FollowsTheShortDateOrder) {
    // The fields keep the order of the short date and are padded before the separators go. Eight
    // digits need 9 bytes; with 8 the stamp is left empty, since a shortened one would look like
    // another date.
    struct Row {
        const char* shortDate;
        int size;
        const char* stamp;
    } rows[] = {
        {"5/9/2007", 520, "05092007"},  // M/d/yyyy
        {"2007/05/09", 520, "20070509"},  // yyyy/MM/dd
        {"9.5.07", 520, "090507"},        // d.M.yy
        {"9/5/2007", 9, "09052007"},      // exactly fits with its NUL
        {"9/5/2007", 8, ""},              // does not fit: empty
        {"", 520, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.shortDate) + " size " + std::to_string(row.size));
        char stamp[520];
        std::memset(stamp, kSentinel, sizeof stamp);
        DateStampFromShortDate(stamp, row.size, row.shortDate);
        EXPECT_EQ(row.stamp, std::string(stamp));
        // Bytes from the given size on belong to the caller. The cases with size 9 and 8 test
        // this; at 520 the loop has nothing to check.
        for (std::size_t i = static_cast<std::size_t>(row.size); i < sizeof stamp; ++i)
            ASSERT_EQ(kSentinel, stamp[i]) << "byte " << i;
    }
}

TEST(MakeFileName, JoinsFormatStampCounterAndExtension) {
    // A null stamp is left out, and so is a counter of -1, while 0 is a real counter and gives
    // _00000. The counter has five digits after an underscore, and the extension brings its own
    // dot.
    struct Row {
        const char* format;
        const char* stamp;
        int counter;
        const char* extension;
        const char* name;
    } rows[] = {
        {"Scan", "05192007", 3, ".jpg", "Scan05192007_00003.jpg"},
        {"Scan", nullptr, -1, ".pdf", "Scan.pdf"},
        {"Scan", nullptr, 0, ".tif", "Scan_00000.tif"},
        {"Scan", "20070509", -1, ".bmp", "Scan20070509.bmp"},
        {"Img", nullptr, 99999, ".jpg", "Img_99999.jpg"},
        {"", nullptr, 12, "", "_00012"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char name[kPathLen];
        MakeFileName(name, sizeof name, row.format, row.stamp, row.counter, row.extension);
        EXPECT_STREQ(row.name, name);
    }
}

TEST(MakeFileName, ALongNameIsCutToItsBuffer) {
    // Format, stamp, counter and extension together are longer than the buffer, so the name is cut
    // at its end and still gets its NUL.
    const std::string format(kNameLen - 1, 'f');
    const std::string extension = "." + std::string(254, 'e');
    // The 8 bytes past kPathLen are not announced to MakeFileName and show an overrun.
    char name[kPathLen + 8];
    std::memset(name, kSentinel, sizeof name);
    MakeFileName(name, kPathLen, format.c_str(), "05192007", 1, extension.c_str());
    EXPECT_EQ(std::size_t{kPathLen - 1}, std::strlen(name));
    for (std::size_t i = kPathLen; i < sizeof name; ++i) EXPECT_EQ(kSentinel, name[i]) << "byte " << i;
}

TEST(Backslashes, AddAndRemoveOneTrailingBackslash) {
    // One backslash at most is added or removed, so a doubled one stays doubled or loses one. An
    // empty path stays empty, because a lone backslash would turn it into a root.
    struct Row {
        const char* in;
        const char* added;
        const char* removed;
    } rows[] = {
        {"C:\\Scans", "C:\\Scans\\", "C:\\Scans"},
        {"C:\\Scans\\", "C:\\Scans\\", "C:\\Scans"},
        {"C:\\Scans\\\\", "C:\\Scans\\\\", "C:\\Scans\\"},
        {"\\", "\\", ""},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        Buffer<kPathLen> added(row.in);
        char* backslash = AddBackslash(added.bytes, kPathLen);
        EXPECT_EQ(row.added, added.text());
        // The result points at the trailing backslash whether it was added or already there; an
        // empty path has none and gives null.
        if (*row.in)
            EXPECT_EQ(added.bytes + std::strlen(row.added) - 1, backslash);
        else
            EXPECT_EQ(nullptr, backslash);
        Buffer<kPathLen> removed(row.in);
        RemoveBackslash(removed.bytes);
        EXPECT_EQ(row.removed, removed.text());
    }
}

TEST(Backslashes, AddBackslashNeverWritesPastAFullBuffer) {
    // Seven characters and the NUL fill the buffer, so a backslash would push the NUL out. The
    // path stays as it was.
    char path[8] = {'C', ':', '\\', 'a', 'b', 'c', 'd', '\0'};
    EXPECT_EQ(nullptr, AddBackslash(path, sizeof path));
    EXPECT_STREQ("C:\\abcd", path);
    // Without a NUL inside the given size there is no end to add to, and nothing is written.
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(nullptr, AddBackslash(unterminated, sizeof unterminated));
    EXPECT_EQ(0, std::memcmp(unterminated, "abcd", 4));
}

TEST(Backslashes, CountFromTheSecondCharacter) {
    // The first character is not looked at, so a lone backslash counts 0 and \\server\share counts
    // 2 of its 3.
    struct Row {
        const char* path;
        int count;
    } rows[] = {
        {"C:", 0}, {"C:\\", 1}, {"\\", 0}, {"\\\\server\\share", 2}, {"C:\\a\\b\\", 3}, {"", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(row.count, CountBackslashes(row.path));
    }
}

TEST(GetParentFolder, EndsAtTheLastInnerBackslash) {
    struct Row {
        const char* path;
        const char* parent;
    } rows[] = {
        {"D:\\A\\B\\C", "D:\\A\\B"}, {"D:\\A\\B\\", "D:\\A"}, {"D:\\A", "D:"},        {"D:", "D:"},
        {"D:\\", "D:\\"},             {"\\\\srv\\share", "\\\\srv"}, {"\\\\srv", "\\"}, {"\\", "\\"},
        {"Scans", "Scans"},           {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        char parent[kPathLen];
        std::memset(parent, kSentinel, sizeof parent);
        GetParentFolder(parent, sizeof parent, row.path);
        EXPECT_STREQ(row.parent, parent);
        // Source and target may be the same buffer, with the same result.
        Buffer<kPathLen> same(row.path);
        GetParentFolder(same.bytes, kPathLen, same.bytes);
        EXPECT_EQ(row.parent, same.text());
    }
}

TEST(ChangeCase, UpperOnlyForFlagOne) {
    // The flag is compared with 1 and not tested for being non-zero, so 2 gives lower case.
    struct Row {
        int upper;
        const char* out;
    } rows[] = {{1, "C:\\DCIM\\IMG_01.JPG"}, {0, "c:\\dcim\\img_01.jpg"}, {2, "c:\\dcim\\img_01.jpg"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.upper);
        char path[] = "C:\\Dcim\\img_01.Jpg";
        ChangeCase(path, row.upper);
        EXPECT_STREQ(row.out, path);
    }
}

TEST(DateOrderRules, YearMonthFollowsTheShortDateFormat) {
    // The order depends on whether the year or the month comes first in the format; the day plays
    // no part. Without either, or without a format, the year leads. Year and month are written in
    // full even for yy and M.
    struct Row {
        const char* format;
        const char* text;
    } rows[] = {
        {"yyyy/MM/dd", "2007/05"}, {"dd/MM/yyyy", "05/2007"}, {"M/d/yyyy", "05/2007"},
        {"d.M.yy", "05/2007"},     {"yy-M-d", "2007/05"},     {nullptr, "2007/05"},
        {"", "2007/05"},           {"dddd", "2007/05"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format ? row.format : "(unreadable)");
        char text[12];
        std::memset(text, kSentinel, sizeof text);
        date_order::FormatYearMonth(text, sizeof text, 2007, 5, row.format);
        EXPECT_STREQ(row.text, text);
        for (std::size_t i = date_order::kYearMonthLen; i < sizeof text; ++i)
            EXPECT_EQ(kSentinel, text[i]) << "byte " << i;
    }
}

TEST(DateOrderRules, WritesNothingIntoLessThanEightBytes) {
    char text[8];
    std::memset(text, kSentinel, sizeof text);
    // The buffer has 8 bytes but is announced with 7, so any write shows, even a lone NUL. The
    // null target on the next line must be ignored.
    date_order::FormatYearMonth(text, 7, 2007, 5, "yyyy/MM/dd");
    date_order::FormatYearMonth(nullptr, 8, 2007, 5, "yyyy/MM/dd");
    for (char c : text) EXPECT_EQ(kSentinel, c);
}

TEST(DateOrderRules, AYearPastItsRangeIsCutNotOverrun) {
    char text[9];
    std::memset(text, kSentinel, sizeof text);
    // 12345/05 has 8 characters and would need 9 bytes. With 8, the last digit gives way to the
    // NUL, and the byte after them keeps its sentinel.
    date_order::FormatYearMonth(text, 8, 12345, 5, nullptr);
    EXPECT_STREQ("12345/0", text);
    EXPECT_EQ(kSentinel, text[8]);
}

TEST(DateOrderRules, ToLowerAndFindChar) {
    char text[] = "dd/MMM/YYYY";
    date_order::ToLower(text);
    EXPECT_STREQ("dd/mmm/yyyy", text);
    EXPECT_EQ(3, date_order::FindChar(text, 'm'));
    EXPECT_EQ(7, date_order::FindChar(text, 'y'));
    EXPECT_EQ(-1, date_order::FindChar(text, 'x'));
    // The terminator is not part of the text, so a search for it fails instead of returning the
    // length.
    EXPECT_EQ(-1, date_order::FindChar(text, '\0'));
    EXPECT_EQ(-1, date_order::FindChar(nullptr, 'y'));
    // Nothing to compare here: the call only has to return when given null.
    date_order::ToLower(nullptr);
}
