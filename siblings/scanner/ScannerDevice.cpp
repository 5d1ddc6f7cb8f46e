/*
 * Keeps the one device record that calls share and decides whether a setting is taken.
 * applyCapability asks the configured failures first, then the open flag, then the value; a
 * refusal leaves its status in the record and comes back as 0. Settings from the environment are
 * read afresh on every use.
 */
#include "ScannerDevice.h"

#include <cstdio>

#include "common/StandInFiles.h"
#include "common/StandInText.h"

namespace scanner {

namespace {

constexpr std::int32_t kLowestResolution = 25;
constexpr std::int32_t kHighestResolution = 1200;

bool validResolution(std::int32_t value) { return value >= kLowestResolution && value <= kHighestResolution; }

// Null means the capability cannot be set this way; applyCapability turns that into a refusal.
std::int32_t* capabilityField(Capabilities& c, std::uint16_t capability) {
    switch (capability) {
    case ICAP_PIXELTYPE: return &c.pixelType;
    case ICAP_BITDEPTH: return &c.bitDepth;
    case ICAP_BITDEPTHREDUCTION: return &c.bitDepthReduction;
    case ICAP_XRESOLUTION: return &c.xResolution;
    case ICAP_YRESOLUTION: return &c.yResolution;
    case ICAP_BRIGHTNESS: return &c.brightness;
    case ICAP_CONTRAST: return &c.contrast;
    case CAP_DUPLEXENABLED: return &c.duplex;
    case ICAP_FLIPROTATION: return &c.flipRotation;
    default: return nullptr;
    }
}

bool validValue(std::uint16_t capability, std::int32_t value) {
    switch (capability) {
    case ICAP_PIXELTYPE: return value >= 0 && value <= 2;
    case ICAP_BITDEPTH: return value == 1 || value == 8 || value == 24;
    case ICAP_XRESOLUTION:
    case ICAP_YRESOLUTION: return validResolution(value);
    case CAP_DUPLEXENABLED:
    case ICAP_FLIPROTATION: return value == 0 || value == 1;
    // Brightness, contrast and bit depth reduction come here and are taken at any value.
    default: return true;
    }
}

}  // namespace

Device& device() {
    static Device current;
    return current;
}

std::string envText(const char* name) {
    std::string value(256, '\0');
    DWORD n = GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
    // On success the count leaves out the terminator; for a short buffer it is the size needed
    // with it. A value of 300 characters gives 301 first, then 300.
    if (n >= value.size()) {
        value.resize(n);
        n = GetEnvironmentVariableA(name, value.data(), n);
    }
    value.resize(n < value.size() ? n : 0);
    return value;
}

Failures configuredFailures() {
    Failures failures = parseFailures(envText("KSQDSCAN_FAIL"));
    for (const std::string& word : failures.unknown) standin::debugNote("virtual scanner: KSQDSCAN_FAIL " + word);
    return failures;
}

int refuse(std::int32_t status) {
    device().status = status;
    return 0;
}

int refuseForced() {
    const auto status = standin::parseInteger(envText("KSQDSCAN_STATUS"));
    return refuse(status ? *status : kStatusForcedDefault);
}

void logCall(const std::string& line) {
    standin::appendToFile(standin::configuredPath("KSQDSCAN_CALLLOG", "ksqdscan-calls.log"), line + "\r\n");
}

std::string hexWord(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

int applyCapability(Device& d, std::uint16_t capability, std::int32_t value) {
    // Forced failures come first, so they win even while the device is closed. The field is
    // written only after the last check, so a refused value changes nothing.
    if (configuredFailures().refuses(capability)) return refuseForced();
    if (!d.open) return refuse(kStatusSequence);
    std::int32_t* field = capabilityField(d.capabilities, capability);
    if (!field || !validValue(capability, value)) return refuse(kStatusRefused);
    *field = value;
    return 1;
}

}  // namespace scanner
