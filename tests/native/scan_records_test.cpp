// The TWAIN records as bytes, and the reading and packing of scanned-file lists.
#include <gtest/gtest.h>

#include <ksqdscan.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "scan/ScannedFileList.h"

using namespace scanned_files;

namespace {

// Copies the record as it lies in memory, so the packing shows both in the length of the result
// and in the offsets of its bytes. T has to be trivially copyable for memcpy.
template <class T>
std::vector<unsigned char> bytesOf(const T& record) {
    std::vector<unsigned char> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

}  // namespace

TEST(TwainRecords, AreLittleEndianAndPackedAtTwoBytes) {
    // The 2-byte type is followed at once by the 4-byte item, six bytes in total. Natural
    // alignment would put two bytes of padding between them and make it eight.
    TW_ONEVALUE oneValue{TWTY_UINT16, 0x12345678};
    EXPECT_EQ((std::vector<unsigned char>{4, 0, 0x78, 0x56, 0x34, 0x12}), bytesOf(oneValue));

    TW_CAPABILITY capability{ICAP_XRESOLUTION, TWON_ONEVALUE, nullptr};
    // Only the first four bytes are compared, since the handle after them has a size that depends
    // on the build.
    const auto capabilityBytes = bytesOf(capability);
    EXPECT_EQ((std::vector<unsigned char>{0x18, 0x11, 5, 0}),
              std::vector<unsigned char>(capabilityBytes.begin(), capabilityBytes.begin() + 4));

    TW_IMAGEINFO info{};
    // A fixed-point value is a signed whole part followed by an unsigned fraction in 65536ths:
    // 0x8000 is one half, and -2 is stored as FE FF. The width 2480 is 0x09B0, so its bytes are B0
    // 09 00 00.
    info.XResolution = {200, 0x8000};
    info.YResolution = {-2, 1};
    info.ImageWidth = 2480;
    // The eight sample depths start at offset 18, so the last one sits at 32 and 33, directly
    // before BitsPerPixel at 34. Setting the last element shows that the whole array is there.
    info.BitsPerSample[7] = 0x0102;
    info.BitsPerPixel = 24;
    info.Compression = 0xBEEF;
    const auto b = bytesOf(info);
    ASSERT_EQ(42u, b.size());
    EXPECT_EQ((std::vector<unsigned char>{200, 0, 0x00, 0x80, 0xFE, 0xFF, 1, 0, 0xB0, 0x09, 0, 0}),
              std::vector<unsigned char>(b.begin(), b.begin() + 12));
    EXPECT_EQ(0x02, b[32]);
    EXPECT_EQ(0x01, b[33]);
    EXPECT_EQ(24, b[34]);
    EXPECT_EQ(0xEF, b[40]);
    EXPECT_EQ(0xBE, b[41]);
}

TEST(ScannedFileList, EntriesAreReadWithinTheBlock) {
    using namespace std::string_literals;
    // The blocks are built with the s suffix because a plain literal turned into a string would
    // stop at its first NUL.
    struct Row {
        const char* name;
        std::string block;
        std::vector<std::string> entries;
    } rows[] = {
        {"two entries", "C:\\t\\a.bmp\0C:\\t\\b.bmp\0"s, {"C:\\t\\a.bmp", "C:\\t\\b.bmp"}},
        {"an empty entry ends the list", "a\0\0c\0"s, {"a"}},
        {"last entry without its NUL", "a\0bcd"s, {"a", "bcd"}},
        {"one entry filling the block", "abc"s, {"abc"}},
        {"empty block", ""s, {}},
        {"block of zeros", "\0\0\0\0"s, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An exact-size copy, so reading one byte too far shows under the sanitizers.
        std::vector<char> block(row.block.begin(), row.block.end());
        // The vector, unlike the string it came from, has no NUL behind its last character, so the
        // cursor must end the final entry by the size it was given.
        EntryCursor cursor(block.data(), block.size());
        std::vector<std::string> found;
        while (const auto entry = cursor.next()) found.emplace_back(*entry);
        EXPECT_EQ(row.entries, found);
    }
    EXPECT_FALSE(EntryCursor(nullptr, 10).next());
}

TEST(ScannedFileList, NamePartIsWhatFollowsTheLastBackslash) {
    // Only backslashes separate here, so C:/slash/y.bmp comes back whole. That is why
    // StaysInFolder has to judge forward slashes itself.
    struct Row {
        const char* entry;
        const char* name;
    } rows[] = {{"C:\\Temp\\Scan_P001.bmp", "Scan_P001.bmp"}, {"plain.bmp", "plain.bmp"}, {"C:\\folder\\", ""},
                {"\\\\server\\share\\x.bmp", "x.bmp"}, {"C:/slash/y.bmp", "C:/slash/y.bmp"}, {"", ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        EXPECT_EQ(row.name, NamePart(row.entry));
    }
}

// Name parts a scan module may hand over, put after the temporary folder.
TEST(ScannedFileList, OnlyPlainNamesStayInTheTemporaryFolder) {
    // Dots inside a longer name are fine, even at its start. Refused are the empty name, the two
    // names made only of dots, and names with a forward slash or a colon; the colon covers both
    // drive letters and stream names.
    struct Row {
        const char* name;
        bool stays;
    } rows[] = {
        {"Scan_P001.bmp", true},   {"a..b.bmp", true},      {"..bmp", true},         {"", false},
        {".", false},              {"..", false},           {"../victim.txt", false}, {"../../../victim.txt", false},
        {"sub/page.bmp", false},   {"/victim.txt", false},  {"C:victim.txt", false},  {"C:/victim.txt", false},
        {"//server/share/x", false}, {"page.bmp:stream", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.stays, StaysInFolder(row.name));
    }
    // NamePart cuts after the backslash and leaves ../../../victim.txt, so the two checks are
    // needed together.
    EXPECT_FALSE(StaysInFolder(NamePart("x\\../../../victim.txt")));
}

TEST(ScannedFileList, PackedEntriesStayInsideTheEntryAndTheList) {
    constexpr std::size_t kEntry = 520;
    const std::string longName(600, 'n');
    struct Row {
        const char* name;
        // The offset at which the next entry starts; PackEntry moves it on. With 1030 of 1040
        // bytes used, ten are left: the NUL takes one, so C:\Temp\a, nine characters, is all that
        // fits. At 1039 there is room for the NUL alone, and at 1040 for no entry.
        std::size_t listSize, used;
        std::string folder, file;
        std::optional<std::string> packed;
    } rows[] = {
        {"fits", 1040, 0, "C:\\Temp\\", "a.bmp", "C:\\Temp\\a.bmp"},
        {"long name cut to the entry", 1040, 0, "C:\\Temp\\", longName, ("C:\\Temp\\" + longName).substr(0, kEntry - 1)},
        {"folder alone too long", 1040, 0, longName, "a.bmp", longName.substr(0, kEntry - 1)},
        {"cut to the room left", 1040, 1030, "C:\\Temp\\", "a.bmp", "C:\\Temp\\a"},
        {"last byte left: empty entry", 1040, 1039, "C:\\", "a.bmp", ""},
        {"list full", 1040, 1040, "C:\\", "a.bmp", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Sixteen marker bytes follow the list, and PackEntry is told only the list size, so a
        // write past the end changes a marker.
        std::vector<char> list(row.listSize + 16, '\xAA');
        std::size_t used = row.used;
        const auto packed = PackEntry(list.data(), row.listSize, used, row.folder, row.file, kEntry);
        ASSERT_EQ(row.packed.has_value(), packed.has_value());
        for (std::size_t i = row.listSize; i < list.size(); ++i) ASSERT_EQ('\xAA', list[i]) << "byte " << i;
        if (!packed) {
            // A refused entry must leave the offset where it was.
            EXPECT_EQ(row.used, used);
            continue;
        }
        EXPECT_EQ(*row.packed, std::string(*packed));
        // Reads the list as a C string from the old offset, which proves the terminating NUL was
        // written as well as the text.
        EXPECT_EQ(*row.packed, std::string(list.data() + row.used));
        EXPECT_EQ(row.used + row.packed->size() + 1, used);
    }
}

TEST(ScannedFileList, CountEntriesOfAnyLengthFillAtMostCountTimesTheEntrySize) {
    constexpr int kCount = 3;
    constexpr std::size_t kEntry = 520;
    const std::string longName(700, 'x');
    std::vector<char> list(kCount * kEntry + 8, '\xAA');
    std::size_t used = 0;
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(PackEntry(list.data(), kCount * kEntry, used, "C:\\Temp\\", longName, kEntry));
    // Each path is 708 characters and is cut to 519 plus its NUL, so three entries take exactly
    // 1560 bytes and the list is full without overrunning.
    EXPECT_EQ(kCount * kEntry, used);
    for (std::size_t i = kCount * kEntry; i < list.size(); ++i) ASSERT_EQ('\xAA', list[i]);
}
