// The virtual scanner's settings as its environment variables spell them (README.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scanner {

// Steps KSQDSCAN_FAIL can make fail: "initialize", "open" (answers 0), "open-busy"
// (answers 2), "capability:<id>", "docsize", "noimage" (the scan finds no image) and "scan".
struct Failures {
    bool initialize = false;
    bool open = false;
    bool openBusy = false;
    bool documentSize = false;
    bool noImage = false;
    bool scan = false;
    std::vector<std::uint16_t> capabilities;
    std::vector<std::string> unknown;  // words that name no step

    bool refuses(std::uint16_t capability) const;
};

// Comma-separated steps; blanks around them are ignored.
Failures parseFailures(std::string_view text);

// What the user chose in the module's own dialog (UI mode), from KSQDSCAN_UI: comma-separated
// key=value pairs xres, yres, pixeltype, width, length (thousandths of an inch) and duplex.
// Keys left out keep what the host sent.
struct UiChoice {
    std::optional<std::int32_t> xResolution;
    std::optional<std::int32_t> yResolution;
    std::optional<std::int32_t> pixelType;
    std::optional<std::int32_t> width;
    std::optional<std::int32_t> length;
    std::optional<std::int32_t> duplex;
    std::vector<std::string> unknown;  // pairs that could not be used
};

UiChoice parseUiChoice(std::string_view text);

// The pieces between separators, empty ones kept.
std::vector<std::string> splitText(std::string_view text, char separator);

}  // namespace scanner
