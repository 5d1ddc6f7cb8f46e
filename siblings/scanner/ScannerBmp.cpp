/*
 * Turns images into uncompressed BMP files and reads such files back. Both writers end in
 * writeBands, which opens the file to write over it, puts out headers and palette, then asks a
 * callback for one band of rows after another from the bottom of the image up, packs them and cuts
 * the file to its new length. The whole-image writer answers each request with the same image; the
 * other has its painter fill a reused band. Reading checks header fields and file length before it
 * makes room for pixels.
 */
#include "ScannerBmp.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <memory>

namespace scanner {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::int32_t kLargestSide = 1 << 16;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File openFile(const std::string& path, const char* mode) { return File(std::fopen(path.c_str(), mode), &std::fclose); }

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Rounds a row up to whole 32-bit words: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8
// words or 32 bytes; at 1 bit they still take 4 bytes.
std::uint32_t rowBytes(std::int32_t width, int bits) {
    return (static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bits) + 31) / 32 * 4;
}

std::uint32_t paletteSize(int bits) { return bits == 24 ? 0 : 1u << bits; }

std::vector<std::uint8_t> headers(std::int32_t width, std::int32_t height, int bits, std::int32_t xDpi,
                                  std::int32_t yDpi) {
    const std::uint32_t colours = paletteSize(bits);
    const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + 4 * colours;
    const std::uint32_t imageSize = rowBytes(width, bits) * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + imageSize);  // bfSize
    put32(out, 0);                   // bfReserved1, bfReserved2
    put32(out, offset);              // bfOffBits
    put32(out, kInfoHeaderSize);     // biSize
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up
    put16(out, 1);                                   // biPlanes
    put16(out, static_cast<std::uint32_t>(bits));
    put32(out, 0);  // BI_RGB
    put32(out, imageSize);
    put32(out, static_cast<std::uint32_t>(pixelsPerMetre(xDpi)));
    put32(out, static_cast<std::uint32_t>(pixelsPerMetre(yDpi)));
    put32(out, colours);  // biClrUsed
    put32(out, 0);        // biClrImportant
    // At 24 bits there are no colours, so the loop and its division are skipped. Two colours give
    // levels 0 and 255; with 256 each level equals its index, so packRow can store a grey level
    // directly as the pixel.
    for (std::uint32_t i = 0; i < colours; ++i) {
        const auto level = static_cast<std::uint8_t>(i * 255 / (colours - 1));
        out.insert(out.end(), {level, level, level, 0});
    }
    return out;
}

