// ScanIF's scan, its scanned-file list and the library's packed copy of it.
#include <cstring>
#include <functional>

#include "ScanIFFixture.h"
#include "imaging/Imaging.h"

using namespace scanif_test;
using testenv::ScopedEnv;

namespace {

// Runs ScanIF's scan against a virtual scanner steered by KSQDSCAN_* environment variables, then
// checks what comes back: result codes, page counts, trace and call logs, the BMP pages on disk
// and the packed file list. A test sets its ScopedEnv values first, scans through the fixture, and
// only then asks for the count or the list, since both describe the latest scan. Table tests
// release the interface at the end of a row, so the next row binds the module afresh. The helpers
// below read BMP headers straight from the bytes and give the packed list a buffer that shows
// overruns.
constexpr unsigned char kSentinel = 0xAA;

struct BmpHeader {
    std::int32_t width = 0, height = 0, bits = 0, xPixelsPerMetre = 0;
};

// Copies the four bytes out with memcpy because header fields need not be aligned for an int32. A
// field beyond the end of the data reads as 0.
std::int32_t field32(const std::string& bytes, std::size_t at) {
    std::int32_t value = 0;
    if (bytes.size() >= at + 4) std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Offsets are those of a BMP file: a 14-byte file header followed by a 40-byte info header, hence
// the minimum of 54. The bit count at 28 is only 16 bits wide, so the mask drops the neighbouring
// compression field. A missing or foreign file gives all zeros, which fails the caller's
// comparison instead of stopping the test.
BmpHeader bmpHeader(const std::string& path) {
    const std::string bytes = testenv::readFile(path);
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return {};
    return {field32(bytes, 18), field32(bytes, 22), field32(bytes, 28) & 0xFFFF, field32(bytes, 38)};
}

// A packed list buffer of count * kPathLen zero bytes and a sentinel tail.
class ListBuffer {
public:
    // The size_ member must stay declared before bytes_, because its value is used to size the
    // vector. The vector is first filled with the sentinel and then zeroed up to size_, leaving 64
    // sentinel bytes behind the list.
    explicit ListBuffer(int count) : size_(std::size_t(count) * kPathLen), bytes_(size_ + 64, kSentinel) {
        std::memset(bytes_.data(), 0, size_);
    }
    char* data() { return reinterpret_cast<char*>(bytes_.data()); }
    // Entries are NUL-terminated strings packed back to back: a 5-character name at 0 puts the
    // next one at 6. Reading stops at the first empty string, so an entry packed empty hides
    // whatever follows it.
    Lines entries() const {
        Lines found;
        for (std::size_t at = 0; at < size_ && bytes_[at]; at += found.back().size() + 1)
            found.emplace_back(reinterpret_cast<const char*>(bytes_.data() + at));
        return found;
    }
    bool tailUntouched() const {
        return std::all_of(bytes_.begin() + std::ptrdiff_t(size_), bytes_.end(),
                           [](unsigned char b) { return b == kSentinel; });
    }

private:
    std::size_t size_;
    std::vector<unsigned char> bytes_;
};

}  // namespace

// No image and a failed scan are different outcomes: the first returns Ok with a count of -1, the
// second returns an error with a count of 0. A failure for which the module reports status 0 gets
// ScanModuleNoStatus, so it can't pass for success.
TEST_F(ScanIFTest, ScanOutcomes) {
    struct Row {
        const char* name;
        const char* fail;
        const char* status;
        ResultCode expected;
        int count;
        Lines details;  // the scan's detail and error lines
    } rows[] = {
        {"one page", nullptr, nullptr, rc::Ok, 1,
         {"\tQD3 FCtl\t Scan Image Non-UIMode.", "\tQD3 FCtl\t Scan Image Succeed!", "\tQD3 FCtl\t 1 Images Scanned."}},
        {"no image", "noimage", nullptr, rc::Ok, -1,
         {"\tQD3 FCtl\t Scan Image Non-UIMode.", "\tQD3 FCtl\t No-Image Scanned."}},
        {"scan failure", "scan", "0x7009", 0x7009, 0,
         {"\tQD3 FCtl\t Scan Image Non-UIMode.", "###### QD3 FCtl ERROR ###### Scanning-Image Failed!"}},
        {"scan failure with status 0", "scan", "0", rc::ScanModuleNoStatus, 0,
         {"\tQD3 FCtl\t Scan Image Non-UIMode.", "###### QD3 FCtl ERROR ###### Scanning-Image Failed!"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedEnv fail("KSQDSCAN_FAIL", row.fail ? std::optional<std::string>(row.fail) : std::nullopt);
        ScopedEnv status("KSQDSCAN_STATUS", row.status ? std::optional<std::string>(row.status) : std::nullopt);
        ASSERT_EQ(rc::Ok, setParameters(colourParam()));
        // The logs are emptied after the parameters are set, so that the first logged call is the
        // scan itself and the trace holds ReadScanImage's lines alone.
        DeleteFileA(dir_.file("calls.log").c_str());
        clearTrace();
        TW_IMAGEINFO info{};
        EXPECT_EQ(row.expected, scan_.ReadScanImage(nullptr, colourParam(), scanFile_.c_str(), &info));
        EXPECT_EQ(row.count, scan_.GetScannedImageCount());
        Lines expected = {"###QD3 FCtl### ScanIF::ReadScanImage() in"};
        expected.insert(expected.end(), row.details.begin(), row.details.end());
        expected.push_back("###QD3 FCtl### ScanIF::ReadScanImage() out");
        EXPECT_EQ(expected, texts());
        const Lines all = calls();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ("QDScanExecuteToFile 0x0 \"" + scanFile_ + "\"", all[0]);
        // A scan that delivered a page ends by asking for the count; the other rows end by asking
        // for the status.
        EXPECT_EQ(row.count == 1 ? "QDGetImageCount" : "QDGetStatus", all.back());
        EXPECT_EQ(0, info.ImageWidth) << "only the UI mode reads the image information";
        // ReadScanImage leaves the module open, so the row closes it before unloading it.
        scan_.CloseScanModule();
        scan_.ReleaseInterFaceFunction();
    }
}

// Expected sizes follow from area times resolution over 1000: 2000 at 100 dpi is 200 pixels, 1000
// at 150 dpi is 150, and 3000 at 50 dpi is 150. Pixels per metre are dpi / 0.0254, rounded: 100
// gives 3937 and 150 gives 5906. Two sheets in duplex give 4 pages.
TEST_F(ScanIFTest, PagesFollowTheSettingsAndDuplexDoublesThem) {
    struct Row {
        const char* name;
        std::function<void(ScanParam&)> change;
        const char* sheets;
        int pages;
        std::int32_t width, height, bits, pixelsPerMetre;
    } rows[] = {
        {"colour", [](ScanParam&) {}, nullptr, 1, 200, 300, 24, 3937},
        {"grey", [](ScanParam& p) { p.PixelType = 1, p.BitDepth = 8; }, nullptr, 1, 200, 300, 8, 3937},
        {"black and white", [](ScanParam& p) { p.PixelType = 0, p.BitDepth = 1, p.BitDepthRed = 3; }, nullptr, 1, 200,
         300, 1, 3937},
        {"WIA grey: depth from the pixel type", [](ScanParam& p) { p.UseWIA = 1, p.PixelType = 1, p.BitDepth = 24; },
         nullptr, 1, 200, 300, 8, 3937},
        {"area and resolution", [](ScanParam& p) { p.ImageWidth = 1000, p.XReso = 150, p.YReso = 50; }, nullptr, 1,
         150, 150, 24, 5906},
        {"three sheets", [](ScanParam&) {}, "3", 3, 200, 300, 24, 3937},
        {"duplex doubles", [](ScanParam& p) { p.DupScan = 1; }, "2", 4, 200, 300, 24, 3937},
        {"duplex off", [](ScanParam& p) { p.DupScan = 0; }, "2", 2, 200, 300, 24, 3937},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedEnv sheets("KSQDSCAN_SHEETS", row.sheets ? std::optional<std::string>(row.sheets) : std::nullopt);
        // Each row changes a fresh copy of the defaults, so no setting carries over to the next
        // row.
        ScanParam p = colourParam();
        row.change(p);
        ASSERT_EQ(rc::Ok, scan(p));
        ASSERT_EQ(row.pages, scan_.GetScannedImageCount());
        const Lines listed = names();
        ASSERT_EQ(static_cast<std::size_t>(row.pages), listed.size());
        for (int i = 0; i < row.pages; ++i) {
            SCOPED_TRACE(i);
            // The number is padded by the fixed "00", which holds for up to 9 pages; the largest
            // row has 4.
            EXPECT_EQ(stem_ + "_P00" + std::to_string(i + 1) + ".bmp", listed[static_cast<std::size_t>(i)]);
            const BmpHeader header = bmpHeader(page(i + 1));
            EXPECT_EQ(row.width, header.width);
            EXPECT_EQ(row.height, header.height);
            EXPECT_EQ(row.bits, header.bits);
            EXPECT_EQ(row.pixelsPerMetre, header.xPixelsPerMetre);
            // Rows reuse the same page names. Without the delete, a row whose scan wrote nothing
            // could pass on the previous row's file.
            DeleteFileA(page(i + 1).c_str());
        }
        scan_.ReleaseInterFaceFunction();
    }
}

TEST_F(ScanIFTest, UiModeScansWithTheDialogsChoicesAndReadsTheImageInformation) {
    // These values differ from colourParam()'s 100 dpi and 2000 x 3000 area, so the results show
    // whose settings won. Width is 1000 * 200 / 1000 = 200 and length is 1500 * 400 / 1000 = 600;
    // pixel type 1 brings 8 bits.
    ScopedEnv ui("KSQDSCAN_UI", "xres=200,yres=400,pixeltype=1,width=1000,length=1500");
    ScanParam p = colourParam();
    p.UImode = 1;
    TW_IMAGEINFO info{};
    ASSERT_EQ(rc::Ok, scan(p, &info));
    EXPECT_EQ(200, info.XResolution.Whole);
    EXPECT_EQ(400, info.YResolution.Whole);
    EXPECT_EQ(200, info.ImageWidth);
    EXPECT_EQ(600, info.ImageLength);
    EXPECT_EQ(8, info.BitsPerPixel);
    EXPECT_EQ(1, info.PixelType);
    EXPECT_TRUE(traced("\tQD3 FCtl\t Scan Image UIMode."));
    // Contrast (0x1103) is the last setting sent in UI mode, which sends no document size, so
    // everything after it belongs to the scan and the closing.
    EXPECT_EQ((Lines{"QDOpenUIScanExecuteToFile 0x0 \"" + scanFile_ + "\"", "Page \"" + page(1) + "\" 200x600 8",
                     "QDGetImageInfo", "QDGetImageCount", "QDCloseDevice", "QDExitInitialize"}),
              callsAfter("QDSetCapability 0x1103"));
    EXPECT_EQ(200, bmpHeader(page(1)).width);
}

TEST_F(ScanIFTest, FileNamesComeWithoutTheirFolder) {
    ScopedEnv list("KSQDSCAN_LIST", "C:\\scans\\first.bmp|C:\\scans\\second.bmp|plain.bmp|C:\\trailing\\");
    ScopedEnv count("KSQDSCAN_COUNT", "4");
    ListBuffer before(1);
    EXPECT_EQ(0, scan_.MakeScannedFileList(before.data(), 1, "D:\\t\\")) << "no list before a scan";
    ASSERT_EQ(rc::Ok, scan(colourParam()));
    scan_.ReleaseInterFaceFunction();  // the list is the library's own
    ListBuffer packed(4);
    // The return value counts the nameless fourth entry too, although entries() finds only three
    // names.
    EXPECT_EQ(4, scan_.MakeScannedFileList(packed.data(), 4, "D:\\t\\"));
    // An entry without a name would be the folder itself: it is packed empty, a failed page.
    EXPECT_EQ((Lines{"D:\\t\\first.bmp", "D:\\t\\second.bmp", "D:\\t\\plain.bmp"}), packed.entries());
    EXPECT_TRUE(packed.tailUntouched());
}

// The number of packed entries is the smallest of three: the names in the list, the count the
// module reports and the count asked for. Five names with a count of 2 give 2, one name with a
// count of 3 gives 1, and two names asked for as 1 give 1. An entry too long for its slot is cut
// to kPathLen - 1 characters, leaving room for the terminator.
TEST_F(ScanIFTest, ThePackedListNeverOutgrowsCountTimes520) {
    const std::string longName(600, 'n');
    const std::string folder = tempFolder();
    struct Row {
        const char* name;
        std::string list;
        const char* count;          // reported by the module
        const char* unterminated;   // KSQDSCAN_LIST_UNTERMINATED
        int asked;                  // the count the list was allocated for
        Lines entries;
    } rows[] = {
        {"more files than the count", "C:\\a\\1.bmp|C:\\a\\2.bmp|C:\\a\\3.bmp|C:\\a\\4.bmp|C:\\a\\5.bmp", "2", nullptr, 2,
         {folder + "1.bmp", folder + "2.bmp"}},
        {"names of 600 characters", "C:\\a\\" + longName + "|C:\\b\\" + longName, "2", nullptr, 2,
         {(folder + longName).substr(0, kPathLen - 1), (folder + longName).substr(0, kPathLen - 1)}},
        {"fewer files than the count", "C:\\a\\only.bmp", "3", nullptr, 3, {folder + "only.bmp"}},
        {"a list cut short", "C:\\a\\1.bmp|C:\\a\\last.bmp", "2", "1", 2, {folder + "1.bmp", folder + "last.bmp"}},
        {"a count beyond the one allocated", "C:\\a\\1.bmp|C:\\a\\2.bmp", "2", nullptr, 1, {folder + "1.bmp"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedEnv list("KSQDSCAN_LIST", row.list);
        ScopedEnv count("KSQDSCAN_COUNT", row.count);
        ScopedEnv cut("KSQDSCAN_LIST_UNTERMINATED", row.unterminated ? std::optional<std::string>(row.unterminated)
                                                                      : std::nullopt);
        ASSERT_EQ(rc::Ok, scan(colourParam()));
        // Drops the scan's own lines, leaving only those written while the list is packed.
        clearTrace();
        ListBuffer buffer(row.asked);
        EXPECT_EQ(int(row.entries.size()), scan_.MakeScannedFileList(buffer.data(), row.asked, folder.c_str()));
        EXPECT_EQ(row.entries, buffer.entries());
        EXPECT_TRUE(buffer.tailUntouched());
        // One line per packed entry, numbered from 0 and showing the name as packed, so after any
        // cut.
        Lines traced;
        for (std::size_t i = 0; i < row.entries.size(); ++i)
            traced.push_back("\tQD3 FCtl\t " + std::to_string(i) + "th Scan-File Name is \"" + row.entries[i] + "\".");
        EXPECT_EQ(traced, texts());
        scan_.ReleaseInterFaceFunction();
    }
}

// Nothing is released between the two scans, so the old count of 2 and its names must be replaced
// by the second scan itself.
TEST_F(ScanIFTest, ANewScanReplacesTheList) {
    ScopedEnv sheets("KSQDSCAN_SHEETS", "2");
    ASSERT_EQ(rc::Ok, scan(colourParam()));
    ASSERT_EQ(2, scan_.GetScannedImageCount());
    ScopedEnv fail("KSQDSCAN_FAIL", "noimage");
    ASSERT_EQ(rc::Ok, scan(colourParam()));
    EXPECT_EQ(-1, scan_.GetScannedImageCount());
    // The temporary buffer lives until the end of the full expression, so the pointer stays valid
    // during the call.
    EXPECT_EQ(0, scan_.MakeScannedFileList(ListBuffer(2).data(), 2, "C:\\"));
}

TEST_F(ScanIFTest, PagesCanComeFromAFolderOfImagesInNameOrder) {
    const std::string source = dir_.file("source");
    ASSERT_TRUE(CreateDirectoryA(source.c_str(), nullptr));
    // A black and a white page to take from: the pattern with all contrast gone.
    struct Made {
        std::int32_t brightness;
        const char* as;
    } made[] = {{-1000, "b.bmp"}, {1000, "a.bmp"}};
    // The black page b.bmp is made before the white a.bmp, so creation order and name order
    // disagree and only sorting by name gives white first. Moving each page away also frees its
    // name for the next scan.
    for (const Made& m : made) {
        ScanParam p = colourParam();
        p.Brightness = m.brightness;
        p.Contrast = -1000;
        ASSERT_EQ(rc::Ok, scan(p));
        ASSERT_TRUE(MoveFileA(page(1).c_str(), testenv::joinPath(source, m.as).c_str()));
        scan_.ReleaseInterFaceFunction();
    }
    // A file that is no image must not be counted as a page.
    testenv::writeFile(testenv::joinPath(source, "notes.txt"), "not a page");

    struct Row {
        const char* sheets;
        // White is 255 and black 0. With 3 sheets for 2 images the source starts over, giving a,
        // b, a.
        std::vector<int> levels;  // of each page, in order
    } rows[] = {{nullptr, {255, 0}}, {"3", {255, 0, 255}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sheets ? row.sheets : "one sheet per image");
        ScopedEnv from("KSQDSCAN_SOURCE", source);
        ScopedEnv sheets("KSQDSCAN_SHEETS", row.sheets ? std::optional<std::string>(row.sheets) : std::nullopt);
        ScanParam p = colourParam();
        // Half the resolution the source pages were made at: 2000 * 50 / 1000 = 100 pixels wide,
        // while the height stays 300. Brightness and contrast go to 0 because the defaults of 10
        // and -20 could move the levels off 0 and 255.
        p.XReso = 50;
        p.Brightness = p.Contrast = 0;
        ASSERT_EQ(rc::Ok, scan(p));
        ASSERT_EQ(int(row.levels.size()), scan_.GetScannedImageCount());
        for (std::size_t i = 0; i < row.levels.size(); ++i) {
            SCOPED_TRACE(i);
            imaging::Bitmap bitmap;
            ASSERT_EQ(imaging::Success, imaging::L_LoadBitmap(page(int(i) + 1).c_str(), bitmap));
            EXPECT_EQ(100, bitmap.width) << "scaled onto the area at the resolution asked";
            EXPECT_EQ(300, bitmap.height);
            // A sample from the middle of the page: row 150 of 300, and byte 150 of the 300 that
            // 100 pixels of 3 bytes take.
            EXPECT_EQ(row.levels[i], bitmap.row(150)[150]);
        }
        scan_.ReleaseInterFaceFunction();
    }
}
