// The status monitor's parameter text rewritten to name the installed printer.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "fax_launch/StatusMonitorCommandLine.h"
#include "model/ActionRecords.h"
#include "support/FixedText.h"

using statusmon::PrinterRecord;

namespace {

// A filler that is not zero lets a check tell a byte nobody wrote from one that was zero-filled.
constexpr char kSentinel = '\xAA';
constexpr std::size_t kGuardLen = 16;

// The field with bytes behind it, to see that nothing is written past its end.
struct GuardedField {
    // Both members are char arrays, so guard starts right behind field without padding. A write
    // one byte past the field lands in guard[0].
    char field[kPathLen];
    char guard[kGuardLen];
};

// The text in a field whose bytes after the NUL hold a sentinel; a text of the field's
// whole size is stored without NUL.
GuardedField fieldWith(const std::string& text) {
    // The text may have at most kPathLen characters, because the copy has no bound of its own and
    // would run on into the guard. With the 25 characters of kStandard the NUL goes to index 25,
    // and the bytes from 26 on keep the sentinel.
    GuardedField f;
    // The fill covers the guard too and must come before the text, which would otherwise be
    // overwritten.
    std::memset(&f, kSentinel, sizeof f);
    std::memcpy(f.field, text.data(), text.size());
    // A text of kPathLen characters has no room for a NUL. Writing one at that index would damage
    // the guard before the tested call has even run.
    if (text.size() < kPathLen) f.field[text.size()] = '\0';
    return f;
}

bool guardIntact(const GuardedField& f) {
    for (char c : f.guard)
        if (c != kSentinel) return false;
    return true;
}

const std::string kDriver = "Alpha 300";
const std::string kStandard = "Alpha 300 on USB001 /SHOW";

// These records differ in name and comment only, so their driver and port fit what kStandard asks
// for. A comment left out stays nullopt, which is another case than an empty string.
PrinterRecord onUsb001(const char* name, std::optional<std::string_view> comment = std::nullopt) {
    return {name, kDriver, "USB001", comment};
}

struct RewriteRow {
    const char* label;
    std::string text;
    std::vector<PrinterRecord> printers;
    std::string expected;  // equal to text when nothing may change
};

// The row itself selects the kind of check: when expected equals text, the call must report false
// and leave the field alone, otherwise it must report true and produce the new text. A row
// therefore cannot describe a rewrite that ends in the same text.
void checkRewrite(const RewriteRow& row) {
    SCOPED_TRACE(row.label);
    GuardedField f = fieldWith(row.text);
    // The call edits the field in place, so the bytes to compare with have to be saved first.
    const GuardedField before = f;
    const bool rewritten = statusmon::reformCommandLine(f.field, row.printers);
    EXPECT_TRUE(guardIntact(f));
    if (row.expected == row.text) {
        EXPECT_FALSE(rewritten);
        // This compares the whole field, sentinels behind the NUL included. A call that kept the
        // text but zeroed the tail would fail here.
        EXPECT_EQ(0, std::memcmp(before.field, f.field, kPathLen)) << "the field as read must stay";
        return;
    }
    EXPECT_TRUE(rewritten);
    // The array starts uninitialised, so comparing all its bytes below relies on copyField filling
    // the rest after the text.
    char expected[kPathLen];
    text::copyField(expected, row.expected);
    // The text comparison prints both strings when it fails. The byte comparison after it adds
    // what lies behind the NUL, where old text could remain after a shorter result.
    EXPECT_EQ(row.expected, std::string(text::fieldText(f.field, kPathLen)));
    EXPECT_EQ(0, std::memcmp(expected, f.field, kPathLen)) << "NUL-terminated and zero-filled";
}

}  // namespace

