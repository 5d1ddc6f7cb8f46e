// The BMP loader: the layouts a scanner or a paint program writes, and headers that lie.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "TestPages.h"
#include "imaging/BmpLoad.h"

using namespace imaging;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian, as BMP headers are. The vector must already reach at + 2 bytes, since nothing
// here grows it.
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    // put16 keeps the low 16 bits, so v can go in whole for the lower half.
    put16(b, at, v);
    put16(b, at + 2, v >> 16);
}

struct Rgb {
    std::uint8_t r, g, b;
};

// A BMP as other programs write it; pixel(x, y) gives the stored value (palette index or
// 0xRRGGBB) of image row y, top row 0.
struct BmpFile {
    std::int32_t width = 5;
    std::int32_t height = 3;  // negative: top-down
    int bits = 24;
    std::uint32_t infoSize = 40;
    std::vector<Rgb> palette{};
    std::int32_t xPixelsPerMetre = 11811;  // 300 dpi
    std::int32_t yPixelsPerMetre = 7874;   // 200 dpi
};

// makeBmp and expectedSamples both take their pixels from here, so file and expectation cannot
// drift apart. At 24 bits pixel (4, 2) is 0xA08C78; the channels stay apart up to 7 columns and 4
// rows, beyond which they run into each other. At 8 bits the modulo keeps the index inside the
// palette, which must not be empty.
std::uint32_t storedValue(const BmpFile& file, std::int32_t x, std::int32_t y) {
    if (file.bits == 24) return std::uint32_t((x * 40) << 16 | (y * 70) << 8 | (x + y) * 20);
    if (file.bits == 8) return std::uint32_t(x + y * 2) % file.palette.size();
    return std::uint32_t((x + y) & 1);
}

Bytes makeBmp(const BmpFile& file) {
    const std::int32_t rows = file.height < 0 ? -file.height : file.height;
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32
    // * 4 gives 16 bytes for 15 bytes of pixels.
    const std::size_t stride = std::size_t((file.width * file.bits + 31) / 32 * 4);
    // File header, info header and 4-byte palette entries come before the pixels; without a
    // palette and with the 40-byte header that is 54, the number the tests below use.
    const std::size_t offset = 14 + file.infoSize + 4 * file.palette.size();
    Bytes b(offset + stride * rows);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, std::uint32_t(b.size()));
    put32(b, 10, std::uint32_t(offset));
    put32(b, 14, file.infoSize);
    put32(b, 18, std::uint32_t(file.width));
    put32(b, 22, std::uint32_t(file.height));
    put16(b, 26, 1);
    put16(b, 28, std::uint32_t(file.bits));
    put32(b, 38, std::uint32_t(file.xPixelsPerMetre));
    put32(b, 42, std::uint32_t(file.yPixelsPerMetre));
    // A colour count of 0 stands for the full palette of the depth, so 256 colours at 8 bits are
    // written as 0, but 4 colours as 4.
    put32(b, 46, std::uint32_t(file.palette.size() == (1u << file.bits) ? 0 : file.palette.size()));
    for (std::size_t i = 0; i < file.palette.size(); ++i) {
        // Palette entries are stored blue, green, red; the fourth byte keeps the zero the vector
        // was created with.
        b[14 + file.infoSize + 4 * i] = file.palette[i].b;
        b[14 + file.infoSize + 4 * i + 1] = file.palette[i].g;
        b[14 + file.infoSize + 4 * i + 2] = file.palette[i].r;
    }
    for (std::int32_t y = 0; y < rows; ++y) {
        // A positive height stores the bottom row first: of 3 rows, image row 0 goes to stored row
        // 2. A negative height stores them in image order.
        std::uint8_t* row = &b[offset + stride * std::size_t(file.height < 0 ? y : rows - 1 - y)];
        for (std::int32_t x = 0; x < file.width; ++x) {
            const std::uint32_t v = storedValue(file, x, y);
            if (file.bits == 24) {
                row[3 * x] = std::uint8_t(v);
                row[3 * x + 1] = std::uint8_t(v >> 8);
                row[3 * x + 2] = std::uint8_t(v >> 16);
            } else if (file.bits == 8) {
                row[x] = std::uint8_t(v);
            } else if (v) {
                row[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
            }
        }
    }
    return b;
}

