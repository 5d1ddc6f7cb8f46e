// The rules that describe a scan's pages and choose how each page is saved.
#include <gtest/gtest.h>

#include <cstring>

#include "scan/ScanFileInfo.h"
#include "imaging/Imaging.h"

namespace {

// One file type with the compression and multi-page values it must map to.
struct KindRow {
    std::int32_t fileType;
    std::int32_t compress;
    std::int32_t multiPage;
};

TEST(ScanFileInfo, CompressionAndMultiPageByFileType) {
    // Types 5 to 7 carry compressions 1 to 3, and 8 to 11 repeat 0 to 3 with the multi-page value
    // set. Type 14 is multi-page without compression. Numbers outside the known range, -1 and 99,
    // give 0 for both instead of failing.
    const KindRow rows[] = {{0, 0, 0},  {3, 0, 0},  {4, 0, 0},  {5, 1, 0},  {6, 2, 0},  {7, 3, 0},
                            {8, 0, 1},  {9, 1, 1},  {10, 2, 1}, {11, 3, 1}, {12, 0, 0}, {13, 0, 0},
                            {14, 0, 1}, {15, 0, 0}, {-1, 0, 0}, {99, 0, 0}};
    for (const KindRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "FileType " << row.fileType);
        const scan_file::FileKind kind = scan_file::fileKindOf(row.fileType);
        EXPECT_EQ(row.compress, kind.compressType);
        EXPECT_EQ(row.multiPage, kind.multiPageType);
    }
}

TEST(ScanFileInfo, RequestedPageSize) {
    ScanParam p{};
    // Sizes are in thousandths of an inch and the fraction is dropped: 8268 * 300 / 1000 = 2480.4
    // gives 2480, and 11693 * 150 / 1000 = 1753.95 gives 1753, not 1754. Each axis uses its own
    // resolution, while the single Resolution field ends up with the 300.
    p.ImageWidth = 8268;  // A4
    p.ImageLength = 11693;
    p.XReso = 300;
    p.YReso = 150;
    p.BitDepth = 8;
    ScanFileInfo info{};
    scan_file::fillFromRequest(info, p);
    EXPECT_EQ(2480, info.Width);
    EXPECT_EQ(1753, info.Height);
    EXPECT_EQ(8, info.BitDepth);
    EXPECT_EQ(300, info.Resolution);
}

// The product is taken as unsigned 32 bits, so it wraps instead of overflowing.
TEST(ScanFileInfo, PixelsWrapAsUnsigned) {
    // 2000000 * 2000 is 4000000000, too large for a signed 32-bit value but not for an unsigned
    // one, so the result is a plain 4000000. The next product, 5000000000, passes 2^32 and leaves
    // 705032704, hence 705032.
    EXPECT_EQ(static_cast<std::int32_t>(4000000000u / 1000u), scan_file::pixelsFor(2000000, 2000));
    EXPECT_EQ(static_cast<std::int32_t>((5000000000ull & 0xFFFFFFFFull) / 1000u), scan_file::pixelsFor(5000000, 1000));
}

TEST(ScanFileInfo, ReportedPageSizeTakesTheLargerResolution) {
    TW_IMAGEINFO reported{};
    // The vertical value is the larger one, so a rule that simply took the horizontal resolution
    // would fail here. Width and height are already pixels and are copied without scaling.
    reported.XResolution.Whole = 200;
    reported.YResolution.Whole = 400;
    reported.ImageWidth = 640;
    reported.ImageLength = 480;
    reported.BitsPerPixel = 24;
    ScanFileInfo info{};
    scan_file::fillFromImageInfo(info, reported);
    EXPECT_EQ(640, info.Width);
    EXPECT_EQ(480, info.Height);
    EXPECT_EQ(24, info.BitDepth);
    EXPECT_EQ(400, info.Resolution);
}

// The first columns after the name are the input: extension, depth of the page, and the two
// ScanFileInfo values. The last four are the expected SaveChoice.
struct SaveRow {
    const char* what;
    const char* extension;
    int pageBits;
    std::int32_t compress;
    std::int32_t multiPage;
    int format;
    int bits;
    int quality;
    unsigned flags;
};

