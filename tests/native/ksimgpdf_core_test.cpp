// The PDF module's core: JPEG frame headers, forced failures, and PDFs checked by programs
// that read PDF for a living.
#include <gtest/gtest.h>

#include <KsImgPDF.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KsImgPDF/ForcedFailure.h"
#include "KsImgPDF/JpegInfo.h"
#include "KsImgPDF/PdfWriter.h"
#include "ScratchFolder.h"
#include "TestPages.h"
#include "imaging/Imaging.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The length field of a JPEG segment counts its own two bytes and the body but not the marker, and
// goes high byte first. It must be taken before the insert makes the body longer. The 14 bytes of
// kApp0 give length 16, so that segment begins FF E0 00 10.
Bytes segment(std::uint8_t marker, Bytes body) {
    const std::size_t length = body.size() + 2;
    body.insert(body.begin(), {0xFF, marker, std::uint8_t(length >> 8), std::uint8_t(length)});
    return body;
}

// Height comes before width here, as it does in the frame header itself, while the rows of the
// test below list width first. A4 at 300 dpi passes 3508, 2480 and stores 0D B4 09 B0.
Bytes frame(std::uint8_t marker, int precision, int height, int width, int components) {
    Bytes body = {std::uint8_t(precision), std::uint8_t(height >> 8), std::uint8_t(height),
                  std::uint8_t(width >> 8), std::uint8_t(width), std::uint8_t(components)};
    // Three bytes per component: an identifier counted from 1, sampling 1x1, and quantisation
    // table 0. The header is therefore 6 + 3 * components bytes long, which a reader can hold
    // against the segment length.
    for (int c = 0; c < components; ++c) body.insert(body.end(), {std::uint8_t(c + 1), 0x11, 0});
    return segment(marker, body);
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Takes bytes off the end. The count must not exceed the size, or the unsigned subtraction wraps
// to a huge resize.
Bytes cut(Bytes bytes, std::size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
}

// The start marker stands alone with no length, so it can't be built with segment().
const Bytes kSoi = {0xFF, 0xD8};
const Bytes kApp0 = segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 72, 0, 72, 0, 0});
const Bytes kSos = segment(0xDA, {1, 1, 0, 0, 63, 0});
const Bytes kDht = segment(0xC4, Bytes(20, 0));

// Binary mode keeps line-end translation away from the data. A file that can't be opened gives an
// empty result rather than an error.
Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete when the function returns.
void writeAll(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A JPEG written by the imaging layer, as the scan pipeline would hand it over.
std::string makeJpeg(const ScratchFolder& folder, const std::string& name, int bits, std::int32_t width,
                     std::int32_t height, std::int32_t dpi) {
    imaging::Bitmap page = testpages::ramps(bits, width, height);
    // Both directions get the same resolution. Tests pass the same number again through record(),
    // which is where the PDF page size comes from.
    page.xResolution = page.yResolution = dpi;
    const std::string path = folder.file(name);
    // ASSERT macros return without a value and can't be used in a function that returns a string,
    // so a failed save is recorded here and the test carries on with the path.
    EXPECT_EQ(imaging::Success,
              imaging::L_SaveFile(path.c_str(), page, imaging::FormatJpeg, 0, 30, 1, {}));
    return path;
}

// The leading 1 is the record type that addJpegPage accepts; the refusal test passes 2 in its
// place to see it turned down.
IMGFILE_INFO record(std::int32_t width, std::int32_t height, std::int32_t dpi) { return {1, width, height, dpi, dpi}; }

#ifndef _WIN32
// The status starts at -1 so that a pipe that never opened can't pass for a command that ended
// well.
struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs a command; its output comes back with every run of blanks made one space, so
// column-aligned reports compare simply.
ToolRun run(const std::string& command) {
    // Standard error joins the output, so the text printed when an expectation fails includes what
    // the tool complained about.
    ToolRun result;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    // This is the wait status of the shell, not a plain exit code. Zero still means a normal exit
    // with code 0, and a tool that isn't installed gives a nonzero value, so comparing with 0 is
    // enough.
    result.status = pclose(pipe);
    auto blanks = [](char a, char b) { return a == ' ' && b == ' '; };
    // std::unique keeps the first blank of each run and moves the rest of the text forward; erase
    // then drops the leftover tail. Line ends stay, because the predicate matches blanks alone.
    result.output.erase(std::unique(result.output.begin(), result.output.end(), blanks), result.output.end());
    return result;
}
#endif

}  // namespace

