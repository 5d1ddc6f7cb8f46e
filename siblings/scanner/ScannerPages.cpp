#include "ScannerPages.h"

#include <algorithm>

namespace scanner {

namespace {

constexpr Rgb kBars[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                          {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kBlack = {0, 0, 0};

std::int32_t clampSetting(std::int32_t value) { return std::clamp(value, -1000, 1000); }

bool inPageMark(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, int pageNumber,
                bool backSide) {
    const std::int32_t side = std::max<std::int32_t>(2, width / 20);
    const std::int32_t top = static_cast<std::int32_t>(std::int64_t(height) * (backSide ? 7 : 5) / 8) - side / 2;
    if (y < top || y >= top + side || x < side) return false;
    const std::int32_t slot = (x - side) / (2 * side);
    return slot < pageNumber && (x - side) % (2 * side) < side;
}

Rgb sourcePixel(const imaging::Bitmap& source, std::int32_t x, std::int32_t y, std::int32_t width,
                std::int32_t height) {
    const auto sx = static_cast<std::int32_t>(std::int64_t(x) * source.width / width);
    const auto sy = static_cast<std::int32_t>(std::int64_t(y) * source.height / height);
    const std::uint8_t* row = source.row(sy);
    switch (source.bitsPerPixel) {
    case 24: return {row[3 * sx + 2], row[3 * sx + 1], row[3 * sx]};
    case 8: return {row[sx], row[sx], row[sx]};
    default: return (row[sx / 8] >> (7 - sx % 8)) & 1 ? kWhite : kBlack;
    }
}

}  // namespace

int outputBits(std::int32_t pixelType, std::int32_t bitDepth) {
    if (bitDepth == 1 || bitDepth == 8 || bitDepth == 24) return bitDepth;
    return pixelType == 0 ? 1 : pixelType == 1 ? 8 : 24;
}

std::int32_t pixelsFor(std::int32_t thousandths, std::int32_t resolution) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(thousandths) * static_cast<std::uint32_t>(resolution) /
                                     1000u);
}

std::uint8_t adjustLevel(int level, std::int32_t brightness, std::int32_t contrast) {
    const int scaled = (level - 128) * (1000 + clampSetting(contrast)) / 1000 + 128;
    return static_cast<std::uint8_t>(std::clamp(scaled + clampSetting(brightness) * 128 / 1000, 0, 255));
}

Rgb patternPixel(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, int pageNumber,
                 bool backSide) {
    const std::int32_t frame = std::max<std::int32_t>(1, width / 100);
    if (x < frame || y < frame || x >= width - frame || y >= height - frame) return kBlack;
    if (y < height / 4) return kBars[std::int64_t(x) * 8 / width];
    if (y < height / 2) {
        const auto level = static_cast<std::uint8_t>(width > 1 ? std::int64_t(x) * 255 / (width - 1) : 255);
        return {level, level, level};
    }
    return inPageMark(x, y, width, height, pageNumber, backSide) ? kBlack : kWhite;
}

int makePage(const PageRequest& request, const imaging::Bitmap* source, imaging::Bitmap& page) {
    const std::int32_t width = pixelsFor(request.areaWidth, request.xResolution);
    const std::int32_t height = pixelsFor(request.areaLength, request.yResolution);
    if (source && (source->width <= 0 || source->height <= 0 || !source->pixels))
        return imaging::ErrorInvalidBitmap;
    if (const int made = imaging::allocateBitmap(page, width, height, 24); made != imaging::Success) return made;
    page.xResolution = request.xResolution;
    page.yResolution = request.yResolution;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* out = page.row(y);
        for (std::int32_t x = 0; x < width; ++x, out += 3) {
            const Rgb colour = source ? sourcePixel(*source, x, y, width, height)
                                      : patternPixel(x, y, width, height, request.pageNumber, request.backSide);
            out[0] = adjustLevel(colour.blue, request.brightness, request.contrast);
            out[1] = adjustLevel(colour.green, request.brightness, request.contrast);
            out[2] = adjustLevel(colour.red, request.brightness, request.contrast);
        }
    }
    return imaging::Success;
}

int writePage(const char* path, const PageRequest& request, const imaging::Bitmap* source) {
    imaging::Bitmap page;
    if (const int made = makePage(request, source, page); made != imaging::Success) return made;
    imaging::SaveOptions options;
    options.xResolution = request.xResolution;
    options.yResolution = request.yResolution;
    return imaging::L_SaveFile(path, page, imaging::FormatBmp, outputBits(request.pixelType, request.bitDepth), 0, 0,
                               options);
}

}  // namespace scanner