// The split is at the first lowercase "on", even inside a word, and one character after it is
// skipped whatever it is. "Monochrome on USB001 /SHOW" thus gives driver "M", drops the second "o"
// and leaves "chrome on USB001" as port; two blanks after "on" leave one in the port. Blanks and
// tabs before "on" and before /SHOW are trimmed. Without a /SHOW behind the skipped character the
// port is empty, and without "on" both parts are.
TEST(StatusMonitorCommandLine, DriverAndPortAreReadAroundTheFirstOnAndShow) {
    struct Row { const char* text; std::string_view driver, port; } rows[] = {
        {"Alpha 300 on USB001 /SHOW", "Alpha 300", "USB001"},
        {"Alpha 300 \t on USB001 \t/SHOW /X", "Alpha 300", "USB001"},
        {"Monochrome on USB001 /SHOW", "M", "chrome on USB001"},
        {"Alpha 300 on  USB001 /SHOW", "Alpha 300", " USB001"},
        {"Alpha 300 on USB001", "Alpha 300", ""},
        {"Alpha 300 /SHOW on USB001", "Alpha 300 /SHOW", ""},
        {"Alpha 300 on /SHOW", "Alpha 300", ""},
        {"Alpha 300 on/SHOW", "Alpha 300", ""},
        {"Alpha 300 on", "Alpha 300", ""},
        {"on USB001 /SHOW", "", "USB001"},
        {"ALPHA ON USB001 /SHOW", "", ""},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const statusmon::DriverAndPort parsed = statusmon::driverAndPortOf(row.text);
        EXPECT_EQ(row.driver, parsed.driver);
        EXPECT_EQ(row.port, parsed.port);
    }
}

// A comment counts when it contains "USB", "LPT" or the port's own name in exactly that case. "USB
// printer" therefore counts for NE01: as well, while "ne01:" does not.
TEST(StatusMonitorCommandLine, PortCommentNamesUsbLptOrThePortCaseSensitively) {
    struct Row { const char* comment; const char* port; bool expected; } rows[] = {
        {"USB printer", "NE01:", true},
        {"attached to LPT1", "NE01:", true},
        {"shared at NE01: upstairs", "NE01:", true},
        {"usb printer", "NE01:", false},
        {"lpt1", "NE01:", false},
        {"ne01:", "NE01:", false},
        {"", "NE01:", false},
        {"office printer", "NE01:", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.comment) + " / " + row.port);
        EXPECT_EQ(row.expected, statusmon::isPortComment(row.comment, row.port));
    }
}

// A candidate must equal the parsed driver and port in full and case-sensitively, so driver "Alpha
// 3000" does not fit "Alpha 300", and its name must differ from the driver's. Among the candidates
// the first with a port comment is taken, or else the first in the list. A printer called "Alpha
// 300" is passed over even with the comment "USB". When the parsed driver is empty nothing
// changes, although a record with an empty driver would compare equal.
TEST(StatusMonitorCommandLine, PrinterChoice) {
    const RewriteRow rows[] = {
        {"one printer on the driver and port", kStandard, {onUsb001("Alpha 300 (Office)")},
         "Alpha 300 (Office) on USB001 /SHOW"},
        {"a port comment wins over an earlier printer", kStandard,
         {onUsb001("Alpha 300 (Hall)", "shared"), onUsb001("Alpha 300 (Desk)", "USB")},
         "Alpha 300 (Desk) on USB001 /SHOW"},
        {"an LPT comment counts", kStandard,
         {onUsb001("Alpha 300 (Hall)"), onUsb001("Alpha 300 (Desk)", "was on LPT1")},
         "Alpha 300 (Desk) on USB001 /SHOW"},
        {"a comment naming the port counts", "Alpha 300 on NE01: /SHOW",
         {{"Alpha 300 (Hall)", kDriver, "NE01:", "hall"}, {"Alpha 300 (Desk)", kDriver, "NE01:", "at NE01:"}},
         "Alpha 300 (Desk) on NE01: /SHOW"},
        {"the comment test is case-sensitive", kStandard,
         {onUsb001("Alpha 300 (Hall)", "usb"), onUsb001("Alpha 300 (Desk)", "USB")},
         "Alpha 300 (Desk) on USB001 /SHOW"},
        {"the first of several port comments wins", kStandard,
         {onUsb001("Alpha 300 (Hall)", "USB"), onUsb001("Alpha 300 (Desk)", "USB")},
         "Alpha 300 (Hall) on USB001 /SHOW"},
        {"without a port comment the first other name wins", kStandard,
         {onUsb001("Alpha 300", "USB"), onUsb001("Alpha 300 (Hall)", "hall"), onUsb001("Alpha 300 (Desk)")},
         "Alpha 300 (Hall) on USB001 /SHOW"},
        {"other drivers and ports are passed over", kStandard,
         {{"Alpha 300 (Far)", kDriver, "USB002", "USB"}, {"Alpha 3000 (Hall)", "Alpha 3000", "USB001", "USB"},
          {"Alpha 300 (Low)", "alpha 300", "USB001", "USB"}, onUsb001("Alpha 300 (Desk)")},
         "Alpha 300 (Desk) on USB001 /SHOW"},
        {"a printer named like its driver is never taken", kStandard, {onUsb001("Alpha 300", "USB")}, kStandard},
        {"no printers", kStandard, {}, kStandard},
        {"an on inside a word gives another driver", "Monochrome on USB001 /SHOW",
         {{"Monochrome (Office)", "Monochrome", "USB001", "USB"}}, "Monochrome on USB001 /SHOW"},
        {"no /SHOW leaves no port", "Alpha 300 on USB001", {onUsb001("Alpha 300 (Office)", "USB")},
         "Alpha 300 on USB001"},
        {"an empty driver name matches nothing", " on USB001 /SHOW", {{"Any", "", "USB001", "USB"}},
         " on USB001 /SHOW"},
        {"no on at all", "Alpha 300 ON USB001 /SHOW", {{"Any", "", "", "USB"}}, "Alpha 300 ON USB001 /SHOW"},
    };
    for (const RewriteRow& row : rows) checkRewrite(row);
}

