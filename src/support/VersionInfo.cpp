/*
 * Gathers the main program's product version and the user's language and country once, at
 * construction, and works out the system class on each request. The version text is found through
 * the file's first translation entry and then parsed; when the block or that entry cannot be read,
 * the default version is used.
 */
#include "support/VersionInfo.h"

#include <windows.h>

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "support/VersionRules.h"

namespace {

namespace rules = version_rules;

constexpr char kMainProgram[] = "ksqdMCtl.exe";

// The version block of a file, with bounded views of its values.
class VersionBlock {
public:
    explicit VersionBlock(const char* file) {
        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeA(file, &ignored);
        if (size == 0) return;
        bytes_.resize(size);
        if (!GetFileVersionInfoA(file, 0, size, bytes_.data())) bytes_.clear();
    }

    // The view points into bytes_, so it must not be used after the block is gone.
    std::optional<std::string_view> query(const std::string& key) {
        void* value = nullptr;
        UINT length = 0;
        if (bytes_.empty() || !VerQueryValueA(bytes_.data(), key.c_str(), &value, &length) || !value) return std::nullopt;
        return std::string_view(static_cast<const char*>(value), length);
    }

    std::optional<rules::Translation> firstTranslation() {
        std::optional<std::string_view> table = query("\\VarFileInfo\\Translation");
        if (!table || table->size() < sizeof(DWORD)) return std::nullopt;
        DWORD entry = 0;
        // The low word comes first in the pair: 0x04E40409 gives 0x0409 and 0x04E4. Later entries
        // of the table are not read.
        std::memcpy(&entry, table->data(), sizeof entry);
        return rules::Translation{LOWORD(entry), HIWORD(entry)};
    }

private:
    std::vector<char> bytes_;
};

// The product-version text, cut at its terminator or its stated length.
std::string_view productVersionText(VersionBlock& block, rules::Translation first) {
    std::optional<std::string_view> text = block.query(rules::ProductVersionKey(first));
    // Other translations are tried only when the file's own one has no product version.
    if (!text)
        rules::FindFallback([&](rules::Translation candidate) {
            text = block.query(rules::ProductVersionKey(candidate));
            return text.has_value();
        });
    if (!text) return {};
    // The stated length may include the NUL: "1.2" with length 4 is cut to 3 characters, and the
    // search never passes that length.
    return text->substr(0, strnlen(text->data(), text->size()));
}

rules::ProductVersion readProductVersion() {
    VersionBlock block(kMainProgram);
    std::optional<rules::Translation> first = block.firstTranslation();
    if (!first) return {};
    return rules::ParseProductVersion(productVersionText(block, *first));
}

}  // namespace

VersionInfo::VersionInfo() {
    try {
        rules::ProductVersion version = readProductVersion();
        Major = version.Major;
        Minor = version.Minor;
    } catch (...) {
        // Out of memory: the version stays 0.0, as when the file has none.
    }
    // Outside the try block, so language and country are set even when reading the version threw.
    rules::LocaleCodes locale = rules::LocaleCodesFor(GetUserDefaultLCID());
    Language = locale.Language;
    Country = locale.Country;
}

void VersionInfo::GetAppVersion(AppVersion& version) const { version = {Major, Minor, Language, Country}; }

int VersionInfo::GetOSClass() const {
    static_assert(sizeof(OSVERSIONINFOA) == 148);
    OSVERSIONINFOA info{};
    // GetVersionExA needs the structure's size set beforehand and fails without it.
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) return rules::OSClassFor(std::nullopt);
    return rules::OSClassFor(rules::WindowsVersion{info.dwMajorVersion, info.dwMinorVersion});
}
