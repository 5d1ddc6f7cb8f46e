// The tables and text helpers behind the action parameter readers.
#include <gtest/gtest.h>

#include <ksqddctl.h>

#include <cstring>
#include <string>

#include "card/StorageName.h"
#include "model/ActionRecords.h"
#include "model/ParameterTables.h"
#include "support/FixedText.h"

namespace {

// A byte that none of the test texts contains. Fields are filled with it beforehand, so an
// untouched byte can be told from a written one, and a NUL found later must have been written by
// the code under test.
constexpr char kSentinel = '\xAA';

// Fills the whole array and leaves no NUL, which is the state the bounds tests need. The size
// comes from the array's type, so it takes real arrays and not pointers.
template <std::size_t N>
void fill(char (&field)[N], char c) {
    std::memset(field, c, N);
}

// Passes the field's size along, so a field without a NUL can be read as well.
template <std::size_t N>
std::string textOf(const char (&field)[N]) {
    return std::string(text::fieldText(field, N));
}

}  // namespace

// The sizes are rounded inches times 1000: row 0 is 210 x 297 mm, and 210 / 25.4 = 8.268 gives
// 8268. Callers index by identifier, so a row put in the middle would shift the ones after it.
TEST(PaperSizeTable, RowNumberIsTheIdentifierAndSizesAreThousandthsOfAnInch) {
    struct Row { int id, width, height; } rows[] = {
        {0, 8268, 11693}, {1, 7166, 10119}, {2, 8500, 11000}, {3, 8500, 14000}, {4, 5827, 8268},
        {5, 7250, 10500}, {6, 3544, 2363},  {7, 4000, 6000},  {8, 5000, 8000},  {9, 3504, 5000},
        {10, 5000, 7708}, {11, 3937, 5827}, {12, 5827, 7874},
    };
    ASSERT_EQ(std::size(rows), PaperSizeTable.size());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.id, PaperSizeTable[row.id].PaperSizeID);
        const PaperSize size = paperSizeOf(row.id);
        EXPECT_EQ(row.width, size.Width);
        EXPECT_EQ(row.height, size.Height);
    }
}

TEST(PaperSizeTable, IdentifierOutsideTheTableGivesNoScanArea) {
    // One below the table, one past its last row 12, and both ends of the int range.
    for (int id : {-1, 13, 0x7FFFFFFF, static_cast<int>(0x80000000)}) {
        SCOPED_TRACE(id);
        const PaperSize size = paperSizeOf(id);
        // The unknown identifier is handed back unchanged; the zero width and height are what
        // tells the caller there is no area.
        EXPECT_EQ(id, size.PaperSizeID);
        EXPECT_EQ(0, size.Width);
        EXPECT_EQ(0, size.Height);
    }
}

TEST(ColorTable, ColourTypeGivesPixelTypeBitDepthAndReduction) {
    // Types 0 and 1 are both one bit deep and differ only in the reduction value. Types 4, 7 and
    // -1 get the same setting as 3, so a value without a setting of its own falls back to 24 bits.
    struct Row { int colorType, pixelType, bitDepth, bitDepthRed; } rows[] = {
        {0, 0, 1, 0}, {1, 0, 1, 3}, {2, 1, 8, 0}, {3, 2, 24, 0}, {4, 2, 24, 0}, {7, 2, 24, 0}, {-1, 2, 24, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.colorType);
        const ColorSetting color = colorSettingOf(row.colorType);
        EXPECT_EQ(row.pixelType, color.PixelType);
        EXPECT_EQ(row.bitDepth, color.BitDepth);
        EXPECT_EQ(row.bitDepthRed, color.BitDepthRed);
    }
}

