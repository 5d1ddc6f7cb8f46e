/*
 * Constant tables and small lookups turn the numbers in a button's settings into a scan size,
 * colour values, a target and a file extension. Paper sizes are reached by index, targets and
 * extensions by a linear search, colours by a switch. Unknown input gets a fallback value, not an
 * error. Nothing here changes at run time, so the functions can be called in any order.
 */
#include "model/ParameterTables.h"

#include <algorithm>
#include <iterator>

const std::array<PaperSize, 13> PaperSizeTable = {{
    {0, 8268, 11693},  // A4
    {1, 7166, 10119},  // B5 (JIS)
    {2, 8500, 11000},  // Letter
    {3, 8500, 14000},  // Legal
    {4, 5827, 8268},   // A5
    {5, 7250, 10500},  // Executive
    {6, 3544, 2363},   // 90 x 60 mm card, landscape
    {7, 4000, 6000},   // 4 x 6 in
    {8, 5000, 8000},   // 5 x 8 in
    {9, 3504, 5000},   // 89 x 127 mm photo
    {10, 5000, 7708},  // 127 x 195.8 mm
    {11, 3937, 5827},  // 100 x 148 mm postcard
    {12, 5827, 7874},  // 148 x 200 mm double postcard
}};

PaperSize paperSizeOf(std::int32_t paperSizeId) {
    // The row is taken by position, so this check must come first, and a new size must go at the
    // end with the next number. Identifier 13 comes back as {13, 0, 0}.
    if (paperSizeId < 0 || paperSizeId >= static_cast<std::int32_t>(PaperSizeTable.size()))
        return {paperSizeId, 0, 0};
    return PaperSizeTable[static_cast<std::size_t>(paperSizeId)];
}

ColorSetting colorSettingOf(std::int32_t colorType) {
    switch (colorType) {
        case 0: return {0, 1, 0};
        case 1: return {0, 1, 3};  // black and white by error diffusion
        case 2: return {1, 8, 0};
        // Anything but 0 to 2, negative values included, scans as 24-bit colour.
        default: return {2, 24, 0};
    }
}

namespace {

struct TargetRow {
    ButtonID button;
    std::int32_t targetType;
};

// A button without a row here falls to target::Image. The middle print targets are offsets from
// Print1, so 5 to 9 must stay consecutive.
constexpr TargetRow kTargets[] = {
    {button::ScanToOcr, target::Ocr},          {button::KeyScanToOcr, target::Ocr},
    {button::CustomToOcr, target::Ocr},        {button::ScanToEmail, target::Email},
    {button::KeyScanToEmail, target::Email},   {button::CustomToEmail, target::Email},
    {button::ScanToFile, target::File},        {button::KeyScanToFile, target::File},
    {button::CustomToFile, target::File},      {button::FaxSend, target::FaxSend},
    {button::ScanToPrint1, target::Print1},    {button::ScanToPrint2, target::Print1 + 1},
    {button::ScanToPrint3, target::Print1 + 2}, {button::ScanToPrint4, target::Print1 + 3},
    {button::ScanToPrint5, target::Print5},
};

struct ExtensionRow {
    std::int32_t first;
    std::int32_t last;
    std::string_view extension;
};

// Both ends are inclusive and the ranges do not overlap, so row order does not matter: type 7 lies
// in 4 to 11 and gives ".tif".
constexpr ExtensionRow kExtensions[] = {
    {3, 3, ".jpg"},   {4, 11, ".tif"},  {12, 12, ".png"}, {13, 13, ".fpx"}, {14, 14, ".pdf"},
    {15, 15, ".txt"}, {16, 16, ".wri"}, {17, 17, ".rtf"}, {18, 18, ".htm"}, {19, 20, ".xls"},
    {22, 22, ".lwp"}, {23, 23, ".wk1"}, {24, 24, ".wpd"},
};

}  // namespace

std::int32_t targetTypeOf(ButtonID buttonId) {
    auto row = std::find_if(std::begin(kTargets), std::end(kTargets),
                            [&](const TargetRow& r) { return r.button == buttonId; });
    return row == std::end(kTargets) ? target::Image : row->targetType;
}

std::string_view extensionOf(std::int32_t fileType) {
    auto row = std::find_if(std::begin(kExtensions), std::end(kExtensions),
                            [&](const ExtensionRow& r) { return r.first <= fileType && fileType <= r.last; });
    // The views refer to string literals, so the result stays valid as long as the program runs.
    return row == std::end(kExtensions) ? ".bmp" : row->extension;
}