// Baseline, extended and progressive frames with 8-bit samples are accepted; the refused rows each
// break one rule of the walk from marker to marker. In "components beyond the segment" the header
// claims 3 components, needing 15 body bytes, but holds 9. In "cut inside the frame" 4 of the
// frame's 19 bytes are gone, so its declared length runs past the data. A length of 1 is
// impossible because the field counts its own two bytes.
TEST(JpegInfo, FrameHeadersGiveSizeAndComponents) {
    struct Row {
        const char* what;
        Bytes data;
        bool ok;
        int width, height, components;
    } rows[] = {
        {"baseline colour", join({kSoi, kApp0, kDht, frame(0xC0, 8, 3508, 2480, 3), kSos}), true, 2480, 3508, 3},
        {"extended grey", join({kSoi, frame(0xC1, 8, 10, 20, 1), kSos}), true, 20, 10, 1},
        {"progressive", join({kSoi, kApp0, frame(0xC2, 8, 1, 65535, 3), kSos}), true, 65535, 1, 3},
        {"fill bytes before a marker", join({kSoi, {0xFF, 0xFF}, frame(0xC0, 8, 5, 6, 1)}), true, 6, 5, 1},
        {"restart marker in the header", join({kSoi, {0xFF, 0xD0}, frame(0xC0, 8, 5, 6, 1)}), true, 6, 5, 1},
        {"lossless", join({kSoi, frame(0xC3, 8, 5, 6, 1)}), false, 0, 0, 0},
        {"arithmetic", join({kSoi, frame(0xC9, 8, 5, 6, 1)}), false, 0, 0, 0},
        {"12-bit samples", join({kSoi, frame(0xC1, 12, 5, 6, 1)}), false, 0, 0, 0},
        {"height 0 (set later by DNL)", join({kSoi, frame(0xC0, 8, 0, 6, 1)}), false, 0, 0, 0},
        {"width 0", join({kSoi, frame(0xC0, 8, 5, 0, 1)}), false, 0, 0, 0},
        {"no components", join({kSoi, frame(0xC0, 8, 5, 6, 0)}), false, 0, 0, 0},
        {"components beyond the segment", join({kSoi, segment(0xC0, {8, 0, 5, 0, 6, 3, 1, 0x11, 0})}), false, 0, 0, 0},
        {"scan before any frame", join({kSoi, kApp0, kSos, frame(0xC0, 8, 5, 6, 1)}), false, 0, 0, 0},
        {"end of image first", join({kSoi, {0xFF, 0xD9}}), false, 0, 0, 0},
        {"no start of image", join({kApp0, frame(0xC0, 8, 5, 6, 1)}), false, 0, 0, 0},
        {"segment longer than the file", join({kSoi, {0xFF, 0xE1, 0x40, 0x00, 1, 2}}), false, 0, 0, 0},
        {"segment length 1", join({kSoi, {0xFF, 0xE1, 0x00, 0x01}, frame(0xC0, 8, 5, 6, 1)}), false, 0, 0, 0},
        {"cut inside the frame", cut(join({kSoi, frame(0xC0, 8, 5, 6, 3)}), 4), false, 0, 0, 0},
        {"garbage between segments", join({kSoi, kApp0, {0x00}, frame(0xC0, 8, 5, 6, 1)}), false, 0, 0, 0},
        {"only the start", kSoi, false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        pdf::JpegInfo info;
        ASSERT_EQ(row.ok, pdf::readJpegInfo(row.data, info));
        // A refused header promises nothing about info, so the zeros in those rows are fillers and
        // are not compared.
        if (!row.ok) continue;
        EXPECT_EQ(row.width, info.width);
        EXPECT_EQ(row.height, info.height);
        EXPECT_EQ(row.components, info.components);
    }
}

// The setting is a comma-separated list in which blanks around an entry and empty entries are
// ignored, and names must match in full and in case. A bare "write" fails on whatever page is
// asked about, "write:2" on page 2 alone. A page number that doesn't parse to its end, as in
// "write:2x", makes the entry match nothing instead of falling back to all pages.
TEST(ForcedFailure, SettingNamesTheCallsThatFail) {
    using pdf::Call;
    struct Row {
        const char* setting;
        Call call;
        int page;
        bool fails;
    } rows[] = {
        {"", Call::Open, 0, false},          {"open", Call::Open, 0, true},
        {"open", Call::Close, 0, false},     {"close", Call::Close, 0, true},
        {"write", Call::Write, 1, true},     {"write", Call::Write, 7, true},
        {"write:2", Call::Write, 2, true},   {"write:2", Call::Write, 1, false},
        {"write:2", Call::Write, 3, false},  {"open, write:3 ,close", Call::Write, 3, true},
        {"open, write:3 ,close", Call::Close, 0, true}, {"write:x", Call::Write, 1, false},
        {"write:2x", Call::Write, 2, false}, {"writes", Call::Write, 1, false},
        {"OPEN", Call::Open, 0, false},      {",,open,", Call::Open, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("\"") + row.setting + "\" page " + std::to_string(row.page));
        EXPECT_EQ(row.fails, pdf::failureForced(row.setting, row.call, row.page));
    }
}

// A point is 1/72 inch, so the result is pixels * 72 / dpi with three decimals: 2480 * 72 / 300 =
// 595.200. The last row guards the range: 7200000.000 held as thousandths is 7,200,000,000, which
// no longer fits 32 bits.
TEST(PdfPoints, PixelsAtAResolutionBecomePoints) {
    struct Row {
        std::int32_t pixels, dpi;
        const char* points;
    } rows[] = {{2480, 300, "595.200"}, {3508, 300, "841.920"}, {1700, 200, "612.000"},
                {1, 3, "24.000"},       {1, 7200, "0.010"},     {1, 600, "0.120"}, {100000, 1, "7200000.000"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.pixels) + " at " + std::to_string(row.dpi));
        EXPECT_EQ(row.points, pdf::points(row.pixels, row.dpi));
    }
}