TEST(TargetTable, ButtonGivesTargetType) {
    // Several buttons lead to one target, as the three OCR buttons do to 1, while the five print
    // buttons each have their own, 5 to 9. The last four rows show the fallback: a button with no
    // target of its own gives 0, the same value as scanning to an image.
    struct Row { ButtonID button; int targetType; } rows[] = {
        {button::ScanToImage, 0},    {button::KeyScanToImage, 0}, {button::ScanToOcr, 1},
        {button::KeyScanToOcr, 1},   {button::CustomToOcr, 1},    {button::ScanToEmail, 2},
        {button::KeyScanToEmail, 2}, {button::CustomToEmail, 2},  {button::ScanToFile, 3},
        {button::KeyScanToFile, 3},  {button::CustomToFile, 3},   {button::FaxSend, 4},
        {button::ScanToPrint1, 5},   {button::ScanToPrint2, 6},   {button::ScanToPrint3, 7},
        {button::ScanToPrint4, 8},   {button::ScanToPrint5, 9},   {button::CustomScan2, 0},
        {0x10000, 0},                {0, 0},                      {-1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.button);
        EXPECT_EQ(row.targetType, targetTypeOf(row.button));
    }
}

TEST(ExtensionTable, FileTypeGivesExtension) {
    // Types 21, 25 and -3 show the fallback: a type without an extension of its own gets ".bmp",
    // so the caller has an extension in every case here. Both Excel types, 19 and 20, share
    // ".xls".
    struct Row { int fileType; const char* extension; } rows[] = {
        {0, ".bmp"},  {1, ".bmp"},  {2, ".bmp"},  {3, ".jpg"},  {4, ".tif"},  {11, ".tif"}, {12, ".png"},
        {13, ".fpx"}, {14, ".pdf"}, {15, ".txt"}, {16, ".wri"}, {17, ".rtf"}, {18, ".htm"}, {19, ".xls"},
        {20, ".xls"}, {21, ".bmp"}, {22, ".lwp"}, {23, ".wk1"}, {24, ".wpd"}, {25, ".bmp"}, {-3, ".bmp"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fileType);
        EXPECT_EQ(row.extension, extensionOf(row.fileType));
    }
}

