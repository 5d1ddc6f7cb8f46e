/*
 * Turns scan settings and file names into the values that drive a conversion: page size in pixels,
 * compression and multi-page flags, and the format a page is saved in. The two fill functions set
 * only size, depth and resolution; saveChoiceFor relies on the compression and multi-page fields
 * having been set separately. Nothing here keeps state between calls.
 */
#include "scan/ScanFileInfo.h"

#include <algorithm>

#include "imaging/Imaging.h"

namespace scan_file {

// Type 6 gives compression 2 with single pages; type 10 gives the same compression with multi-page
// 1.
FileKind fileKindOf(std::int32_t fileType) {
    if (fileType >= 4 && fileType <= 11) return {(fileType - 4) % 4, fileType >= 8 ? 1 : 0};
    if (fileType == kFileTypePdf) return {0, 1};
    return {0, 0};
}

// 8500 thousandths at 300 dots per inch give 2550000 / 1000 = 2550 pixels. Unsigned arithmetic
// makes a product beyond 32 bits wrap instead of being undefined.
std::int32_t pixelsFor(std::int32_t thousandths, std::int32_t resolution) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(resolution) * static_cast<std::uint32_t>(thousandths) /
                                     1000u);
}

void fillFromRequest(ScanFileInfo& info, const ScanParam& scanParam) {
    info.Width = pixelsFor(scanParam.ImageWidth, scanParam.XReso);
    info.Height = pixelsFor(scanParam.ImageLength, scanParam.YReso);
    info.BitDepth = scanParam.BitDepth;
    info.Resolution = std::max(scanParam.XReso, scanParam.YReso);
}

void fillFromImageInfo(ScanFileInfo& info, const TW_IMAGEINFO& imageInfo) {
    info.Width = imageInfo.ImageWidth;
    info.Height = imageInfo.ImageLength;
    info.BitDepth = imageInfo.BitsPerPixel;
    info.Resolution = std::max(imageInfo.XResolution.Whole, imageInfo.YResolution.Whole);
}

namespace {

int tiffFormatOf(std::int32_t compressType) {
    switch (compressType) {
        case 1: return imaging::FormatTiffPackBits;
        case 2: return imaging::FormatTiffGroup4;
        case 3: return imaging::FormatTiffGroup4Fax;
        default: return imaging::FormatTiff;
    }
}

constexpr unsigned kPlainSave = 1;
constexpr int kJpegQualityFactor = 30;

}  // namespace

SaveChoice saveChoiceFor(std::string_view extension, int pageBitsPerPixel, const ScanFileInfo& info) {
    if (extension == ".bmp") return {imaging::FormatBmp, 0, 0, kPlainSave};
    // Grey pages go into colour JPEGs.
    if (extension == ".jpg")
        return {imaging::FormatJpeg, pageBitsPerPixel == 8 ? 24 : 0, kJpegQualityFactor, kPlainSave};
    // Appending lets each page join the file the earlier pages went into; a plain save is used
    // when every page has its own file.
    if (extension == ".tif")
        return {tiffFormatOf(info.nCompressType), 0, 0,
                info.nMultiPageType == 1 ? imaging::SaveAppendPage : kPlainSave};
    if (extension == ".png") return {imaging::FormatPng, 0, 0, kPlainSave};
    return {-1, 0, 0, kPlainSave};
}

// The backslash check keeps a dot in a folder name from counting: "a.b\scan" gives an empty
// result, "a.b\scan.tif" gives ".tif".
std::string_view extensionOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('\\');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return path.substr(dot);
}

bool isFolderShownByBrowser(std::string_view extension) {
    return extension == ".bmp" || extension == ".pdf" || extension == ".tif";
}

}  // namespace scan_file