void packRow(const RgbImage& image, std::int32_t y, int bits, std::uint8_t* row) {
    // Padding bytes must go out as zero, and the 1-bit case only sets bits, so any left from the
    // band before in the reused chunk would show as white.
    std::fill(row, row + rowBytes(image.width, bits), 0);
    for (std::int32_t x = 0; x < image.width; ++x) {
        const Rgb c = image.at(x, y);
        if (bits == 24) {
            row[3 * x] = c.blue, row[3 * x + 1] = c.green, row[3 * x + 2] = c.red;
        } else if (bits == 8) {
            row[x] = greyLevel(c);
        } else if (greyLevel(c) >= kWhiteFrom) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
            row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
}

// The file is written over from its start, never emptied first ("wb" empties even a new
// file under Wine): ext4 writes a file emptied and written again out to disk as it is closed
// (so that a crash never leaves a replaced file empty), and deleting a colour page then
// takes 15 to 25 ms instead of 2. "ab" creates a missing file without emptying anything.
File openOver(const std::string& path) {
    // The append handle is a temporary, closed again before the next open. "r+b" needs the file to
    // exist but, unlike append mode, writes from the start.
    if (!openFile(path, "ab")) return File(nullptr, &std::fclose);
    return openFile(path, "r+b");
}

// Closes the file, cut where its writing ended: a longer file written over keeps its tail.
bool cutToLength(const std::string& path, File file) {
    // The position is the new length and must be read before the seek moves it; the seek then
    // gives the length on disk.
    const long end = std::ftell(file.get());
    if (end < 0 || std::fseek(file.get(), 0, SEEK_END) != 0) return false;
    const long length = std::ftell(file.get());
    // Released and closed by hand so that a failed close is reported, and closed before the path
    // is resized.
    if (std::fclose(file.release()) != 0) return false;
    std::error_code error;
    if (length > end) std::filesystem::resize_file(path, static_cast<std::uintmax_t>(end), error);
    return !error;
}

constexpr std::size_t kBandPixels = std::size_t(1) << 20;

// The band of rows [top, top + rows) of the image, to pack.
using BandSource = std::function<const RgbImage&(std::int32_t top, std::int32_t rows)>;

// Unbuffered, so that each band's rows are one write.
bool writeBands(const std::string& path, std::int32_t width, std::int32_t height, int bits, std::int32_t xDpi,
                std::int32_t yDpi, const BandSource& band) {
    if (width <= 0 || height <= 0 || (bits != 1 && bits != 8 && bits != 24)) return false;
    File file = openOver(path);
    if (!file || std::setvbuf(file.get(), nullptr, _IONBF, 0) != 0) return false;
    const std::vector<std::uint8_t> head = headers(width, height, bits, xDpi, yDpi);
    if (std::fwrite(head.data(), 1, head.size(), file.get()) != head.size()) return false;
    const std::size_t stride = rowBytes(width, bits);
    // A width of 2550 gives 1048576 / 2550 = 411 rows a band; a page 3300 rows high is then eight
    // such bands and a last one of 12 rows at its top. The clamp keeps at least one row for very
    // wide images.
    const auto bandRows = static_cast<std::int32_t>(
        std::clamp<std::size_t>(kBandPixels / static_cast<std::size_t>(width), 1, static_cast<std::size_t>(height)));
    std::vector<std::uint8_t> chunk(stride * static_cast<std::size_t>(bandRows));
    // Bottom-up: the last band first, each band's rows from its bottom.
    for (std::int32_t end = height; end > 0; end -= bandRows) {
        const std::int32_t top = std::max(0, end - bandRows);
        const RgbImage& rows = band(top, end - top);
        std::uint8_t* out = chunk.data();
        // y counts on the whole image and RgbImage::at takes off the top, so bands and full images
        // work alike. out ends behind the last row packed, which gives a short band its true size.
        for (std::int32_t y = end - 1; y >= top; --y, out += stride) packRow(rows, y, bits, out);
        const auto size = static_cast<std::size_t>(out - chunk.data());
        if (std::fwrite(chunk.data(), 1, size, file.get()) != size) return false;
    }
    return cutToLength(path, std::move(file));
}

std::uint32_t get16(const std::uint8_t* p) { return p[0] | p[1] << 8; }
std::uint32_t get32(const std::uint8_t* p) { return get16(p) | get16(p + 2) << 16; }

bool readExactly(std::FILE* file, std::uint8_t* data, std::size_t size) {
    return std::fread(data, 1, size, file) == size;
}

Rgb unpack(const std::vector<std::uint8_t>& row, std::int32_t x, int bits, const std::vector<Rgb>& palette) {
    if (bits == 24) return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    const std::size_t index = bits == 8 ? row[x] : (row[x / 8] >> (7 - x % 8)) & 1;
    return index < palette.size() ? palette[index] : Rgb{0, 0, 0};
}

}  // namespace

std::uint8_t greyLevel(Rgb c) {
    // The weights add up to 1000 and 500 rounds to nearest: pure red gives (76245 + 500) / 1000 =
    // 76, white exactly 255.
    return static_cast<std::uint8_t>((299 * c.red + 587 * c.green + 114 * c.blue + 500) / 1000);
}

std::int32_t pixelsPerMetre(std::int32_t dotsPerInch) {
    // An inch is 0.0254 m, hence 10000 / 254, and 127 rounds to nearest: 300 dpi gives 3000127 /
    // 254 = 11811. The product is taken in 64 bits so it cannot overflow.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(dotsPerInch) * 10000 + 127) / 254);
}