TEST(StorageName, SplitsVendorAndDevice) {
    // The first blank ends the vendor and the next one ends the device, so "Storage" is dropped.
    // Blanks are not merged: in "VENDOR  MODEL" the second follows at once and the device is
    // empty. An empty name returns 0.
    struct Row { const char* name; int result; const char* vendor; const char* device; } rows[] = {
        {"VENDOR MODEL Storage", 1, "VENDOR", "MODEL"},
        {"VENDOR  MODEL", 1, "VENDOR", ""},
        {"VENDOR", 1, "VENDOR", ""},
        {"VENDOR MODEL", 1, "VENDOR", "MODEL"},
        {" MODEL", 1, "", "MODEL"},
        {"", 0, "untouched", "untouched"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char name[kNameLen] = {};
        std::strcpy(name, row.name);
        // Preset text shows whether an output was written: after a result of 0 both must still
        // read "untouched", and after a 1 even an empty part must have replaced it.
        char vendor[kNameLen] = "untouched";
        char device[kNameLen] = "untouched";
        EXPECT_EQ(row.result, card::splitStorageDeviceName(name, vendor, device));
        EXPECT_STREQ(row.vendor, vendor);
        EXPECT_STREQ(row.device, device);
    }
}

TEST(StorageName, FullFieldWithoutTerminatorStaysInBounds) {
    // `blankAt` is the index of the only blank, and kNameLen means there is none. Without a blank
    // the vendor would need kNameLen characters plus a NUL, so it loses one. With the blank at
    // 200, the kNameLen - 201 characters behind it all fit. With the blank at 0, the kNameLen - 1
    // that remain fill the device field exactly, NUL included.
    struct Row { const char* what; std::size_t blankAt; std::size_t vendorLength, deviceLength; } rows[] = {
        {"no blank", kNameLen, kNameLen - 1, 0},
        {"blank near the end", 200, 200, kNameLen - 201},
        {"blank first", 0, 0, kNameLen - 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        char name[kNameLen];
        fill(name, 'N');
        if (row.blankAt < kNameLen) name[row.blankAt] = ' ';
        char vendor[kNameLen], device[kNameLen];
        // The sentinels hold no NUL, so the length taken below is right only if the split
        // terminated both outputs itself.
        fill(vendor, kSentinel);
        fill(device, kSentinel);
        EXPECT_EQ(1, card::splitStorageDeviceName(name, vendor, device));
        EXPECT_EQ(row.vendorLength, std::strlen(vendor)) << "the name is cut to fit with its NUL";
        EXPECT_EQ(row.deviceLength, std::strlen(device));
    }
}

TEST(FixedText, FullFieldCopiedIntoFieldsOfEverySize) {
    QDBtnItem item{};
    fill(item.LaunchPath, 'P');
    fill(item.LaunchCmdLine, 'C');  // the next field: a read past LaunchPath would see it

    char same[QD_PATH_LEN];
    // Equal sizes are the one case that adds no NUL: all QD_PATH_LEN bytes are text and are kept,
    // so `same` may be read only with its size.
    EXPECT_EQ(std::size_t{QD_PATH_LEN}, text::copyField(same, item.LaunchPath));
    EXPECT_EQ(0, std::memcmp(same, item.LaunchPath, QD_PATH_LEN)) << "same size: a whole copy";

    struct Row { const char* what; std::size_t size; } rows[] = {
        {"ScanDriver", kScanDriverLen}, {"DeviceName", 264}, {"Extern", 256}, {"name", kNameLen},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Has to be larger than every size in the table, because the byte at index `size` is
        // checked too.
        char dest[1024];
        std::memset(dest, kSentinel, sizeof dest);
        // One byte of the field goes to the NUL, so a 256-byte field takes 255 characters, and the
        // return value counts the characters without it.
        EXPECT_EQ(row.size - 1, text::copyInto(dest, row.size, item.LaunchPath, QD_PATH_LEN));
        EXPECT_EQ(std::string(row.size - 1, 'P'), dest);
        EXPECT_EQ(kSentinel, dest[row.size]) << "nothing written past the field";
    }

    // The extra bytes start as sentinels, so the string comparison succeeds only if the copy put a
    // NUL right behind the last 'P'.
    char larger[QD_PATH_LEN + 8];
    fill(larger, kSentinel);
    EXPECT_EQ(std::size_t{QD_PATH_LEN}, text::copyField(larger, item.LaunchPath));
    EXPECT_EQ(std::string(QD_PATH_LEN, 'P'), larger) << "a larger field gets all of it and a NUL";
}

TEST(FixedText, ShorterTextIsTerminatedAndZeroFilled) {
    char source[kPathLen] = "C:\\Scans";
    source[20] = 'x';  // behind the NUL: not text
    char dest[kNameLen];
    fill(dest, kSentinel);
    EXPECT_EQ(8u, text::copyField(dest, source));
    EXPECT_STREQ("C:\\Scans", dest);
    // The rest of the field must be zero up to its end. Neither the old sentinels nor the 'x' from
    // behind the source's NUL may show up there.
    EXPECT_EQ(std::string(kNameLen - 8, '\0'), std::string(dest + 8, kNameLen - 8));
}

TEST(FixedText, TextFromATableIsCutToFit) {
    char tiny[3];
    // Three bytes hold two characters and a NUL, so ".bmp" becomes ".b" and the return value is 2,
    // the length copied and not the length wanted.
    EXPECT_EQ(2u, text::copyField(tiny, std::string_view(".bmp")));
    EXPECT_STREQ(".b", tiny);
    char ext[256];
    EXPECT_EQ(4u, text::copyField(ext, extensionOf(1)));
    EXPECT_STREQ(".bmp", ext);
}

TEST(FixedText, TerminatedCopyOfAFullField) {
    QDBtnItem item{};
    fill(item.FileNameFormat, 'F');
    fill(item.SaveAsFileNameFormat, 'S');
    // The field is full, so its text can't be used as a C string directly; the copy must have room
    // for QD_NAME_LEN characters and a NUL.
    const auto copy = text::terminated(item.FileNameFormat);
    EXPECT_EQ(std::string(QD_NAME_LEN, 'F'), copy.data());
    EXPECT_EQ("", std::string(text::terminated(item.Reserved2).data()));
    EXPECT_EQ(std::string(QD_NAME_LEN, 'S'), textOf(item.SaveAsFileNameFormat));
}
