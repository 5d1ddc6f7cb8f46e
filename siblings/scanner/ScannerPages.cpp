/*
 * Turns a page request into pixels, either as one image in memory or as a BMP file. Both ways
 * first settle the size through pageSize and stop when it gives nothing; then paintPage fills an
 * image from the source or the drawn document and adjusts its levels. makePage has the whole page
 * painted at once, while writePage lets the BMP writer call back for each band of rows, so
 * painting must depend on a row's place in the page and not on the band that holds it.
 */
#include "ScannerPages.h"

#include <algorithm>
#include <optional>

#include "ScannerDocument.h"

namespace scanner {

namespace {

std::int32_t clampSetting(std::int32_t value) { return std::clamp(value, -1000, 1000); }

// Rows are counted in the whole page, so bands join without a seam. With 100 source rows on a page
// of 300, page row 299 takes source row 299 * 100 / 300 = 99, the last one. The products are
// 64-bit because row times height can pass 32 bits on large images.
void scaleOnto(RgbImage& page, const RgbImage& source) {
    for (std::int32_t y = page.top; y < page.bottom(); ++y) {
        const auto sy = static_cast<std::int32_t>(std::int64_t(y) * source.height / page.height);
        for (std::int32_t x = 0; x < page.width; ++x)
            page.at(x, y) = source.at(static_cast<std::int32_t>(std::int64_t(x) * source.width / page.width), sy);
    }
}

void adjust(RgbImage& page, std::int32_t brightness, std::int32_t contrast) {
    // At 0 and 0 the formula gives each level back unchanged, so the pass over the pixels can be
    // skipped.
    if (brightness == 0 && contrast == 0) return;
    for (Rgb& c : page.pixels)
        c = {adjustLevel(c.red, brightness, contrast), adjustLevel(c.green, brightness, contrast),
             adjustLevel(c.blue, brightness, contrast)};
}

struct Size {
    std::int32_t width, height;
};

// Nothing when the scan area or the source has no pixels.
std::optional<Size> pageSize(const PageRequest& request, const RgbImage* source) {
    const Size size{pixelsFor(request.areaWidth, request.xResolution), pixelsFor(request.areaLength, request.yResolution)};
    // A source without pixels is turned away here because scaleOnto would otherwise read from it.
    if (size.width <= 0 || size.height <= 0 || (source && source->pixels.empty())) return std::nullopt;
    return size;
}

// The rows of the page the band holds, as makePage makes them.
void paintPage(RgbImage& band, const PageRequest& request, const RgbImage* source) {
    if (source)
        scaleOnto(band, *source);
    else
        drawDocument(band, {request.pageNumber, request.backSide, request.xResolution, request.yResolution,
                            outputBits(request.pixelType, request.bitDepth)});
    adjust(band, request.brightness, request.contrast);
}

}  // namespace

int outputBits(std::int32_t pixelType, std::int32_t bitDepth) {
    // A valid depth wins over the pixel type: type 2 with depth 8 gives 8. Depth 0 or 4 falls
    // through to the type, where anything but 0 and 1 means 24.
    if (bitDepth == 1 || bitDepth == 8 || bitDepth == 24) return bitDepth;
    return pixelType == 0 ? 1 : pixelType == 1 ? 8 : 24;
}

std::int32_t pixelsFor(std::int32_t thousandths, std::int32_t resolution) {
    // 8500 thousandths at 300 dots give 2550000 / 1000 = 2550 pixels. The quotient is at most
    // 4294967, so the cast back never yields a negative size, even for negative input.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(thousandths) * static_cast<std::uint32_t>(resolution) /
                                     1000u);
}

std::uint8_t adjustLevel(int level, std::int32_t brightness, std::int32_t contrast) {
    // Level 200 with contrast 500 and brightness 250: 72 * 1500 / 1000 + 128 = 236, plus 32 is
    // 268, held at 255. Contrast -1000 brings every level to 128 before brightness is added.
    const int scaled = (level - 128) * (1000 + clampSetting(contrast)) / 1000 + 128;
    return static_cast<std::uint8_t>(std::clamp(scaled + clampSetting(brightness) * 128 / 1000, 0, 255));
}

RgbImage makePage(const PageRequest& request, const RgbImage* source) {
    const std::optional<Size> size = pageSize(request, source);
    if (!size) return {};
    RgbImage page(size->width, size->height, kPaper);
    paintPage(page, request, source);
    return page;
}

bool writePage(const std::string& path, const PageRequest& request, const RgbImage* source) {
    const std::optional<Size> size = pageSize(request, source);
    return size && writeBmp(path, size->width, size->height, outputBits(request.pixelType, request.bitDepth), request.xResolution,
                    request.yResolution, [&](RgbImage& band) { paintPage(band, request, source); });
}

}  // namespace scanner