TEST(ScanFileInfo, SaveChoiceByExtension) {
    // Only an 8-bit JPEG page asks for a different depth, 24; the other rows leave 0. The quality
    // of 30 goes with JPEG alone. Compression matters for .tif, where an unknown value such as 7
    // falls back to plain TIFF. A format of -1 says there is no writer, and the match is
    // case-sensitive.
    const SaveRow rows[] = {
        {"bmp", ".bmp", 24, 0, 0, imaging::FormatBmp, 0, 0, 1},
        {"colour jpeg", ".jpg", 24, 0, 0, imaging::FormatJpeg, 0, 30, 1},
        {"grey jpeg as colour", ".jpg", 8, 0, 0, imaging::FormatJpeg, 24, 30, 1},
        {"1-bit jpeg", ".jpg", 1, 0, 0, imaging::FormatJpeg, 0, 30, 1},
        {"tiff", ".tif", 24, 0, 0, imaging::FormatTiff, 0, 0, 1},
        {"tiff packbits", ".tif", 24, 1, 0, imaging::FormatTiffPackBits, 0, 0, 1},
        {"tiff group 4", ".tif", 1, 2, 0, imaging::FormatTiffGroup4, 0, 0, 1},
        {"tiff group 4 fax", ".tif", 1, 3, 0, imaging::FormatTiffGroup4Fax, 0, 0, 1},
        {"tiff unknown compression", ".tif", 24, 7, 0, imaging::FormatTiff, 0, 0, 1},
        {"multi-page tiff appends", ".tif", 24, 0, 1, imaging::FormatTiff, 0, 0, imaging::SaveAppendPage},
        {"png", ".png", 24, 0, 0, imaging::FormatPng, 0, 0, 1},
        {"fpx has no writer", ".fpx", 24, 0, 0, -1, 0, 0, 1},
        {"capitals are another extension", ".JPG", 24, 0, 0, -1, 0, 0, 1},
        {"no extension", "", 24, 0, 0, -1, 0, 0, 1},
    };
    for (const SaveRow& row : rows) {
        SCOPED_TRACE(row.what);
        ScanFileInfo info{};
        info.nCompressType = row.compress;
        info.nMultiPageType = row.multiPage;
        const scan_file::SaveChoice choice = scan_file::saveChoiceFor(row.extension, row.pageBits, info);
        EXPECT_EQ(row.format, choice.format);
        EXPECT_EQ(row.bits, choice.bitsPerPixel);
        EXPECT_EQ(row.quality, choice.qualityFactor);
        EXPECT_EQ(row.flags, choice.flags);
    }
}

TEST(ScanFileInfo, ExtensionOfAPath) {
    // Only the last dot after the last backslash counts: b.tar.tif gives .tif, the dot in out.d
    // gives no extension, and a name that starts with its only dot is all extension.
    const std::pair<const char*, const char*> rows[] = {
        {"C:\\out\\Scan_00000.jpg", ".jpg"}, {"C:\\out.d\\Scan", ""}, {"C:\\a\\b.tar.tif", ".tif"},
        {"noext", ""},                       {"", ""},                {"C:\\a\\.png", ".png"},
    };
    for (const auto& [path, extension] : rows) EXPECT_EQ(extension, scan_file::extensionOf(path)) << path;
}

TEST(ScanFileInfo, BrowserShowsFoldersForBmpPdfAndTiffOnly) {
    EXPECT_TRUE(scan_file::isFolderShownByBrowser(".bmp"));
    EXPECT_TRUE(scan_file::isFolderShownByBrowser(".pdf"));
    EXPECT_TRUE(scan_file::isFolderShownByBrowser(".tif"));
    EXPECT_FALSE(scan_file::isFolderShownByBrowser(".jpg"));
    // The comparison is case-sensitive, as it is in saveChoiceFor.
    EXPECT_FALSE(scan_file::isFolderShownByBrowser(".PDF"));
    EXPECT_FALSE(scan_file::isFolderShownByBrowser(".png"));
}

}  // namespace
