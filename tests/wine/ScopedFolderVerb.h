// The prefix's "open" verb for folders pointed elsewhere for a scope: a command that does not
// start makes the shell refuse to open any folder.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

namespace testenv {

class ScopedFolderVerb {
public:
    explicit ScopedFolderVerb(const std::string& command) {
        char old[1024];
        DWORD size = sizeof old;
        if (RegGetValueA(HKEY_CLASSES_ROOT, kKey, nullptr, RRF_RT_REG_SZ, nullptr, old, &size) == ERROR_SUCCESS)
            old_ = old;
        EXPECT_EQ(ERROR_SUCCESS, set(command));
    }
    ~ScopedFolderVerb() {
        if (old_)
            set(*old_);
        else
            RegDeleteKeyValueA(HKEY_CLASSES_ROOT, kKey, nullptr);
    }
    ScopedFolderVerb(const ScopedFolderVerb&) = delete;
    ScopedFolderVerb& operator=(const ScopedFolderVerb&) = delete;

private:
    static constexpr char kKey[] = "Folder\\shell\\open\\command";
    static LSTATUS set(const std::string& command) {
        return RegSetKeyValueA(HKEY_CLASSES_ROOT, kKey, nullptr, REG_SZ, command.c_str(),
                               static_cast<DWORD>(command.size() + 1));
    }
    std::optional<std::string> old_;
};

}  // namespace testenv
