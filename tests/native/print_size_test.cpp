// The printed size of a page and the packed printer list.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "print/PrintSize.h"
#include "print/PrinterNames.h"

namespace {

// 300 / 0.0254 is 11811.02, kept as a whole number.
constexpr std::int32_t k300 = 11811;  // 300 dots per inch in pixels per metre

// `device` holds the printable width and height and then the dots per inch for each axis; `image`
// holds the pixel width and height and then the pixels per metre for each axis. `width` and
// `height` are compared only when `result` is 0.
struct SizeRow {
    const char* label;
    print_size::DeviceMetrics device;
    print_size::ImageMetrics image;
    // 0 fits the page into the printable area; any other value, negative ones included, prints it
    // at its real size.
    std::int32_t actualSize;
    ResultCode result;
    std::int32_t width;
    std::int32_t height;
};

TEST(PrintSize, Table) {
    // At actual size, 2400 pixels at 300 dpi are 8 inches, or 4800 dots at 600 dpi. Fitting takes
    // the smaller ratio: 4800 / 2400 = 2 against 9000 / 3000 = 3 gives 4800 x 6000. For 354 x 236
    // the height is 236 * 2550 / 354 = 1700 exactly, so a ratio rounded down before truncation
    // could yield 1699. If one page resolution is 0, the other serves both axes. A 3-pixel page at
    // 600 dpi comes to 1.5 dots on a 300 dpi printer and is cut to 1; one pixel at 1200 dpi comes
    // to 0.25, cut to 0, which is a failure.
    const SizeRow rows[] = {
        {"600 dpi printer, 300 dpi page, actual size", {4800, 9000, 600, 600}, {2400, 3000, k300, k300}, 1, 0, 4800,
         6000},
        {"fit to a 4800 x 9000 area", {4800, 9000, 300, 300}, {2400, 3000, k300, k300}, 0, 0, 4800, 6000},
        {"fit whose size is whole in double precision", {2550, 3300, 300, 300}, {354, 236, 3937, 3937}, 0, 0, 2550,
         1700},
        {"fit touches the height when that is tighter", {4800, 3000, 300, 300}, {2400, 3000, k300, k300}, 0, 0, 2400,
         3000},
        {"fit reduces a large page", {2550, 3300, 300, 300}, {5100, 6600, k300, k300}, 0, 0, 2550, 3300},
        {"any actual-size flag but 0", {100, 100, 300, 300}, {2400, 3000, k300, k300}, -7, 0, 2400, 3000},
        {"anisotropic page: the smaller ratio for both axes", {9999, 9999, 300, 300}, {2400, 3000, k300, 2 * k300}, 1,
         0, 1200, 1500},
        {"anisotropic printer", {9999, 9999, 600, 300}, {2400, 3000, k300, k300}, 1, 0, 2400, 3000},
        {"no horizontal resolution in the page", {9999, 9999, 300, 300}, {2400, 3000, 0, 2 * k300}, 1, 0, 1200, 1500},
        {"no vertical resolution in the page", {9999, 9999, 600, 600}, {2400, 3000, k300, 0}, 1, 0, 4800, 6000},
        {"truncated towards zero", {9999, 9999, 300, 300}, {3, 3, 2 * k300, 2 * k300}, 1, 0, 1, 1},
        {"no resolution at all", {9999, 9999, 300, 300}, {2400, 3000, 0, 0}, 1, rc::PrintSizeFailed, 0, 0},
        {"negative page resolution", {9999, 9999, 300, 300}, {2400, 3000, -k300, k300}, 1, rc::PrintSizeFailed, 0, 0},
        {"printer without resolution", {9999, 9999, 0, 300}, {2400, 3000, k300, k300}, 1, rc::PrintSizeFailed, 0, 0},
        {"empty page", {9999, 9999, 300, 300}, {0, 3000, k300, k300}, 1, rc::PrintSizeFailed, 0, 0},
        {"below one device pixel", {9999, 9999, 300, 300}, {1, 1, 4 * k300, 4 * k300}, 1, rc::PrintSizeFailed, 0, 0},
        {"no printable area to fit", {0, 9000, 300, 300}, {2400, 3000, k300, k300}, 0, rc::PrintSizeFailed, 0, 0},
        {"larger than 32 bits", {9999, 9999, 1200, 1200}, {2000000000, 10, 1, 1}, 1, rc::PrintSizeFailed, 0, 0},
    };
    for (const SizeRow& row : rows) {
        SCOPED_TRACE(row.label);
        // No valid size is negative, so -1 shows whether compute touched the result.
        print_size::Size size{-1, -1};
        EXPECT_EQ(row.result, print_size::compute(row.device, row.image, row.actualSize, size));
        if (row.result != 0) {
            EXPECT_EQ(-1, size.width) << "size written on failure";
            continue;
        }
        EXPECT_EQ(row.width, size.width);
        EXPECT_EQ(row.height, size.height);
    }
}

// `capacity` is the room pack is told about, and `packed` the number of names it must report as
// stored.
struct PackRow {
    const char* label;
    std::vector<std::string_view> names;
    std::size_t capacity;
    int packed;
    std::string expected;  // the bytes written, up to capacity
};

TEST(PrinterNames, PackKeepsWithinTheRoom) {
    // Declared before the rows, which hold views into it and would dangle if it went away first.
    const std::string tooLong(259, 'x');
    // Each name needs its length plus a NUL, and the list one more NUL at its end. So 258
    // characters fill a room of 260, while 259 need 261 and leave an empty list. In 519 bytes the
    // first long name takes 260; a second would bring the total to 521 and is left out whole, not
    // cut.
    const PackRow rows[] = {
        {"two names", {"A", "Bb"}, 520, 2, std::string("A\0Bb\0\0", 6)},
        {"a name filling its room", {std::string_view(tooLong).substr(0, 258)}, 260, 1,
         tooLong.substr(0, 258) + std::string("\0\0", 2)},
        {"a name one byte too long", {tooLong}, 260, 0, std::string("\0", 1)},
        {"a third name added after the count", {"A", "Bb", "Ccc"}, 2 * 260, 3, std::string("A\0Bb\0Ccc\0\0", 10)},
        {"a later name that no longer fits", {tooLong, tooLong}, 2 * 260 - 1, 1, tooLong + std::string("\0\0", 2)},
        {"no names", {}, 260, 0, std::string("\0", 1)},
        {"no room", {"A"}, 0, 0, ""},
    };
    for (const PackRow& row : rows) {
        SCOPED_TRACE(row.label);
        // Sixteen guard bytes follow the room. With a capacity of 0 they are the whole buffer, so
        // a single NUL written there would be caught.
        std::vector<char> buffer(row.capacity + 16, '\xAA');
        EXPECT_EQ(row.packed, printer_names::pack(row.names, buffer.data(), row.capacity));
        EXPECT_EQ(row.expected, std::string(buffer.data(), row.expected.size()));
        // The unused room must be zeroed, not left as it was. Asserting stops at the first wrong
        // byte instead of reporting hundreds.
        for (std::size_t i = row.expected.size(); i < row.capacity; ++i) ASSERT_EQ('\0', buffer[i]) << "at " << i;
        for (std::size_t i = row.capacity; i < buffer.size(); ++i) ASSERT_EQ('\xAA', buffer[i]) << "past the room at " << i;
    }
}

}  // namespace
