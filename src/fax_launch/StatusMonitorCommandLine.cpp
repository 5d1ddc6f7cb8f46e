/*
 * Finds the driver name and port in the status monitor's parameter text, picks an installed
 * printer on that same pair, and puts its name wherever the driver name stood. reformCommandLine
 * runs the chain: driverAndPortOf cuts views out of the caller's field, choosePrinter searches the
 * list, and replaceAll builds the new text in a second buffer. The field is written in one last
 * step, so an earlier failure leaves it as it was.
 */
#include "fax_launch/StatusMonitorCommandLine.h"

#include <cstring>

#include "support/FixedText.h"

namespace statusmon {
namespace {

constexpr std::string_view kOn = "on";
constexpr std::string_view kShow = "/SHOW";
// The name, "on" and the one separator before the port.
constexpr std::size_t kPortSkip = kOn.size() + 1;

std::string_view trimRight(std::string_view text) {
    const std::size_t last = text.find_last_not_of(" \t\n\v\f\r");
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// A printer named like its driver is passed over, as the replacement would give back the same
// text.
bool onDriverAndPort(const PrinterRecord& printer, const DriverAndPort& target) {
    return printer.driver == target.driver && printer.port == target.port && printer.name != target.driver;
}

// Writes the text with `from` replaced by `to` into out, zero-filled after its NUL; false
// when it would need more than the field's size - 1 characters.
bool replaceAll(std::string_view text, std::string_view from, std::string_view to, char (&out)[kPathLen]) {
    std::size_t used = 0;
    const auto put = [&](std::string_view piece) {
        // Compares with the room left instead of a sum; used never passes kPathLen - 1, so the
        // subtraction cannot wrap.
        if (piece.size() > kPathLen - 1 - used) return false;
        if (!piece.empty()) std::memcpy(out + used, piece.data(), piece.size());
        used += piece.size();
        return true;
    };
    std::size_t rest = 0;
    // Needs a non-empty `from`, which choosePrinter ensures by refusing an empty driver. The
    // search goes on in the source text, so a printer name that contains the driver name is not
    // replaced again.
    for (std::size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, rest)) {
        if (!put(text.substr(rest, hit - rest)) || !put(to)) return false;
        rest = hit + from.size();
    }
    if (!put(text.substr(rest))) return false;
    std::memset(out + used, 0, kPathLen - used);
    return true;
}

const PrinterRecord* choosePrinter(const DriverAndPort& target, std::span<const PrinterRecord> printers) {
    if (target.driver.empty()) return nullptr;
    for (const PrinterRecord& printer : printers) {
        if (onDriverAndPort(printer, target) && printer.comment && isPortComment(*printer.comment, printer.port))
            return &printer;
    }
    for (const PrinterRecord& printer : printers) {
        if (onDriverAndPort(printer, target)) return &printer;
    }
    return nullptr;
}

}  // namespace

DriverAndPort driverAndPortOf(std::string_view commandLine) {
    const std::size_t on = commandLine.find(kOn);
    if (on == std::string_view::npos) return {};
    // Without "/SHOW" there is no port at all, not the rest of the text.
    const std::size_t show = commandLine.find(kShow);
    const std::string_view beforeShow = show == std::string_view::npos ? std::string_view{} : commandLine.substr(0, show);
    // In "DRV on USB001 /SHOW" the "on" is at 4, so the port starts at 7 and, cut before "/SHOW"
    // and trimmed, is "USB001".
    const std::size_t portStart = on + kPortSkip;
    const std::string_view port = portStart < beforeShow.size() ? beforeShow.substr(portStart) : std::string_view{};
    return {trimRight(commandLine.substr(0, on)), trimRight(port)};
}

bool isPortComment(std::string_view comment, std::string_view portName) {
    return comment.find("USB") != std::string_view::npos || comment.find("LPT") != std::string_view::npos ||
           comment.find(portName) != std::string_view::npos;
}

bool reformCommandLine(char (&commandLine)[kPathLen], std::span<const PrinterRecord> printers) {
    const std::string_view text = text::fieldText(commandLine, kPathLen);
    const DriverAndPort target = driverAndPortOf(text);
    const PrinterRecord* printer = choosePrinter(target, printers);
    if (!printer) return false;
    // target.driver points into commandLine, so the new text needs a buffer of its own.
    char reformed[kPathLen];
    if (!replaceAll(text, target.driver, printer->name, reformed)) return false;
    std::memcpy(commandLine, reformed, kPathLen);
    return true;
}

}  // namespace statusmon
