// The printed size of a scanned page on a printer's page, in device pixels. Free of Windows,
// so the arithmetic is tested natively.
#pragma once

#include <cstdint>

#include "model/ResultCode.h"

namespace print_size {

// What the printer's device context reports.
struct DeviceMetrics {
    std::int32_t horzRes;      // printable width, device pixels
    std::int32_t vertRes;      // printable height
    std::int32_t logPixelsX;   // dots per inch
    std::int32_t logPixelsY;
};

// What the page's bitmap header says.
struct ImageMetrics {
    std::int32_t width;          // pixels
    std::int32_t height;
    std::int32_t xPelsPerMeter;  // 0: unknown in that direction
    std::int32_t yPelsPerMeter;
};

struct Size {
    std::int32_t width;
    std::int32_t height;
};

// One factor for both axes keeps the page's aspect. actualSize non-zero prints the page as
// large as it was scanned; 0 fits it to the printable area, touching it in one direction.
// rc::PrintSizeFailed when no positive size comes out.
ResultCode compute(const DeviceMetrics& device, const ImageMetrics& image, std::int32_t actualSize, Size& size);

}  // namespace print_size
