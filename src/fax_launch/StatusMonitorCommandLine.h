// The status monitor's parameter text, "DRIVER on PORT /SHOW ...", made to name the
// installed printer instead of its driver. Free of the spooler: the caller lists the printers.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "model/ActionRecords.h"

namespace statusmon {

// One installed printer as the spooler lists it; a printer may have no comment at all.
struct PrinterRecord {
    std::string_view name;
    std::string_view driver;
    std::string_view port;
    std::optional<std::string_view> comment;
};

// The driver name and port the text refers to. An empty driver means the text names none.
struct DriverAndPort {
    std::string_view driver;
    std::string_view port;
};
DriverAndPort driverAndPortOf(std::string_view commandLine);

// The comment marks a printer on a local device port: it names USB, LPT or its own port.
bool isPortComment(std::string_view comment, std::string_view portName);

// Replaces every occurrence of the driver name with the name of the printer on that driver
// and port: the first in the list whose comment passes isPortComment, else the first at all,
// never one named like the driver. The field stays untouched when no printer fits or the
// result would not fit the field with its NUL. Returns whether the text was rewritten.
bool reformCommandLine(char (&commandLine)[kPathLen], std::span<const PrinterRecord> printers);

}  // namespace statusmon