bool writeBmp(const std::string& path, const RgbImage& image, int bits, std::int32_t xDotsPerInch,
              std::int32_t yDotsPerInch) {
    // Only a whole image will do: the callback below ignores the range asked for, so every row
    // must be held.
    if (image.top != 0 || image.rows != image.height) return false;
    return writeBands(path, image.width, image.height, bits, xDotsPerInch, yDotsPerInch,
                      [&](std::int32_t, std::int32_t) -> const RgbImage& { return image; });
}

bool writeBmp(const std::string& path, std::int32_t width, std::int32_t height, int bits, std::int32_t xDotsPerInch,
              std::int32_t yDotsPerInch, const BandPainter& paint) {
    RgbImage band;
    band.width = width, band.height = height;
    return writeBands(path, width, height, bits, xDotsPerInch, yDotsPerInch,
                      [&](std::int32_t top, std::int32_t rows) -> const RgbImage& {
                          // Only the last band can be shorter. Pixels of the band before are still
                          // in the vector, which is why paint must set all of them.
                          band.top = top, band.rows = rows;
                          band.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
                          paint(band);
                          return band;
                      });
}

std::optional<RgbImage> readBmp(const std::string& path) {
    const File file = openFile(path, "rb");
    std::uint8_t head[kFileHeaderSize + kInfoHeaderSize];
    if (!file || !readExactly(file.get(), head, sizeof head) || head[0] != 'B' || head[1] != 'M') return std::nullopt;
    const std::uint8_t* info = head + kFileHeaderSize;
    const auto width = static_cast<std::int32_t>(get32(info + 4));
    const auto rawHeight = static_cast<std::int32_t>(get32(info + 8));
    const int bits = static_cast<int>(get16(info + 14));
    // Negated in 64 bits, as the lowest 32-bit value has no positive counterpart. A negative
    // height marks rows stored top-down.
    const std::int64_t rows = rawHeight < 0 ? -std::int64_t(rawHeight) : rawHeight;
    if (get32(info) < kInfoHeaderSize || get32(info + 16) != 0 || (bits != 1 && bits != 8 && bits != 24) ||
        width <= 0 || width > kLargestSide || rows == 0 || rows > kLargestSide)
        return std::nullopt;
    const auto height = static_cast<std::int32_t>(rows);
    // Rows the file cannot hold are not worth room for.
    const std::uint64_t rowsEnd = get32(head + 10) + std::uint64_t(rowBytes(width, bits)) * std::uint64_t(height);
    if (std::fseek(file.get(), 0, SEEK_END) != 0 || std::uint64_t(std::ftell(file.get())) < rowsEnd) return std::nullopt;

    std::uint32_t colours = get32(info + 32);
    // Zero stands for a full palette, and a count beyond what the depth can index is cut to it; at
    // 24 bits the result is always zero.
    if (colours == 0 || colours > paletteSize(bits)) colours = paletteSize(bits);
    std::vector<Rgb> palette;
    if (std::fseek(file.get(), static_cast<long>(kFileHeaderSize + get32(info)), SEEK_SET) != 0) return std::nullopt;
    for (std::uint32_t i = 0; i < colours; ++i) {
        std::uint8_t entry[4];
        if (!readExactly(file.get(), entry, sizeof entry)) return std::nullopt;
        palette.push_back({entry[2], entry[1], entry[0]});
    }

    if (std::fseek(file.get(), static_cast<long>(get32(head + 10)), SEEK_SET) != 0) return std::nullopt;
    RgbImage image(width, height, Rgb{0, 0, 0});
    std::vector<std::uint8_t> row(rowBytes(width, bits));
    for (std::int32_t i = 0; i < height; ++i) {
        if (!readExactly(file.get(), row.data(), row.size())) return std::nullopt;
        // The first row of a bottom-up file is the lowest one: with a height of 100, i = 0 goes to
        // y = 99.
        const std::int32_t y = rawHeight < 0 ? i : height - 1 - i;
        for (std::int32_t x = 0; x < width; ++x) image.at(x, y) = unpack(row, x, bits, palette);
    }
    return image;
}

}  // namespace scanner
