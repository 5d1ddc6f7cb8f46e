// The data-control stand-in's settings file and the texts of its call log, with the number
// and quoting rules every stand-in shares.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CallText.h"
#include "SettingsFile.h"
#include "common/StandInText.h"

using namespace ksqddctl;
using namespace standin;

namespace {

// The settings fields are fixed arrays that may be full to the last byte with no NUL, so the
// search for the end has to stop at the array's size.
std::string field(const char* data, std::size_t size) { return std::string(data, strnlen(data, size)); }

// Takes the size from the array type, so a caller can't pass a wrong one. It accepts real arrays
// only, not pointers.
template <std::size_t N>
std::string field(const char (&data)[N]) {
    return field(data, N);
}

// An unknown button reads as all zeros, so a test fails on the value it compares instead of
// dereferencing end(). The zero record is static because a reference to it is returned; otherwise
// the reference points into the settings, which must outlive it.
const ButtonSettings& button(const Settings& s, std::int32_t id) {
    static const ButtonSettings none{};
    auto found = s.buttons.find(id);
    return found == s.buttons.end() ? none : found->second;
}

}  // namespace

// One text touches all three kinds of section. Keys under a button land in two records: the item
// that is exchanged with the library's callers and the separate parts, which here hold
// FullDateName and TIF.
TEST(SettingsFile, ReadsButtonsDeviceAndApplications) {
    const Settings s = parseSettings(
        "; demo\n"
        "[0x1000008]\n"
        "FileNameFormat = Scan\n"
        "FileType = 3\n"
        "Brightness = -200\n"
        "FinalFolderPath = C:\\Scans; mine\n"
        "FullDateName = 1\n"
        "TIF = 0x1\n"
        "[Device]\n"
        "ScnDevName = Scanner One\n"
        "StoDevName = VENDOR MODEL Storage\n"
        "EnableWIA = 1\n"
        "[Applications]\n"
        "CLTApplication.0x42 = C:\\Viewer\\view.exe\n"
        "CLTApplication.31 = C:\\Other\\pm.exe\n"
        "PCFaxAppID = 0x21\n"
        "PCFaxApplication = C:\\Fax\\fax.exe\n");
    EXPECT_TRUE(s.problems.empty());
    const ButtonSettings& b = button(s, 0x1000008);
    EXPECT_EQ("Scan", field(b.item.FileNameFormat));
    EXPECT_EQ(3, b.item.FileType);
    EXPECT_EQ(-200, b.item.Brightness);
    EXPECT_EQ("C:\\Scans; mine", field(b.item.FinalFolderPath)) << "';' inside a value is text";
    EXPECT_EQ(1, b.parts.FullDateName);
    EXPECT_EQ(1, b.parts.TIF);
    // PaperSizeID isn't in the text, so it keeps the zero it started with.
    EXPECT_EQ(0, b.item.PaperSizeID);
    EXPECT_EQ("Scanner One", s.scanDeviceName);
    EXPECT_EQ("VENDOR MODEL Storage", s.storageDeviceName);
    EXPECT_EQ(1, s.enableWIA);
    // The number after the dot may be hex or decimal: 31 and 0x1F are the same key. The map sorts
    // by number, so 0x1F comes before 0x42 although the text has them the other way round.
    EXPECT_EQ((std::map<std::int32_t, std::string>{{0x1F, "C:\\Other\\pm.exe"}, {0x42, "C:\\Viewer\\view.exe"}}),
              s.cardViewers);
    EXPECT_EQ(0x21, s.faxAppId);
    EXPECT_EQ("C:\\Fax\\fax.exe", s.faxApplication);
}

// The forms the library's tests write: decimal, negative, and 0x-hex up to the high bit of
// the custom buttons' identifiers.
TEST(SettingsFile, Integers) {
    // 0x82000001 is above the largest signed 32-bit value. It must be kept as a bit pattern and
    // come out negative, not be clamped or refused.
    struct Row { const char* text; std::int32_t value; } rows[] = {
        {"0", 0}, {"3", 3}, {"-20", -20}, {"0x1F", 0x1F}, {"0x82000001", static_cast<std::int32_t>(0x82000001u)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.value, parseInteger(row.text));
    }
}