// Member order matters: pdfPath is made from folder, so folder must be declared first. Destruction
// runs the other way, so the writer goes before the folder that holds its file.
class PdfWriterTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::string pdfPath = folder.file("out.pdf");
    pdf::PdfWriter writer;
};

// Every refused row departs in one respect from the call that succeeds further down, so a refusal
// can be traced to that one difference. The failures come first and the good page last, to show
// that the writer is still usable after them.
TEST_F(PdfWriterTest, PagesRefusedLeaveThePdfAsItWas) {
    const std::string jpeg = makeJpeg(folder, "a.jpg", 24, 40, 30, 300);
    const std::string notJpeg = folder.file("not.jpg");
    // A hundred bytes of 0x55 make a readable file without the FF D8 start, which separates this
    // row from the missing file.
    writeAll(notJpeg, Bytes(100, 0x55));
    struct Row {
        const char* what;
        std::string path;
        IMGFILE_INFO info;
    } rows[] = {
        {"missing file", folder.file("missing.jpg"), record(40, 30, 300)},
        {"not a JPEG", notJpeg, record(40, 30, 300)},
        {"width not the JPEG's", jpeg, record(41, 30, 300)},
        {"height not the JPEG's", jpeg, record(40, 29, 300)},
        {"record type 2", jpeg, {2, 40, 30, 300, 300}},
        {"no horizontal resolution", jpeg, {1, 40, 30, 0, 300}},
        {"negative vertical resolution", jpeg, {1, 40, 30, 300, -1}},
    };
    ASSERT_TRUE(writer.open(pdfPath.c_str()));
    // The refused second open must leave the first PDF open, since the pages below go into it.
    EXPECT_FALSE(writer.open(pdfPath.c_str())) << "one PDF at a time";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_FALSE(writer.addJpegPage(row.path.c_str(), row.info));
        EXPECT_EQ(0, writer.pageCount());
    }
    ASSERT_TRUE(writer.addJpegPage(jpeg.c_str(), record(40, 30, 300)));
    EXPECT_EQ(1, writer.pageCount());
    ASSERT_TRUE(writer.close());
    EXPECT_FALSE(writer.close()) << "nothing open";
    EXPECT_FALSE(writer.addJpegPage(jpeg.c_str(), record(40, 30, 300)));
#ifndef _WIN32
    // The refused pages came before the good one, so anything they had left in the file would
    // shift the offsets that qpdf checks.
    const ToolRun check = run("qpdf --check '" + pdfPath + "'");
    EXPECT_EQ(0, check.status) << check.output;
#endif
}

