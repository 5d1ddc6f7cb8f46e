// The rules behind VersionInfo that do not need Windows: reading the product-version text,
// the locale and operating-system tables, and the order in which version blocks are tried.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace version_rules {

// The part of the product-version text that is looked at.
inline constexpr std::size_t kMaxVersionText = 99;

struct ProductVersion {
    std::int32_t Major = 0;
    std::int32_t Minor = 0;
};
// "3, 0, 1, 5" gives 3 and 0; "2.5" gives Major only; a text without "." or "," gives neither.
ProductVersion ParseProductVersion(std::string_view text);

struct LocaleCodes {
    std::int32_t Language = 0;
    std::int32_t Country = 0;
};
LocaleCodes LocaleCodesFor(std::uint32_t lcid);

struct WindowsVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
};
// nullopt when the version could not be queried.
int OSClassFor(std::optional<WindowsVersion> version);

// A translation: language in the low 16 bits, code page in the high 16 bits.
struct Translation {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
};
std::string ProductVersionKey(Translation translation);

// Tried when the key of the first translation is missing: code pages outer, languages inner.
extern const std::array<std::uint16_t, 12> kFallbackCodePages;
extern const std::array<std::uint16_t, 45> kFallbackLanguages;

// The first fallback pair for which exists(translation) holds.
template <class Exists>
std::optional<Translation> FindFallback(Exists&& exists) {
    for (std::uint16_t codePage : kFallbackCodePages)
        for (std::uint16_t language : kFallbackLanguages)
            if (exists(Translation{language, codePage})) return Translation{language, codePage};
    return std::nullopt;
}

}  // namespace version_rules