TEST(SettingsFile, SectionHeadersNameButtonsInHex) {
    const Settings s = parseSettings("[0x82000001]\nFileType=4\n[0x10000010]\nFileType=6\n");
    EXPECT_TRUE(s.problems.empty());
    EXPECT_EQ(4, button(s, static_cast<std::int32_t>(0x82000001u)).item.FileType);
    EXPECT_EQ(6, button(s, 0x10000010).item.FileType);
}

// A text exactly as long as the field is kept whole, without a terminator and without a complaint.
// One that is 40 characters longer is cut to the field and reported in problems.
TEST(SettingsFile, TextsFillTheirFieldAtMost) {
    constexpr std::size_t kSize = sizeof QDBtnItem{}.FileNameFormat;
    struct Row { std::size_t length; std::size_t kept; bool reported; } rows[] = {
        {0, 0, false}, {kSize - 1, kSize - 1, false}, {kSize, kSize, false}, {kSize + 40, kSize, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        const std::string text(row.length, 'n');
        const Settings s = parseSettings("[0x1000008]\nFileNameFormat = " + text + "\nSaveAsFileNameFormat = s\n");
        const QDBtnItem& item = button(s, 0x1000008).item;
        EXPECT_EQ(std::string(row.kept, 'n'), field(item.FileNameFormat, kSize)) << "no NUL is added to a full field";
        EXPECT_EQ("s", field(item.SaveAsFileNameFormat)) << "the next field is untouched";
        EXPECT_EQ(row.reported, !s.problems.empty());
    }
}

// The third section returns to the first button, with the key in lower case. Names match without
// regard to case, the new LaunchPath wins, and the FileType given earlier stays.
TEST(SettingsFile, LaterValuesReplaceEarlierOnes) {
    const Settings s = parseSettings(
        "[0x1000008]\nLaunchPath = C:\\a\\much\\longer\\path.exe\nFileType = 3\n"
        "[0x4000002]\nFileType = 9\n"
        "[0x1000008]\nlaunchpath = C:\\b.exe\n");
    const QDBtnItem& item = button(s, 0x1000008).item;
    EXPECT_EQ(3, item.FileType) << "a repeated section adds to the first";
    const QDBtnItem expected = [] {
        QDBtnItem e{};
        // Eight characters without the NUL; the zeros of the record end the text. Comparing the
        // whole array then shows leftovers behind the end that a string comparison would miss.
        std::memcpy(e.LaunchPath, "C:\\b.exe", 8);
        return e;
    }();
    EXPECT_EQ(0, std::memcmp(expected.LaunchPath, item.LaunchPath, sizeof item.LaunchPath))
        << "a shorter text clears what the longer one left";
    EXPECT_EQ(9, button(s, 0x4000002).item.FileType);
}

TEST(SettingsFile, LineEndingsBlanksAndComments) {
    // Tabs and blanks surround the key and the value, the comment is indented, and the last line
    // has no line end. The blank inside "Scan one" has to survive the trimming.
    const std::string lf = "# top\n[0x1000008]\n\tFileNameFormat\t=  Scan one \t\n  ; note\n\nPopFolder=1";
    std::string crlf;
    // Turns each LF into CR LF, so the same text is tried with both line ends. A CR that wasn't
    // stripped would stick to the values.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& text : {lf, crlf, crlf + "\r\n"}) {
        SCOPED_TRACE(text);
        const Settings s = parseSettings(text);
        EXPECT_TRUE(s.problems.empty());
        EXPECT_EQ("Scan one", field(button(s, 0x1000008).item.FileNameFormat));
        EXPECT_EQ(1, button(s, 0x1000008).item.PopFolder);
    }
}