// The JPEG data must go into the PDF without being decoded and compressed again, which would cost
// quality. Finding each file's bytes as one unbroken run shows this for both colour and grey.
TEST_F(PdfWriterTest, JpegsAreEmbeddedByteForByte) {
    const std::string colour = makeJpeg(folder, "colour.jpg", 24, 248, 351, 300);
    const std::string grey = makeJpeg(folder, "grey.jpg", 8, 170, 220, 200);
    ASSERT_TRUE(writer.open(pdfPath.c_str()));
    ASSERT_TRUE(writer.addJpegPage(colour.c_str(), record(248, 351, 300)));
    ASSERT_TRUE(writer.addJpegPage(grey.c_str(), record(170, 220, 200)));
    ASSERT_TRUE(writer.close());
    const Bytes pdf = readAll(pdfPath);
    for (const std::string& jpeg : {colour, grey}) {
        const Bytes data = readAll(jpeg);
        // std::search returns the end iterator when the run isn't found.
        EXPECT_NE(pdf.end(), std::search(pdf.begin(), pdf.end(), data.begin(), data.end())) << jpeg;
    }
}

#ifndef _WIN32
TEST_F(PdfWriterTest, PdfReadersAcceptPagesSizesAndImages) {
    const std::string colour = makeJpeg(folder, "colour.jpg", 24, 248, 351, 300);
    const std::string grey = makeJpeg(folder, "grey.jpg", 8, 170, 220, 200);
    ASSERT_TRUE(writer.open(pdfPath.c_str()));
    ASSERT_TRUE(writer.addJpegPage(colour.c_str(), record(248, 351, 300)));
    ASSERT_TRUE(writer.addJpegPage(grey.c_str(), record(170, 220, 200)));
    ASSERT_TRUE(writer.close());

    const ToolRun check = run("qpdf --check '" + pdfPath + "'");
    EXPECT_EQ(0, check.status) << check.output;
    EXPECT_NE(std::string::npos, check.output.find("No syntax or stream encoding errors")) << check.output;

    // With a page range pdfinfo prints a size line for each page instead of one for the whole
    // file.
    const ToolRun info = run("pdfinfo -f 1 -l 2 '" + pdfPath + "'");
    ASSERT_EQ(0, info.status) << info.output;
    EXPECT_NE(std::string::npos, info.output.find("Pages: 2")) << info.output;
    // 248 * 72 / 300 = 59.52 and 351 * 72 / 300 = 84.24. The second page has its own resolution:
    // 170 * 72 / 200 = 61.2 and 220 * 72 / 200 = 79.2, so a resolution carried over from page one
    // would show.
    EXPECT_NE(std::string::npos, info.output.find("Page 1 size: 59.52 x 84.24 pts")) << info.output;
    EXPECT_NE(std::string::npos, info.output.find("Page 2 size: 61.2 x 79.2 pts")) << info.output;

    const ToolRun images = run("pdfimages -list '" + pdfPath + "'");
    ASSERT_EQ(0, images.status) << images.output;
    // The columns are page, image number, type, width, height, colour space, components, bits per
    // component and encoding. The leading blank is what remains of the column padding after run()
    // squeezed it.
    EXPECT_NE(std::string::npos, images.output.find(" 1 0 image 248 351 rgb 3 8 jpeg")) << images.output;
    EXPECT_NE(std::string::npos, images.output.find(" 2 1 image 170 220 gray 1 8 jpeg")) << images.output;
}

// A scan that ends before its first page still opens and closes the writer, and the empty page
// tree must satisfy qpdf.
TEST_F(PdfWriterTest, APdfWithoutPagesIsStillAPdf) {
    ASSERT_TRUE(writer.open(pdfPath.c_str()));
    ASSERT_TRUE(writer.close());
    const ToolRun check = run("qpdf --check '" + pdfPath + "'");
    EXPECT_EQ(0, check.status) << check.output;
}

// Linux lets /dev/full be opened but fails writes to it for lack of space, so errors surface when
// buffered data is flushed.
TEST_F(PdfWriterTest, AFullDiskFailsTheClose) {
    const std::string jpeg = makeJpeg(folder, "a.jpg", 24, 400, 300, 300);
    ASSERT_TRUE(writer.open("/dev/full")) << "the header is still in the buffer";
    // The result is ignored on purpose: whether the error shows here or later depends on how much
    // the buffer holds. The close must report it in either case.
    writer.addJpegPage(jpeg.c_str(), record(400, 300, 300));
    EXPECT_FALSE(writer.close());
}
#endif
