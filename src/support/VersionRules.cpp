/*
 * Works out version and locale codes by plain table and text rules, with no system calls, so the
 * functions can run on made-up input. Each one maps its argument to a result and keeps no state.
 * Input that fits no rule gets a fixed answer instead of an error: zeros for version text without
 * a separator, set codes for an unlisted language or an unknown system. The two fallback arrays
 * are the search space that FindFallback walks in the order given here.
 */
#include "support/VersionRules.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace version_rules {

namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// atoi as the runtime does it, leading blanks and sign included; out of range clamps
// instead of overflowing.
std::int32_t toNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // One past the largest int32, so that "-2147483648" keeps its full value; without a minus sign
    // the final min takes it down to 2147483647. Clamping at every digit also keeps value * 10 far
    // inside 64 bits, however long the digit run.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), kLimit);
    if (negative) return static_cast<std::int32_t>(-value);
    return static_cast<std::int32_t>(std::min(value, kLimit - 1));
}

constexpr std::string_view kSeparators = ".,";

struct LocaleRow {
    std::uint16_t primaryLanguage;
    LocaleCodes codes;
};
constexpr LocaleRow kLocaleRows[] = {
    {0x04, {37, 86}}, {0x05, {45, 42}}, {0x06, {0, 45}},  {0x07, {6, 49}},   {0x0A, {11, 34}},
    {0x0C, {5, 33}},  {0x0E, {65, 36}}, {0x10, {8, 39}},  {0x11, {68, 81}},  {0x13, {1, 31}},
    {0x14, {9, 47}},  {0x15, {75, 48}}, {0x16, {10, 351}}, {0x19, {78, 7}}, {0x1D, {12, 46}},
};
constexpr std::uint16_t kEnglish = 0x09;
constexpr LocaleCodes kOtherLanguage{13, 1};

constexpr std::array<std::uint16_t, 45> makeFallbackLanguages() {
    std::array<std::uint16_t, 45> languages{};
    std::size_t n = 0;
    // This run gives 33 languages and the list below 12, which fills the 45 slots exactly. Change
    // the array size together with either, or the writes overrun it or zero entries stay at the
    // end.
    for (std::uint16_t language = 0x401; language <= 0x421; ++language) languages[n++] = language;
    for (std::uint16_t language : {0x804, 0x807, 0x809, 0x80A, 0x80C, 0x810, 0x813, 0x814, 0x816, 0x81A, 0xC0C, 0x100C})
        languages[n++] = language;
    return languages;
}

}  // namespace

const std::array<std::uint16_t, 12> kFallbackCodePages = {0,    932,  949,  950,  1200, 1250,
                                                          1251, 1252, 1253, 1254, 1255, 1256};
const std::array<std::uint16_t, 45> kFallbackLanguages = makeFallbackLanguages();

ProductVersion ParseProductVersion(std::string_view text) {
    text = text.substr(0, std::min(text.size(), kMaxVersionText));
    ProductVersion version;
    std::size_t first = text.find_first_of(kSeparators);
    if (first == std::string_view::npos) return version;
    version.Major = toNumber(text.substr(0, first));
    std::string_view rest = text.substr(first + 1);
    std::size_t second = rest.find_first_of(kSeparators);
    if (second != std::string_view::npos) version.Minor = toNumber(rest.substr(0, second));
    return version;
}

LocaleCodes LocaleCodesFor(std::uint32_t lcid) {
    // The low ten bits hold the primary language, so 0x0C0C and 0x040C both become 0x0C and give
    // {5, 33}.
    const std::uint16_t primary = lcid & 0x3FF;
    if (primary == kEnglish) {
        if (lcid == 0x409) return {13, 1};
        if (lcid == 0x809) return {52, 44};
        // Other English locales, such as 0x0C09, get zeros, not the {13, 1} of an unlisted
        // language.
        return {};
    }
    for (const LocaleRow& row : kLocaleRows)
        if (row.primaryLanguage == primary) return row.codes;
    return kOtherLanguage;
}

int OSClassFor(std::optional<WindowsVersion> version) {
    if (!version || version->major < 4) return 4;
    if (version->major == 4) {
        if (version->minor == 0) return 2;
        return version->minor == 90 ? 1 : 0;
    }
    if (version->major == 5) return version->minor == 0 ? 3 : 4;
    return 5;
}

std::string ProductVersionKey(Translation translation) {
    char key[64];
    // Language comes before code page, each as four hex digits: 0x409 with 1252 gives
    // \StringFileInfo\040904e4\ProductVersion, 39 characters, well within the buffer.
    std::snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\%s", unsigned{translation.language},
                  unsigned{translation.codePage}, "ProductVersion");
    return key;
}

}  // namespace version_rules
