#include "print/PrintSize.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace print_size {

namespace {

constexpr double kInchesPerMillimetre = 0.03937007874015748;

double pelsPerMetre(std::int32_t dotsPerInch) { return std::trunc(dotsPerInch * 1000 * kInchesPerMillimetre); }

// An image that gives no resolution in one direction leaves the choice to the other one.
double ratio(double printerPels, std::int32_t imagePels) {
    return imagePels == 0 ? std::numeric_limits<double>::infinity() : printerPels / imagePels;
}

// Truncated towards zero; false for anything that is no positive 32-bit size.
bool toPixels(double value, std::int32_t& pixels) {
    if (!(value >= 1) || value >= 2147483648.0) return false;
    pixels = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

ResultCode compute(const DeviceMetrics& device, const ImageMetrics& image, std::int32_t actualSize, Size& size) {
    const double px = pelsPerMetre(device.logPixelsX);
    const double py = pelsPerMetre(device.logPixelsY);
    if (px <= 0 || py <= 0) return rc::PrintSizeFailed;
    const double r = std::min(ratio(px, image.xPelsPerMeter), ratio(py, image.yPelsPerMeter));
    if (!(r > 0) || std::isinf(r)) return rc::PrintSizeFailed;
    const double w = image.width * r;
    const double h = image.height * r;
    if (!(w > 0) || !(h > 0)) return rc::PrintSizeFailed;
    double f = 1;
    if (actualSize == 0) {
        f = std::min(device.horzRes / w, device.vertRes / h);
        if (!(f > 0)) return rc::PrintSizeFailed;
    }
    Size result{};
    if (!toPixels(f * w, result.width) || !toPixels(f * h, result.height)) return rc::PrintSizeFailed;
    size = result;
    return rc::Ok;
}

}  // namespace print_size
