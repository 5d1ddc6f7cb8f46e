// The scan-file information every target step receives, and the rules that fill it and
// choose how a page is saved. Free of Windows, so the rules are tested natively.
#pragma once

#include <ksqdscan.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/ActionRecords.h"

struct ScanFileInfo {
    char FilePath[kPathLen];  // the destination being written
    std::int32_t Width;       // pixels
    std::int32_t Height;
    std::int32_t BitDepth;    // bits per pixel
    std::int32_t Resolution;  // dots per inch, the larger of both directions
    std::int32_t nCompressType;
    std::int32_t nMultiPageType;  // 1: every page goes into one file
};
static_assert(sizeof(ScanFileInfo) == kPathLen + 6 * 4);
static_assert(offsetof(ScanFileInfo, Width) == kPathLen);
static_assert(offsetof(ScanFileInfo, nMultiPageType) == kPathLen + 20);

namespace scan_file {

inline constexpr std::int32_t kFileTypePdf = 14;

struct FileKind {
    std::int32_t compressType;
    std::int32_t multiPageType;
};

// TIFF 4..11 (8..11 multi-page, each four with compression 0..3) and PDF; others are 0, 0.
FileKind fileKindOf(std::int32_t fileType);

// Pixels across a length in thousandths of an inch: unsigned 32-bit, the quotient truncated.
std::int32_t pixelsFor(std::int32_t thousandths, std::int32_t resolution);

// The page size and depth asked of the scanner.
void fillFromRequest(ScanFileInfo& info, const ScanParam& scanParam);
// The page size and depth the scan module reported from its own dialog.
void fillFromImageInfo(ScanFileInfo& info, const TW_IMAGEINFO& imageInfo);

// How the imaging layer saves a page, chosen by the destination's extension (with its dot,
// case-sensitive). format is -1 for an extension no writer serves.
struct SaveChoice {
    int format;
    int bitsPerPixel;  // 0 keeps the page's
    int qualityFactor;
    unsigned flags;
};

SaveChoice saveChoiceFor(std::string_view extension, int pageBitsPerPixel, const ScanFileInfo& info);

// The extension of a path: from its last dot after the last backslash, or empty.
std::string_view extensionOf(std::string_view path);

// Extensions an Internet Explorer viewer is given the folder for instead of the file.
bool isFolderShownByBrowser(std::string_view extension);

}  // namespace scan_file
