// The imaging layer cross-built, on what only Windows has: Windows paths, files held open
// by others, and the memory a run of A4 pages takes.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ImageReadBack.h"
#include "KsImgPDF/PdfWriter.h"
#include "TestEnv.h"
#include "TestPages.h"
#include "imaging/Imaging.h"
#include "support/UniqueResource.h"

using namespace imaging;
using testenv::ScratchDir;

namespace {

// Saves bitmaps through the imaging layer to real Windows paths and judges the result by error
// code, by reading the file back, or by the memory the process used. Each test works in its own
// scratch folder and goes through this one save call, where the flags and options matter only to
// the appending tests. The sharing test keeps a handle open while it saves and loads, so the
// handle has to outlive those calls. The memory test compares process counters taken before and
// after a long run, so what it allocates itself counts towards its limit.
int save(const std::string& path, const Bitmap& page, int format, unsigned flags = 1, const SaveOptions& options = {}) {
    return L_SaveFile(path.c_str(), page, format, 0, 30, flags, options);
}

// A share mode of 0 makes other attempts to open the file fail until the returned handle is
// closed. The caller must keep the handle alive and check valid(), as a failed open is not
// reported here.
win::UniqueHandle openUnshared(const std::string& path, DWORD disposition) {
    return win::UniqueHandle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The peak is a high-water mark over the whole life of the process and does not fall when memory
// is freed. A failed query gives 0.
std::size_t peakWorkingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}

std::size_t workingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize : 0;
}

// An A4 page at 300 dpi as a scanner leaves it, written row by row so that the test holds
// no page of its own.
std::size_t writeA4Scan(const std::string& path) {
    // At 24 bits a row has 2480 * 3 = 7440 bytes, already a multiple of the four that BMP rows are
    // padded to. The pixels take 7440 * 3508 = 26,099,520 bytes, and the 54 header bytes come on
    // top.
    const std::int32_t width = 2480, height = 3508;
    const std::uint32_t stride = std::uint32_t(bytesPerLineOf(width, 24));
    const std::uint32_t size = 54 + stride * height;
    std::uint8_t header[54] = {'B', 'M'};
    // Stores a value low byte first, as BMP demands, whatever the alignment of the offset: 54
    // becomes 36 00 00 00 in hex.
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) header[at + i] = std::uint8_t(v >> (8 * i));
    };
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    // Two 16-bit fields in one write: the low half at offset 26 is the plane count 1, the high
    // half at offset 28 is the 24 bits per pixel. Header fields not written stay zero, which for
    // the compression field means uncompressed.
    put32(26, 1 | 24 << 16);
    // BMP gives resolution in pixels per metre: 300 / 0.0254 is about 11811.
    put32(38, 11811);
    put32(42, 11811);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(header, 1, sizeof header, file);
    std::vector<std::uint8_t> row(stride);
    for (std::int32_t y = 0; y < height; ++y) {
        // Here x counts bytes, so x / 3 is the pixel column and x % 3 the channel. Row 16, byte 4
        // gives (1 + 16) * 2 / 16 = 2; larger results wrap at 256.
        for (std::int32_t x = 0; x < width * 3; ++x) row[x] = std::uint8_t((x / 3 + y) * (x % 3 + 1) / 16);
        std::fwrite(row.data(), 1, row.size(), file);
    }
    // Answers the raw pixel bytes without the header, which the memory test takes as the size of
    // one page; 0 stands for failure.
    return std::fclose(file) == 0 ? std::size_t(stride) * height : 0;
}

}  // namespace

