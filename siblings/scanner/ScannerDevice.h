// The virtual scanner's state between calls, its environment settings and its call log.
#pragma once

#include <windows.h>

#include <ksqdscan.h>

#include <cstdint>
#include <string>

#include "ScannerSettings.h"

namespace scanner {

// Status values of the stand-in's own refusals; forced failures report KSQDSCAN_STATUS.
inline constexpr std::int32_t kStatusForcedDefault = 0x8001;
inline constexpr std::int32_t kStatusRefused = 0x8002;   // a value or record it cannot take
inline constexpr std::int32_t kStatusSequence = 0x8003;  // a call before initialise or open
inline constexpr std::int32_t kStatusWriteFailed = 0x8004;

// What the host set, starting from these defaults at every QDInitialize.
struct Capabilities {
    std::int32_t pixelType = 2;
    std::int32_t bitDepth = 0;  // 0: follows the pixel type
    std::int32_t bitDepthReduction = 0;
    std::int32_t xResolution = 300;
    std::int32_t yResolution = 300;
    std::int32_t brightness = 0;
    std::int32_t contrast = 0;
    std::int32_t duplex = 0;
    std::int32_t flipRotation = 0;
    std::int32_t width = 8268;  // thousandths of an inch: A4
    std::int32_t length = 11693;
};

struct Device {
    bool initialized = false;
    bool open = false;
    Capabilities capabilities;
    std::int32_t status = 0;
    int imageCount = 0;
    TW_IMAGEINFO imageInfo{};
};

Device& device();

// The variable's value; empty when it is not set.
std::string envText(const char* name);
Failures configuredFailures();
// Records a refusal: the status QDGetStatus reports next.
int refuse(std::int32_t status);
int refuseForced();

void logCall(const std::string& line);
std::string hexWord(std::uint32_t value);  // 0x0101

// 1 when the capability is taken, else 0 with the status set.
int applyCapability(Device& device, std::uint16_t capability, std::int32_t value);

}  // namespace scanner
