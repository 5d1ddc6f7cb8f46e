/*
 * Reads the settings text line by line into a Settings value and compares two button records field
 * by field. Both jobs lean on one table that maps a field name to its place in QDBtnItem or
 * CLTParts, so a name in the file and a name in a change list come from the same entry. The parser
 * carries the current section from line to line: a header chooses where the following values go,
 * and whatever cannot be used becomes a Problem with its line number.
 */
#include "SettingsFile.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>


#include "common/StandInText.h"

namespace ksqddctl {

namespace {

using standin::parseInteger;

// Tells which of the two structs in ButtonSettings an offset counts from.
enum class Record { Item, Parts };

struct Field {
    std::string_view name;
    Record record;
    std::size_t offset;
    std::size_t size;
    bool text;
};

// Name, offset and size come from the same member, so a table entry cannot disagree with the
// struct.
#define ITEM_TEXT(f) Field{#f, Record::Item, offsetof(QDBtnItem, f), sizeof(QDBtnItem::f), true}
#define ITEM_INT(f) Field{#f, Record::Item, offsetof(QDBtnItem, f), sizeof(QDBtnItem::f), false}
#define PARTS_INT(f) Field{#f, Record::Parts, offsetof(CLTParts, f), sizeof(CLTParts::f), false}

// Item fields in layout order, so change lists read like the record.
constexpr std::array kFields = {
    ITEM_INT(CorrespondBtnID),
    ITEM_TEXT(PrtDriverName), ITEM_TEXT(CLTDestFolder), ITEM_TEXT(FinalFolderPath), ITEM_TEXT(SaveAsFolderPath),
    ITEM_TEXT(FileNameFormat), ITEM_TEXT(SaveAsFileNameFormat),
    ITEM_TEXT(TargetAppFullPath), ITEM_TEXT(OCRAppFullPath0), ITEM_TEXT(OCRAppFullPath2), ITEM_TEXT(OCRAppFullPath1),
    ITEM_INT(TargetAppID), ITEM_INT(FileType), ITEM_INT(SaveAsFileType), ITEM_INT(PopFolder), ITEM_INT(OCRAppID),
    ITEM_INT(OCRLangID2), ITEM_INT(OCRLangID0), ITEM_INT(SaveAs),
    ITEM_INT(ScanResolution), ITEM_INT(ColorType), ITEM_INT(PaperSizeID), ITEM_INT(Brightness), ITEM_INT(Contrast),
    ITEM_INT(UImode), ITEM_INT(DupScan), ITEM_INT(EdgeType), ITEM_INT(ScaleFlg),
    ITEM_TEXT(FaxImageFolder), ITEM_TEXT(LaunchPath), ITEM_TEXT(LaunchCmdLine),
    PARTS_INT(FullDateName), PARTS_INT(FolderMode), PARTS_INT(DateNamedFolder), PARTS_INT(OpenFolder),
    PARTS_INT(OverWrite), PARTS_INT(AllFiles), PARTS_INT(BMP), PARTS_INT(JPG), PARTS_INT(PDF), PARTS_INT(TIF),
};

#undef ITEM_TEXT
#undef ITEM_INT
#undef PARTS_INT

constexpr std::string_view kViewerPrefix = "CLTApplication.";

// A text of blanks alone gives an empty view, which the callers test for; the result points into
// the caller's text.
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Folds only A to Z and ignores the locale, so bytes above 127 must match exactly.
bool sameName(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

bool startsWithName(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && sameName(text.substr(0, prefix.size()), prefix);
}

// The pointer leads into the constant table and stays valid for the life of the module; null means
// the name is unknown.
const Field* fieldNamed(std::string_view name) {
    auto found = std::find_if(kFields.begin(), kFields.end(), [&](const Field& f) { return sameName(f.name, name); });
    return found == kFields.end() ? nullptr : &*found;
}

// Holds what must outlast a single line: the section, the button being filled and the line number
// for reports. Values are copied into the Settings, so the parsed text is needed only during the
// parse.
class Parser {
public:
    explicit Parser(Settings& settings) : settings_(settings) {}

    void line(int number, std::string_view raw) {
        number_ = number;
        const std::string_view text = trim(raw);
        if (text.empty() || text.front() == ';' || text.front() == '#') return;
        // Headers are looked at before the Skipped test, because otherwise nothing could end a
        // skipped section.
        if (text.front() == '[') return header(text);
        if (section_ == Section::Skipped) return;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) return report("no '=' in the line");
        const std::string_view key = trim(text.substr(0, equals));
        if (key.empty()) return report("no field name before '='");
        assign(key, trim(text.substr(equals + 1)));
    }

private:
    enum class Section { None, Button, Device, Applications, Skipped };

    void report(std::string what) { settings_.problems.push_back({number_, std::move(what)}); }

    void header(std::string_view text) {
        // Set before any check, so both the malformed and the unknown header leave their fields
        // ignored instead of adding them to the previous section.
        section_ = Section::Skipped;
        if (text.back() != ']') return report("malformed section header " + std::string(text));
        const std::string_view name = trim(text.substr(1, text.size() - 2));
        if (sameName(name, "Device")) {
            section_ = Section::Device;
        } else if (sameName(name, "Applications")) {
            section_ = Section::Applications;
        } else if (const auto id = parseInteger(name)) {
            section_ = Section::Button;
            // The map creates a zeroed entry for a new number and finds the old one for a repeated
            // section. Map entries do not move when others are inserted, so the pointer stays
            // good.
            button_ = &settings_.buttons[*id];
        } else {
            report("unknown section [" + std::string(name) + "]");
        }
    }

    void assign(std::string_view key, std::string_view value) {
        switch (section_) {
        case Section::None: return report("field " + std::string(key) + " outside any section");
        case Section::Skipped: return;
        case Section::Button: return buttonField(key, value);
        case Section::Device: return deviceField(key, value);
        case Section::Applications: return applicationField(key, value);
        }
    }

    // A bad number is reported here and gives no value, so the callers leave the field as it was.
    std::optional<std::int32_t> integer(std::string_view key, std::string_view value) {
        auto parsed = parseInteger(value);
        if (!parsed) report(std::string(key) + ": not an integer: " + std::string(value));
        return parsed;
    }

    void buttonField(std::string_view key, std::string_view value) {
        const Field* field = fieldNamed(key);
        if (!field) return report("unknown field " + std::string(key));
        auto* base = field->record == Record::Item ? reinterpret_cast<unsigned char*>(&button_->item)
                                                   : reinterpret_cast<unsigned char*>(&button_->parts);
        unsigned char* at = base + field->offset;
        if (field->text) {
            // Clears the whole field first, so a shorter later value leaves no rest of the earlier
            // one: "Fax" over "Scanner" would otherwise read "Faxnner".
            std::memset(at, 0, field->size);
            // Copies at most the field's size and adds no terminator; a shorter value ends in the
            // zeros just set, one of exactly the field's size has none.
            if (!value.empty()) std::memcpy(at, value.data(), std::min(value.size(), field->size));
            if (value.size() > field->size)
                report(std::string(field->name) + " cut to " + std::to_string(field->size) + " bytes");
        } else if (const auto number = integer(key, value)) {
            // Writes four bytes whatever size the table gives, so an entry not marked as text must
            // be a 32-bit integer.
            std::memcpy(at, &*number, sizeof *number);
        }
    }

    void deviceField(std::string_view key, std::string_view value) {
        if (sameName(key, "ScnDevName")) {
            settings_.scanDeviceName = value;
        } else if (sameName(key, "StoDevName")) {
            settings_.storageDeviceName = value;
        } else if (sameName(key, "EnableWIA")) {
            if (const auto number = integer(key, value)) settings_.enableWIA = *number;
        } else {
            report("unknown field " + std::string(key));
        }
    }

    void applicationField(std::string_view key, std::string_view value) {
        if (startsWithName(key, kViewerPrefix)) {
            // What follows the prefix is the identifier: CLTApplication.0x42 leaves "0x42", stored
            // under key 66.
            const auto id = parseInteger(key.substr(kViewerPrefix.size()));
            if (!id) return report("no application identifier in " + std::string(key));
            settings_.cardViewers[*id] = value;
        } else if (sameName(key, "PCFaxAppID")) {
            if (const auto number = integer(key, value)) settings_.faxAppId = *number;
        } else if (sameName(key, "PCFaxApplication")) {
            settings_.faxApplication = value;
        } else {
            report("unknown field " + std::string(key));
        }
    }

    Settings& settings_;
    // Fields ahead of the first header are therefore reported, unlike those in a skipped section.
    Section section_ = Section::None;
    // Set together with Section::Button, so it is not null whenever buttonField runs.
    ButtonSettings* button_ = nullptr;
    int number_ = 0;
};

}  // namespace

Settings parseSettings(std::string_view text) {
    Settings settings;
    Parser parser(settings);
    int number = 0;
    // Blank lines count, so in "A", an empty line, "B" the last is number 3. A line break at the
    // very end starts no further line.
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        parser.line(++number, line);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return settings;
}

// Compares whole fields as bytes, so texts that read the same but differ after their NUL count as
// changed. The names returned are views of the table's literals and do not depend on the two
// records.
std::vector<std::string_view> changedItemFields(const QDBtnItem& before, const QDBtnItem& after) {
    std::vector<std::string_view> changed;
    const auto* a = reinterpret_cast<const unsigned char*>(&before);
    const auto* b = reinterpret_cast<const unsigned char*>(&after);
    for (const Field& field : kFields)
        if (field.record == Record::Item && std::memcmp(a + field.offset, b + field.offset, field.size) != 0)
            changed.push_back(field.name);
    return changed;
}

}  // namespace ksqddctl