TEST(SettingsFile, EmptyValuesAreEmptyTexts) {
    const Settings s = parseSettings("[Device]\nScnDevName =\n[0x1000008]\nLaunchCmdLine=\n");
    EXPECT_TRUE(s.problems.empty());
    EXPECT_EQ("", s.scanDeviceName);
    // An empty value still counts as a mention: the button has an entry, which sets it apart from
    // one that was never named.
    EXPECT_EQ(1u, s.buttons.count(0x1000008));
}

// The fields are set out of order, but the names come back in the order of the structure.
// Reserved2 differs too and is left out of the list.
TEST(SettingsFile, ChangedFieldsInLayoutOrder) {
    QDBtnItem held{};
    QDBtnItem sent{};
    EXPECT_TRUE(changedItemFields(held, sent).empty());
    sent.ScaleFlg = 1;
    // The last byte of the 520-byte field, behind a NUL at its start. It counts as a change
    // because the comparison covers the bytes and doesn't stop at the end of the text.
    sent.PrtDriverName[519] = 'x';
    sent.CorrespondBtnID = 2;
    sent.Reserved2[0] = 'r';
    EXPECT_EQ((std::vector<std::string_view>{"CorrespondBtnID", "PrtDriverName", "ScaleFlg"}),
              changedItemFields(held, sent));
}

// Hex is upper case without leading zeros, and negative numbers show their 32-bit pattern. Quotes
// and control characters become \xNN, which keeps one call on one log line, while backslashes stay
// as they are so that Windows paths remain readable. The embedded NUL needs a string_view with a
// length, since a plain literal would end at it. A null pointer is logged without quotes and so
// differs from an empty text.
TEST(CallText, Arguments) {
    struct Row { std::string got; std::string wanted; } rows[] = {
        {hexValue(0x1000008), "0x1000008"},
        {hexValue(static_cast<std::int32_t>(0x82000001u)), "0x82000001"},
        {hexValue(0x42), "0x42"},
        {hexValue(-1), "0xFFFFFFFF"},
        {quoted("Printer A"), "\"Printer A\""},
        {quoted("C:\\Program Files\\"), "\"C:\\Program Files\\\""},
        {quoted("a\"b\r\nc\t"), "\"a\\x22b\\x0D\\x0Ac\\x09\""},
        {quoted(std::string_view("a\0b", 3)), "\"a\\x00b\""},
        {quoted(""), "\"\""},
        {quotedOrNull(nullptr), "(null)"},
        {quotedOrNull("x"), "\"x\""},
    };
    for (const Row& row : rows) EXPECT_EQ(row.wanted, row.got);
}

TEST(CallText, ReplacementNamesThePrinterAndAnyOtherChange) {
    QDBtnItem held{};
    std::strcpy(held.PrtDriverName, "Old");
    QDBtnItem sent = held;
    std::memset(sent.PrtDriverName, 0, sizeof sent.PrtDriverName);
    std::strcpy(sent.PrtDriverName, "Printer B");
    const auto id = static_cast<std::int32_t>(0x82000001u);
    // With the printer as the sole difference there is no Changed part. It appears once other
    // fields differ, and doesn't repeat the printer.
    EXPECT_EQ("0x82000001 PrtDriverName=\"Printer B\"", replacementArguments(id, held, sent));
    sent.FileType = 7;
    sent.ScaleFlg = 1;
    EXPECT_EQ("0x82000001 PrtDriverName=\"Printer B\" Changed=FileType,ScaleFlg", replacementArguments(id, held, sent));
    // Fills all 520 bytes and leaves no NUL, so reading the name as a C string would run on into
    // the next field.
    std::memset(sent.PrtDriverName, 'P', sizeof sent.PrtDriverName);
    EXPECT_EQ("0x82000001 PrtDriverName=\"" + std::string(520, 'P') + "\" Changed=FileType,ScaleFlg",
              replacementArguments(id, held, sent))
        << "a full field is read to its end only";
}
