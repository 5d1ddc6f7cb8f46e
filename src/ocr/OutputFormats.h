// The OCR engine's format list against the panel's result formats: the walk over the
// engine's pairs and the renaming of the panel's rows to the engine's names.
#pragma once

#include <cstddef>
#include <string_view>

#include "model/FileTypeTable.h"

namespace ocr_format {

struct FormatPair {
    std::string_view name;
    std::string_view extension;  // without the dot
};

// The text at `at`, up to its NUL or to `end` when it has none there.
std::string_view boundedText(const char* at, const char* end);

// Calls onPair(pair) for each pair that starts before buffer + reported.
// No text is read past buffer + allocated, whatever the engine reported.
template <class OnPair>
void forEachPair(const char* buffer, std::size_t allocated, std::size_t reported, OnPair&& onPair) {
    const char* const limit = buffer + allocated;
    const char* const end = buffer + (reported < allocated ? reported : allocated);
    const char* at = buffer;
    while (at < end) {
        const std::string_view name = boundedText(at, limit);
        const char* extensionAt = at + name.size() + (at + name.size() < limit ? 1 : 0);
        const std::string_view extension = boundedText(extensionAt, limit);
        onPair(FormatPair{name, extension});
        at = extensionAt + extension.size() + (extensionAt + extension.size() < limit ? 1 : 0);
    }
}

// True when the engine's format name stands for the panel's; a missing name is no match.
bool IsSameOutputFormat(const char* engineName, const char* panelName);
bool IsSameOutputFormat(std::string_view engineName, std::string_view panelName);

// Renames the first row the pair stands for (same extension, IsSameOutputFormat with the
// row's current name) to the pair's name; the row, or null when no row was taken.
const FileTypeRow* renameRowFor(FileTypeRows& rows, const FormatPair& pair);

}  // namespace ocr_format
