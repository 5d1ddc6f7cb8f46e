// The file types a button can produce: image files, PDF, and the OCR engines' text formats,
// row n describing FileType n. The OCR adapter works on a copy and renames formats in it.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kFileTypeTextLen = 256;

struct FileTypeRow {
    std::int32_t FileType;
    char Extension[kFileTypeTextLen];   // with its dot
    char FormatName[kFileTypeTextLen];  // the OCR format name; empty for the image types
    char Reserved[264];
};
static_assert(sizeof(FileTypeRow) == 780);

using FileTypeRows = std::array<FileTypeRow, 25>;
extern const FileTypeRows FileTypeTable;

namespace file_type {
inline constexpr std::int32_t Text = 15;
inline constexpr std::int32_t RichText = 17;
inline constexpr std::int32_t Html = 18;
}  // namespace file_type