// The new name can contain the driver name, as "Alpha 300 (Office)" does, so the replacement has
// to go on behind the inserted text and not find it again. The port is replaced as well when it
// contains the driver: "Alpha 300-USB" selects the printer as it was read and appears changed only
// in the result.
TEST(StatusMonitorCommandLine, EveryOccurrenceOfTheDriverIsReplaced) {
    const std::vector<PrinterRecord> office = {onUsb001("Alpha 300 (Office)")};
    const RewriteRow rows[] = {
        {"after /SHOW", "Alpha 300 on USB001 /SHOW /M=Alpha 300", office,
         "Alpha 300 (Office) on USB001 /SHOW /M=Alpha 300 (Office)"},
        {"inside the port", "Alpha 300 on Alpha 300-USB /SHOW",
         {{"Alpha 300 (Office)", kDriver, "Alpha 300-USB", "USB"}},
         "Alpha 300 (Office) on Alpha 300 (Office)-USB /SHOW"},
        {"back to back", "Alpha 300 on USB001 /SHOW Alpha 300Alpha 300", office,
         "Alpha 300 (Office) on USB001 /SHOW Alpha 300 (Office)Alpha 300 (Office)"},
        {"a shorter printer name", "Alpha 300 on USB001 /SHOW Alpha 300", {onUsb001("A3")},
         "A3 on USB001 /SHOW A3"},
    };
    for (const RewriteRow& row : rows) checkRewrite(row);
}

// The field takes 519 characters and a NUL, and a rewrite that would need more is dropped as a
// whole.
TEST(StatusMonitorCommandLine, RewriteMustFitTheField) {
    const std::vector<PrinterRecord> office = {onUsb001("Alpha 300 (Office)")};  // 9 characters longer
    // kStandard and the blank make 26 characters, so length must be at least 26 or the unsigned
    // subtraction wraps. padded(510) adds 484 times 'x'.
    const auto padded = [](std::size_t length) { return (kStandard + " ") + std::string(length - 26, 'x'); };
    // The 9 characters of the driver give way to the 18 of the printer name, so grown(510) has 519
    // characters, the longest result that fits.
    const auto grown = [&](std::size_t length) { return "Alpha 300 (Office)" + padded(length).substr(9); };
    std::string many = kStandard;
    // This makes 41 occurrences in 425 characters. Growing each by 9 would give 794, and the row
    // expects that not even the first ones are replaced. In the "A3" row above the limit matters
    // the other way: 520 characters shrink to 513 and gain their NUL.
    for (int i = 0; i < 40; ++i) many += " Alpha 300";
    const RewriteRow rows[] = {
        {"grows to 519 characters", padded(510), office, grown(510)},
        {"would grow to 520 characters", padded(511), office, padded(511)},
        {"519 characters that would grow", padded(519), office, padded(519)},
        {"520 characters without NUL that would grow", padded(520), office, padded(520)},
        {"520 characters without NUL that shrink", padded(520), {onUsb001("A3")}, "A3" + padded(520).substr(9)},
        {"many occurrences past the end", many, office, many},
    };
    for (const RewriteRow& row : rows) checkRewrite(row);
}
