/*
 * Matches the engine's format names to the panel's through a fixed list of name pairs.
 * renameRowFor takes one pair from the engine's list, looks for a row with the same extension and
 * an equivalent name, and writes the engine's name into it, so the table changes as the pairs are
 * walked.
 */
#include "ocr/OutputFormats.h"

#include <cstring>

#include "support/FixedText.h"

namespace ocr_format {

namespace {

struct SameFormat {
    std::string_view engineName;
    std::string_view panelName;
};

// Only these engine names stand for a panel format; "HTML 4.0", "RTF Word 97" and the like
// never do.
constexpr SameFormat kSameFormats[] = {
    {"HTML 3.2", "HTML"},
    {"Microsoft Excel 97", "Excel Office 97"},
    {"WordPad", "Word 7.0"},
    {"WordPerfect 8", "WordPerfect 8.0"},
    {"Text", "ASCII Std"},
    {"ASCII Std", "ASCII Std"},
    {"Excel 5.0", "Excel 5.0"},
    {"Excel Office 97", "Excel Office 97"},
    {"HTML", "HTML"},
    {"Lotus Word Pro", "Lotus Word Pro"},
    {"Lotus123", "Lotus123"},
    {"Windows Write", "Windows Write"},
    {"Word 7.0", "Word 7.0"},
    {"WordPerfect 8.0", "WordPerfect 8.0"},
};

}  // namespace

std::string_view boundedText(const char* at, const char* end) {
    if (at >= end) return {};
    const void* nul = std::memchr(at, '\0', static_cast<std::size_t>(end - at));
    return {at, static_cast<std::size_t>((nul ? static_cast<const char*>(nul) : end) - at)};
}

bool IsSameOutputFormat(const char* engineName, const char* panelName) {
    return engineName && panelName && IsSameOutputFormat(std::string_view(engineName), std::string_view(panelName));
}

bool IsSameOutputFormat(std::string_view engineName, std::string_view panelName) {
    for (const SameFormat& same : kSameFormats)
        if (same.engineName == engineName && same.panelName == panelName) return true;
    return false;
}

const FileTypeRow* renameRowFor(FileTypeRows& rows, const FormatPair& pair) {
    for (FileTypeRow& row : rows) {
        const std::string_view extension = text::fieldText(row.Extension, sizeof row.Extension);
        // Row extensions begin with a dot: ".htm" is compared as "htm". The empty test must come
        // first, since substr(1) of an empty text throws.
        if (extension.empty() || extension.substr(1) != pair.extension) continue;
        if (!IsSameOutputFormat(pair.name, text::fieldText(row.FormatName, sizeof row.FormatName))) continue;
        // Later pairs see the new name: once "HTML" has become "HTML 3.2", a pair named "HTML" no
        // longer takes this row.
        text::copyField(row.FormatName, pair.name);
        return &row;
    }
    return nullptr;
}

}  // namespace ocr_format
