/*
 * Passes the current user's short-date format from the registry to date_order::FormatYearMonth,
 * which picks the order; a failed read becomes a null format, which keeps the year first.
 */
#include "files/DateOrder.h"

#include <windows.h>

#include <optional>

#include "files/DateOrderRules.h"

namespace {

constexpr int kShortDateLen = 260;

class RegKey {
public:
    RegKey(HKEY root, const char* path) {
        if (RegOpenKeyExA(root, path, 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~RegKey() {
        if (key_) RegCloseKey(key_);
    }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// The format text, NUL-terminated even when the stored value has no NUL of its own.
struct ShortDateFormat {
    char text[kShortDateLen + 1] = {};
};

std::optional<ShortDateFormat> readShortDateFormat() {
    RegKey key(HKEY_CURRENT_USER, "Control Panel\\International");
    if (!key.get()) return std::nullopt;
    ShortDateFormat format;
    DWORD type = 0;
    // One byte less than the array, so its last zero is never overwritten; a longer value fails
    // the query and counts as unreadable.
    DWORD size = kShortDateLen;
    if (RegQueryValueExA(key.get(), "sShortDate", nullptr, &type, reinterpret_cast<BYTE*>(format.text), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    return format;
}

}  // namespace

void DateOrder::FormatYearMonth(char* output, int size, int year, int month) {
    const std::optional<ShortDateFormat> format = readShortDateFormat();
    // The pointer leads into the local format, which lives until the call is over.
    date_order::FormatYearMonth(output, size, year, month, format ? format->text : nullptr);
}
