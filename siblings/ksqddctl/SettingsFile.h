// Settings of the data-control stand-in, read from a small INI-like text file.
//
//   ; comment            lines starting with ';' or '#' (after blanks); no comments after a value
//   [0x1000008]          one section per ButtonID, hex with 0x or decimal (0x82000001 and
//                        2181038081 name the same button)
//   FileNameFormat = Scan    fields under their QDBtnItem and CLTParts names
//   FileType = 3             integers: decimal (sign allowed) or 0x-hex, 32 bits, so
//   Brightness = -200        0xFFFFFFFF is -1
//
//   [Device]             ScnDevName, StoDevName (texts), EnableWIA (integer)
//   [Applications]       CLTApplication.<id> = path, one per card viewer identifier
//                        (CLTApplication.0x42 = C:\...); PCFaxAppID; PCFaxApplication
//
// A value is everything after the first '=', blanks and tabs around it dropped; quotes are
// part of the value. A text as long as its field fills the field with no NUL, as records
// from outside may; a longer one is cut to the field's size and reported. Names of sections
// and fields are matched without regard to case; a later value replaces an earlier one and
// a repeated section adds to the first. Lines end with LF or CR LF.
//
// Nothing stops the parse: a line that cannot be used is skipped and reported with its
// number: no '=', an unknown field, a bad integer, a field outside any section, and an
// unknown or malformed section header (whose lines are then skipped without a report each).
#pragma once

#include <ksqddctl.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ksqddctl {

struct ButtonSettings {
    QDBtnItem item{};
    CLTParts parts{};
};

struct Problem {
    int line = 0;  // 1-based
    std::string what;
};

struct Settings {
    std::map<std::int32_t, ButtonSettings> buttons;
    std::string scanDeviceName;
    std::string storageDeviceName;
    std::int32_t enableWIA = 0;
    std::map<std::int32_t, std::string> cardViewers;
    std::int32_t faxAppId = 0;
    std::string faxApplication;
    std::vector<Problem> problems;
};

Settings parseSettings(std::string_view text);

// Names of the QDBtnItem fields whose bytes differ between two records, in layout order.
std::vector<std::string_view> changedItemFields(const QDBtnItem& before, const QDBtnItem& after);

}  // namespace ksqddctl
