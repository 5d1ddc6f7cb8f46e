/*
 * Parses the text settings of the engine and formats values for its call log. The list settings
 * share one path: split cuts the text at a separator, then the last '=' of an item divides name
 * from value, and items without one are skipped. An empty language or format setting is replaced
 * by a built-in list. describeBlock reads a bitmap block byte by byte and changes nothing in it.
 */
#include "omnipage/EngineSettings.h"

#include <cstdio>
#include <cstring>

namespace omnipage {

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty items are kept: "a|" gives "a" and "", and an empty text gives one empty item.
    while (start <= text.size()) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

std::uint32_t u32At(const std::uint8_t* p) {
    // Built from single bytes, the value is little-endian on any host and p needs no alignment.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

constexpr std::size_t kInfoHeader = 40;

}  // namespace

bool listed(std::string_view list, std::string_view word) {
    for (const std::string& item : split(std::string(list), ','))
        if (item == word) return true;
    return false;
}

std::vector<OCRLang> languageList(const std::string& setting) {
    const std::string text = setting.empty() ? "English=9|German=10|French=11" : setting;
    std::vector<OCRLang> languages;
    for (const std::string& item : split(text, '|')) {
        const std::size_t at = item.rfind('=');
        if (at == std::string::npos) continue;
        OCRLang language{};
        // The record starts zeroed, so a shorter name ends in a NUL. A name that fills the field
        // has none, and readers must bound its length.
        std::memcpy(language.Name, item.data(), at < sizeof language.Name ? at : sizeof language.Name);
        // Base 0 lets stol take 0x0A as well as 10. It throws when no number follows the '='; the
        // engine's entry points catch that in guarded.
        language.LangID = static_cast<std::int32_t>(std::stol(item.substr(at + 1), nullptr, 0));
        languages.push_back(language);
    }
    return languages;
}

namespace {

// The format list's pairs of name and extension.
std::vector<std::pair<std::string, std::string>> formatPairs(const std::string& setting) {
    const std::string text = setting.empty() ? "Text=txt|WordPad=rtf|HTML 3.2=htm" : setting;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& item : split(text, '|')) {
        const std::size_t at = item.rfind('=');
        if (at != std::string::npos) pairs.emplace_back(item.substr(0, at), item.substr(at + 1));
    }
    return pairs;
}

}  // namespace

std::string formatList(const std::string& setting) {
    // The NULs are part of the string, so its size() is the length to use: "Text=txt" gives 9
    // bytes, 4 + 1 + 3 + 1.
    std::string list;
    for (const auto& [name, extension] : formatPairs(setting)) {
        list += name;
        list += '\0';
        list += extension;
        list += '\0';
    }
    return list;
}

std::string formatExtension(const std::string& setting, std::string_view name) {
    // Names must match exactly, case included, and the first match wins.
    for (const auto& [listed, extension] : formatPairs(setting))
        if (listed == name) return extension;
    return {};
}

std::string describeBlock(const std::uint8_t* block, std::size_t size) {
    std::string text = "block " + std::to_string(size);
    // A null block or one shorter than the header is described by its size alone.
    if (!block || size < kInfoHeader) return text;
    const std::int32_t width = static_cast<std::int32_t>(u32At(block + 4));
    const std::int32_t height = static_cast<std::int32_t>(u32At(block + 8));
    const unsigned bits = block[14] | block[15] << 8;
    const std::uint32_t colours = u32At(block + 32);
    // Up to 8 bits per pixel a palette of 4-byte entries comes before the pixels: 8 bytes at 1
    // bit, 1024 at 8 bits. Deeper images have none here.
    const std::size_t palette = bits <= 8 ? (std::size_t{4} << bits) : 0;
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = kInfoHeader + palette; i < size; ++i) hash = (hash ^ block[i]) * 16777619u;
    char line[160];
    std::snprintf(line, sizeof line, " header %d %d %u colours %u pixels 0x%08X", width, height, bits, colours, hash);
    return text + line;
}

std::string hexText(std::uintptr_t value) {
    char text[24];
    // Only the low 32 bits are printed.
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

std::string quoted(const char* text) { return text ? "\"" + std::string(text) + "\"" : "(null)"; }

}  // namespace omnipage