TEST(WineImaging, WindowsPathsTakeEveryFormat) {
    ScratchDir dir;
    const Bitmap page = testpages::pattern(24);
    struct Row {
        int format;
        const char* name;
    } rows[] = {{FormatBmp, "page.bmp"},         {FormatJpeg, "page.jpg"},         {FormatPng, "page.png"},
                {FormatTiff, "page.tif"},        {FormatTiffPackBits, "pb.tif"},   {FormatTiffGroup4Fax, "g4.tif"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir.file(row.name);
        ASSERT_NE(std::string::npos, path.find('\\'));
        ASSERT_EQ(Success, save(path, page, row.format));
        readback::Image image;
        std::string error;
        // BMP keeps every sample, so it is loaded back and compared exactly. JPEG is lossy and
        // Group 4 has one bit per pixel, so the other formats are compared by size alone.
        if (row.format == FormatBmp) {
            Bitmap loaded;
            ASSERT_EQ(Success, L_LoadBitmap(path.c_str(), loaded));
            EXPECT_EQ(testpages::samplesOf(page), testpages::samplesOf(loaded));
            continue;
        }
        const bool read = row.format == FormatJpeg  ? readback::readJpeg(path, image, error)
                          : row.format == FormatPng ? readback::readPng(path, image, error)
                                                    : readback::readTiff(path, 0, image, error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(page.width, image.width);
        EXPECT_EQ(page.height, image.height);
    }
}

TEST(WineImaging, FilesHeldOpenByOthersCannotBeOpened) {
    ScratchDir dir;
    const Bitmap page = testpages::pattern(8);
    const std::string held = dir.file("held.tif");
    // The file has to exist before the holder opens it, because OPEN_EXISTING does not create one.
    ASSERT_EQ(Success, save(held, page, FormatTiff));
    win::UniqueHandle holder = openUnshared(held, OPEN_EXISTING);
    ASSERT_TRUE(holder.valid());
    for (int format : {FormatBmp, FormatJpeg, FormatPng, FormatTiff}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(ErrorFileOpen, save(held, page, format));
        EXPECT_EQ(rc::ImagingOpenFailed, resultOfImaging(save(held, page, format)));
    }
    // Appending is tried separately, since it has to work on the existing file rather than replace
    // it.
    EXPECT_EQ(ErrorFileOpen, save(held, page, FormatTiff, SaveAppendPage)) << "appending";
    Bitmap loaded;
    EXPECT_EQ(ErrorFileOpen, L_LoadBitmap(held.c_str(), loaded));
}

TEST(WineImaging, MultiPageTiffGrowsPageByPage) {
    ScratchDir dir;
    const std::string path = dir.file("pages.tif");
    for (int page = 1; page <= 3; ++page) {
        SaveOptions options;
        options.pageNumber = page;
        // The first append meets no file and has to create it. The count is read from disk after
        // each save, so a page that replaced its predecessor would show at page 2.
        ASSERT_EQ(Success, save(path, testpages::pattern(24), FormatTiffGroup4, SaveAppendPage, options));
        EXPECT_EQ(page, readback::tiffPageCount(path));
    }
}

// Twenty scanned A4 colour pages through the PDF road: load, JPEG, add to the PDF, free.
// The process may grow by one raw page and 30 MB at most.
TEST(WineImagingMemory, TwentyA4PagesToPdfHoldOnePageAtATime) {
    ScratchDir dir;
    const std::string scan = dir.file("scan.bmp");
    const std::size_t rawPage = writeA4Scan(scan);
    ASSERT_GT(rawPage, 0u);
    // This is the current working set, while the end is measured by the peak. Memory that earlier
    // tests in the same process used at their height therefore counts against the limit too;
    // peakBefore is only printed.
    const std::size_t before = std::max(workingSet(), std::size_t(1));
    const std::size_t peakBefore = peakWorkingSet();
    pdf::PdfWriter writer;
    ASSERT_TRUE(writer.open(dir.file("pages.pdf").c_str()));
    double slowest = 0;
    for (int page = 1; page <= 20; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        Bitmap bitmap;
        ASSERT_EQ(Success, L_LoadBitmap(scan.c_str(), bitmap));
        // Every turn overwrites the same JPEG, so addJpegPage must have finished with the file
        // when it returns.
        const std::string jpeg = dir.file("page.jpg");
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(Success, save(jpeg, bitmap, FormatJpeg));
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ASSERT_TRUE(writer.addJpegPage(jpeg.c_str(), {1, bitmap.width, bitmap.height, 300, 300}));
        freeBitmap(bitmap);
    }
    ASSERT_TRUE(writer.close());
    const std::size_t peak = peakWorkingSet();
    RecordProperty("slowest_jpeg_ms", int(slowest));
    RecordProperty("peak_growth_mb", int((peak - before) >> 20));
    std::printf("A4 300 dpi colour JPEG: slowest %.0f ms; peak working set %zu MB above the %zu MB before (peak %zu MB)\n",
                slowest, (peak - before) >> 20, before >> 20, peakBefore >> 20);
    // One raw page is about 24.9 MB, so the limit lies near 55 MB above the start. Twenty pages
    // held at once would need almost 500 MB.
    EXPECT_LE(peak, before + rawPage + (std::size_t(30) << 20));
}
