// The user's short-date format changed for a test, in the registry of the prefix.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

namespace testenv {

inline constexpr char kInternationalKey[] = "Control Panel\\International";

// The user's short-date format for the scope; what was there before comes back, and a
// value that was not in the registry is taken out again.
class ScopedShortDate {
public:
    explicit ScopedShortDate(const char* format) {
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, old_, sizeof old_);
        char value[260];
        DWORD size = sizeof value;
        stored_ = RegGetValueA(HKEY_CURRENT_USER, kInternationalKey, "sShortDate", RRF_RT_REG_SZ, nullptr, value,
                               &size) == ERROR_SUCCESS;
        set(format);
    }
    ~ScopedShortDate() {
        SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, old_);
        if (!stored_) RegDeleteKeyValueA(HKEY_CURRENT_USER, kInternationalKey, "sShortDate");
    }
    ScopedShortDate(const ScopedShortDate&) = delete;
    ScopedShortDate& operator=(const ScopedShortDate&) = delete;

    void set(const char* format) { ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, format)); }

private:
    char old_[80] = {};
    bool stored_ = false;
};

}  // namespace testenv
