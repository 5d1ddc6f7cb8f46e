/*
 * Paints small test pages from a formula in x and y, and turns pages back into flat sample lists
 * that can be compared. A lambda gives the colour of a pixel, fill stores it in the byte or bit
 * layout of the page's depth, and samplesOf undoes that layout, so both must agree on channel and
 * bit order.
 */
#include "TestPages.h"

#include <cstdlib>
#include <stdexcept>

namespace testpages {
namespace {

imaging::Bitmap blank(int bits, std::int32_t width, std::int32_t height) {
    imaging::Bitmap page;
    if (imaging::allocateBitmap(page, width, height, bits) != imaging::Success)
        throw std::runtime_error("no test page");
    page.xResolution = 300;
    page.yResolution = 200;
    return page;
}

template <class Value>
imaging::Bitmap fill(int bits, std::int32_t width, std::int32_t height, Value value) {
    imaging::Bitmap page = blank(bits, width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = page.row(y);
        for (std::int32_t x = 0; x < width; ++x) {
            const auto [r, g, b] = value(x, y);
            if (bits == 24) {
                row[3 * x] = std::uint8_t(b);
                row[3 * x + 1] = std::uint8_t(g);
                row[3 * x + 2] = std::uint8_t(r);
            } else if (bits == 8) {
                // The green value alone serves as grey, and below it decides black or white for 1
                // bit.
                row[x] = std::uint8_t(g);
            } else if (g >= 128) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Bits are set
                // but not cleared, so this relies on rows that start zeroed.
                row[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
            }
        }
    }
    return page;
}

struct Rgb {
    int r, g, b;
};

}  // namespace

imaging::Bitmap pattern(int bits, std::int32_t width, std::int32_t height) {
    return fill(bits, width, height, [](int x, int y) {
        // The mask also folds negative values into a byte: x = 60, y = 0 gives -45 for blue,
        // stored as 211.
        return Rgb{(x * 7 + y * 3) & 255, (x * 11 + y * 29 + (x ^ y) * 64) & 255, (255 - x * 5 + y) & 255};
    });
}

imaging::Bitmap ramps(int bits, std::int32_t width, std::int32_t height) {
    return fill(bits, width, height, [=](int x, int y) {
        // The last column and row reach exactly 255, which needs a width and height of at least 2.
        return Rgb{x * 255 / (width - 1), y * 255 / (height - 1), 128};
    });
}

std::vector<std::uint8_t> samplesOf(const imaging::Bitmap& page) {
    std::vector<std::uint8_t> samples;
    for (std::int32_t y = 0; y < page.height; ++y) {
        const std::uint8_t* row = page.row(y);
        for (std::int32_t x = 0; x < page.width; ++x) {
            if (page.bitsPerPixel == 24)
                samples.insert(samples.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
            else if (page.bitsPerPixel == 8)
                samples.push_back(row[x]);
            else
                samples.push_back((row[x >> 3] >> (7 - (x & 7)) & 1) ? 255 : 0);
        }
    }
    return samples;
}

double meanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // Real differences end at 255, so this value fails a tolerance check instead of letting an
    // empty or short list pass.
    if (a.size() != b.size() || a.empty()) return 1e9;
    double total = 0;
    for (std::size_t i = 0; i < a.size(); ++i) total += std::abs(int(a[i]) - int(b[i]));
    return total / double(a.size());
}

}  // namespace testpages
