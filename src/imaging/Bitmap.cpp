/*
 * Makes and empties bitmaps, and holds the arithmetic that loading and saving share: row lengths,
 * resolutions, JPEG quality and result codes. Both allocators go through allocateUncleared, which
 * assigns the bitmap as its last step, so a failure leaves the old page in place. The conversions
 * work in integers and round to the nearest value.
 */
#include <cstring>
#include <new>

#include "imaging/BmpLoad.h"
#include "imaging/Savers.h"

namespace imaging {
namespace {

// A page lives in one block; a 32-bit process has no larger one to give.
constexpr std::int64_t kMaxPageBytes = std::int64_t(1) << 30;

}  // namespace

// Rounds up to whole 32-bit words: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words,
// 32 bytes.
std::int64_t bytesPerLineOf(std::int64_t width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

int allocateUncleared(Bitmap& bitmap, std::int32_t width, std::int32_t height, int bitsPerPixel) {
    if (width <= 0 || height <= 0 || (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 24))
        return ErrorInvalidParameter;
    const std::int64_t bytesPerLine = bytesPerLineOf(width, bitsPerPixel);
    if (bytesPerLine * height > kMaxPageBytes) return ErrorPageTooLarge;
    const std::size_t size = std::size_t(bytesPerLine) * std::size_t(height);
    std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[size]);
    if (!pixels) return ErrorNoMemory;
    bitmap = Bitmap{width, height, bitsPerPixel, std::int32_t(bytesPerLine), 0, 0, std::move(pixels)};
    return Success;
}

int allocateBitmap(Bitmap& bitmap, std::int32_t width, std::int32_t height, int bitsPerPixel) {
    const int result = allocateUncleared(bitmap, width, height, bitsPerPixel);
    if (result == Success)
        std::memset(bitmap.pixels.get(), 0, std::size_t(bitmap.bytesPerLine) * std::size_t(bitmap.height));
    return result;
}

void freeBitmap(Bitmap& bitmap) noexcept { bitmap = Bitmap{}; }

std::int32_t pixelsPerMetre(std::int32_t dotsPerInch) {
    // An inch is 0.0254 m, hence 10000 / 254; 127 is half the divisor. 300 gives 3000127 / 254 =
    // 11811, which dotsPerInch turns back into 300.
    return dotsPerInch > 0 ? std::int32_t((std::int64_t(dotsPerInch) * 10000 + 127) / 254) : 0;
}

std::int32_t dotsPerInch(std::int32_t pixelsPerMetre) {
    return pixelsPerMetre > 0 ? std::int32_t((std::int64_t(pixelsPerMetre) * 254 + 5000) / 10000) : 0;
}

int jpegQuality(int qualityFactor) {
    // Both formulas give 50 at 60 (606 / 12 and 6060 / 120), so the quality does not jump there.
    if (qualityFactor <= 60) return (1200 - 10 * qualityFactor + 6) / 12;
    return (6000 + qualityFactor) / (2 * qualityFactor);
}

ResultCode resultOfImaging(int code) {
    switch (code) {
    case Success: return rc::Ok;
    case ErrorNoMemory:
    case ErrorPageTooLarge: return rc::ImagingOutOfMemory;
    case ErrorFileWrite: return rc::ImagingWriteFailed;
    case ErrorFileOpen: return rc::ImagingOpenFailed;
    default: return rc::ImagingFailed;
    }
}

}  // namespace imaging
