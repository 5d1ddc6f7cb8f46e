/*
 * Finds a module's settings and files and does its file access through the Windows API.
 * configuredPath prefers a path from the environment and falls back on moduleFolder. appendToFile
 * opens, writes and closes for a single text, while openForAppend and writeAll let a caller keep
 * the handle, which it must then close.
 */
#include "common/StandInFiles.h"

#include <windows.h>

#include "common/Handles.h"

namespace standin {

namespace {

std::string moduleFolder() {
    HMODULE self = nullptr;
    // An address inside this module identifies it, so the folder is the module's own even when
    // another program loaded it. The reference count is untouched, so nothing needs freeing.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&moduleFolder), &self);
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
    std::string folder(path, n < MAX_PATH ? n : 0);
    // Keeps the final backslash. Without one, npos + 1 wraps to 0 and the folder becomes empty.
    folder.erase(folder.find_last_of('\\') + 1);
    return folder;
}

}  // namespace

std::string envValue(const char* name) {
    char value[MAX_PATH * 2];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    // For a value too long for the buffer, n is the size needed, so such a value counts as unset.
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

std::string configuredPath(const char* envName, const char* fileName) {
    if (std::string path = envValue(envName); !path.empty()) return path;
    return moduleFolder() + fileName;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    OwnedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    std::string text;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
    return text;
}

void* openForAppend(const std::string& path) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        // Only a sharing violation is worth waiting for: up to 50 tries, 20 ms apart, about a
        // second in all.
        if (GetLastError() != ERROR_SHARING_VIOLATION) return nullptr;
        Sleep(20);
    }
    return nullptr;
}

bool writeAll(void* file, std::string_view text) {
    DWORD written = 0;
    return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

bool appendToFile(const std::string& path, std::string_view text) {
    OwnedHandle file(openForAppend(path));
    return file && writeAll(file.get(), text);
}

void debugNote(const std::string& text) { OutputDebugStringA((text + "\n").c_str()); }

}  // namespace standin
