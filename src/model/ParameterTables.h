// The tables that turn a button's raw settings into scan and target values.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "model/ButtonId.h"

struct PaperSize {
    std::int32_t PaperSizeID;
    std::int32_t Width;   // thousandths of an inch
    std::int32_t Height;  // thousandths of an inch
};

// Row n describes PaperSizeID n.
extern const std::array<PaperSize, 13> PaperSizeTable;

// The row of an identifier; one outside the table gets width and height 0, which no scan
// module accepts as a scan area.
PaperSize paperSizeOf(std::int32_t paperSizeId);

// TWAIN pixel type, bit depth and bit-depth reduction of a colour setting.
struct ColorSetting {
    std::int32_t PixelType;
    std::int32_t BitDepth;
    std::int32_t BitDepthRed;
};
ColorSetting colorSettingOf(std::int32_t colorType);

namespace target {
inline constexpr std::int32_t Image = 0;
inline constexpr std::int32_t Ocr = 1;
inline constexpr std::int32_t Email = 2;
inline constexpr std::int32_t File = 3;
inline constexpr std::int32_t FaxSend = 4;
inline constexpr std::int32_t Print1 = 5;  // 5 to 9: the five print buttons
inline constexpr std::int32_t Print5 = 9;
}  // namespace target

// The target type of a button, after any custom-scan renewal.
std::int32_t targetTypeOf(ButtonID buttonId);

// File extension with its dot for a file type; every other type, 1, 2 and 21 among them,
// gets ".bmp".
std::string_view extensionOf(std::int32_t fileType);