// What the loaded page should hold, as samples (see testpages::samplesOf).
std::vector<std::uint8_t> expectedSamples(const BmpFile& file, int loadedBits) {
    const std::int32_t rows = file.height < 0 ? -file.height : file.height;
    std::vector<std::uint8_t> samples;
    for (std::int32_t y = 0; y < rows; ++y)
        for (std::int32_t x = 0; x < file.width; ++x) {
            const std::uint32_t v = storedValue(file, x, y);
            // A 24-bit value is its own colour, while the lower depths look theirs up in the
            // palette.
            Rgb c = file.bits == 24 ? Rgb{std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)} : file.palette[v];
            if (loadedBits == 24) samples.insert(samples.end(), {c.r, c.g, c.b});
            // Green can stand for grey because the cases that load at 8 or 1 bits have palettes
            // with equal channels.
            if (loadedBits == 8) samples.push_back(c.g);
            if (loadedBits == 1) samples.push_back(c.g >= 128 ? 255 : 0);
        }
    return samples;
}

std::vector<Rgb> greyRamp() {
    std::vector<Rgb> palette{};
    for (int i = 0; i < 256; ++i) palette.push_back({std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
    return palette;
}

// With index and brightness opposed, a loader that took palette indexes for grey values would
// produce a negative and fail the comparison.
std::vector<Rgb> reversed(std::vector<Rgb> palette) { return {palette.rbegin(), palette.rend()}; }

int load(const Bytes& bytes, Bitmap& page) {
    MemorySource source(bytes);
    return loadBmp(source, page);
}

// A source that claims a size and serves zeros, for headers of pages too large to make.
class ZeroSource : public ByteSource {
public:
    // With readableUpTo below size, the source still claims its full length but fails on reads
    // that cross the limit, like a file that breaks off under the reader.
    ZeroSource(Bytes head, std::uint64_t size, std::uint64_t readableUpTo)
        : head_(std::move(head)), size_(size), readable_(readableUpTo) {}
    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, void* buffer, std::size_t size) override {
        // A read that crosses the limit fails as a whole and leaves the buffer untouched.
        if (offset + size > readable_) return false;
        std::memset(buffer, 0, size);
        // The head is laid over the zeros, so a read that starts inside it gets the rest of the
        // head and then zeros.
        if (offset < head_.size())
            std::memcpy(buffer, head_.data() + offset, std::min<std::size_t>(size, head_.size() - offset));
        return true;
    }

private:
    Bytes head_;
    std::uint64_t size_;
    std::uint64_t readable_;
};

}  // namespace

TEST(BmpLoad, LayoutsLoadIntoTopDownPagesWithResolution) {
    const std::vector<Rgb> blackWhite = {{0, 0, 0}, {255, 255, 255}};
    const std::vector<Rgb> colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
    // Fields a case leaves out keep the BmpFile defaults: 5 x 3 pixels, 24 bits, bottom-up.
    // Palettes with real colours load as 24 bits even when the file has 8 bits or 1; grey and
    // black-and-white ones keep their depth in either order.
    struct Row {
        const char* what;
        BmpFile file;
        int loadedBits;
    } rows[] = {
        {"24 bits bottom-up", {}, 24},
        {"24 bits top-down", {.height = -3}, 24},
        {"24 bits, width 1", {.width = 1, .height = 4}, 24},
        {"8 bits grey ramp", {.width = 7, .bits = 8, .palette = greyRamp()}, 8},
        {"8 bits grey ramp reversed", {.width = 7, .height = -2, .bits = 8, .palette = reversed(greyRamp())}, 8},
        {"8 bits, 4 colours", {.width = 6, .bits = 8, .palette = colours}, 24},
        {"1 bit black and white", {.width = 19, .bits = 1, .palette = blackWhite}, 1},
        {"1 bit white and black", {.width = 19, .height = -5, .bits = 1, .palette = reversed(blackWhite)}, 1},
        {"1 bit two colours", {.width = 9, .bits = 1, .palette = {{200, 0, 0}, {0, 0, 90}}}, 24},
        {"version 4 header", {.infoSize = 108}, 24},
        {"version 5 header, 8 bits", {.width = 3, .bits = 8, .infoSize = 124, .palette = greyRamp()}, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Bitmap page;
        ASSERT_EQ(Success, load(makeBmp(row.file), page));
        EXPECT_EQ(row.file.width, page.width);
        EXPECT_EQ(std::abs(row.file.height), page.height);
        EXPECT_EQ(row.loadedBits, page.bitsPerPixel);
        // 11811 and 7874 pixels per metre times 0.0254 are 299.9994 and 199.9996, so the loader
        // has to round; cutting the fraction would give 299 and 199.
        EXPECT_EQ(300, page.xResolution);
        EXPECT_EQ(200, page.yResolution);
        EXPECT_EQ(expectedSamples(row.file, row.loadedBits), testpages::samplesOf(page));
    }
}

TEST(BmpLoad, UnknownResolutionLoadsAsZero) {
    Bitmap page;
    // Zero and a negative density are both taken as unknown, and neither stops the load.
    ASSERT_EQ(Success, load(makeBmp({.xPixelsPerMetre = 0, .yPixelsPerMetre = -5}), page));
    EXPECT_EQ(0, page.xResolution);
    EXPECT_EQ(0, page.yResolution);
}

TEST(BmpLoad, MalformedHeadersAreRefusedWithoutReadingPastTheFile) {
    // The pixels start at 14 + 40 + 1024 = 1078 and three rows of 8 bytes end the file at 1102.
    // Each case below breaks one rule of this layout. A row holds 6 pixels and 2 padding bytes, so
    // the file that is one byte short has lost only padding and is refused all the same.
    const Bytes good = makeBmp({.width = 6, .bits = 8, .palette = greyRamp()});
    struct Row {
        const char* what;
        void (*spoil)(Bytes&);
    } rows[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"cut inside the info header", [](Bytes& b) { b.resize(30); }},
        {"magic", [](Bytes& b) { b[1] = 'A'; }},
        {"core header", [](Bytes& b) { put32(b, 14, 12); }},
        {"info header beyond the file", [](Bytes& b) { put32(b, 14, 124); b.resize(100); }},
        {"width 0", [](Bytes& b) { put32(b, 18, 0); }},
        {"negative width", [](Bytes& b) { put32(b, 18, 0xFFFFFFFA); }},
        {"height 0", [](Bytes& b) { put32(b, 22, 0); }},
        {"lowest height", [](Bytes& b) { put32(b, 22, 0x80000000); }},
        {"two planes", [](Bytes& b) { put16(b, 26, 2); }},
        {"4 bits", [](Bytes& b) { put16(b, 28, 4); }},
        {"16 bits", [](Bytes& b) { put16(b, 28, 16); }},
        {"32 bits", [](Bytes& b) { put16(b, 28, 32); }},
        {"RLE8", [](Bytes& b) { put32(b, 30, 1); }},
        {"bit fields", [](Bytes& b) { put32(b, 30, 3); }},
        {"more colours than 8 bits hold", [](Bytes& b) { put32(b, 46, 257); }},
        {"palette running into the pixels", [](Bytes& b) { put32(b, 10, 14 + 40 + 1000); }},
        {"pixels inside the header", [](Bytes& b) { put32(b, 10, 20); }},
        {"pixels beyond the file", [](Bytes& b) { put32(b, 10, 0xFFFFFF00); }},
        {"last row one byte short", [](Bytes& b) { b.pop_back(); }},
        {"rows for a huge page", [](Bytes& b) { put32(b, 18, 0x7FFFFFFF); put32(b, 22, 0x7FFFFFFF); }},
        {"height past the file", [](Bytes& b) { put32(b, 22, 4); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each case spoils a fresh copy, so damage does not add up. The page starts 2 pixels wide,
        // unlike the 6 in the file, which shows whether a refused header reached it.
        Bytes bytes = good;
        row.spoil(bytes);
        Bitmap page = testpages::pattern(8, 2, 2);
        EXPECT_EQ(ErrorFileFormat, load(bytes, page));
        EXPECT_EQ(2, page.width) << "a failed load leaves the bitmap alone";
    }
}

TEST(BmpLoad, APageTooLargeForTheProcessIsNotAllocated) {
    BmpFile file{.width = 40000, .height = 30000};
    Bytes head = makeBmp({.width = 1, .height = 1});
    put32(head, 18, std::uint32_t(file.width));
    put32(head, 22, std::uint32_t(file.height));
    // 40000 pixels take 120000 bytes, already a multiple of 4, so the source claims about 3.6 GB.
    // That covers the whole page, which leaves its size, not a short file, as the reason to refuse
    // it.
    const std::uint64_t size = 54 + std::uint64_t(120000) * 30000;
    ZeroSource source(head, size, size);
    Bitmap page;
    EXPECT_EQ(ErrorPageTooLarge, loadBmp(source, page));
}

TEST(BmpLoad, AReadFailureInThePixelsIsReported) {
    const Bytes bytes = makeBmp({.width = 8, .height = 8});
    // Rows are 24 bytes without padding, so the headers and three of the eight rows can be read.
    // The claimed size is the full one, so the header checks pass and the failure comes while
    // pixels are read.
    ZeroSource source(bytes, bytes.size(), 54 + 24 * 3);
    Bitmap page;
    EXPECT_EQ(ErrorFileRead, loadBmp(source, page));
}
