// The status monitor's parameter text, filling up to its whole field, rewritten against
// arbitrary printer records; drivers and ports often copied from the text so matches happen.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fax_launch/StatusMonitorCommandLine.h"
#include "model/ActionRecords.h"
#include "support/FixedText.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

struct OwnedPrinter {
    std::string name, driver, port, comment;
    bool hasComment;
};

// A field-sized heap block of its own, so the sanitizer sees any write past its end.
std::unique_ptr<char[][kPathLen]> commandLineFrom(FuzzedDataProvider& input) {
    std::unique_ptr<char[][kPathLen]> field(new char[1][kPathLen]);
    std::memset(field[0], input.ConsumeIntegral<char>(), kPathLen);
    const std::string text = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, kPathLen));
    std::memcpy(field[0], text.data(), text.size());
    if (text.size() < kPathLen) field[0][text.size()] = '\0';
    return field;
}

// The spooler's texts are C strings: no NUL inside.
std::string spoolerText(FuzzedDataProvider& input, std::size_t maxLength) {
    std::string text = input.ConsumeRandomLengthString(maxLength);
    std::erase(text, '\0');
    return text;
}

std::string pieceOf(FuzzedDataProvider& input, std::string_view fromText) {
    return input.ConsumeBool() ? std::string(fromText) : spoolerText(input, 64);
}

std::vector<OwnedPrinter> printersFrom(FuzzedDataProvider& input, const statusmon::DriverAndPort& target) {
    std::vector<OwnedPrinter> printers(input.ConsumeIntegralInRange<std::size_t>(0, 6));
    for (OwnedPrinter& printer : printers) {
        printer.driver = pieceOf(input, target.driver);
        printer.port = pieceOf(input, target.port);
        printer.name = spoolerText(input, 300);
        printer.hasComment = input.ConsumeBool();
        printer.comment = spoolerText(input, 64);
    }
    return printers;
}

bool isCandidate(const OwnedPrinter& printer, const statusmon::DriverAndPort& target, std::string_view result) {
    return printer.driver == target.driver && printer.port == target.port && printer.name != target.driver &&
           result.substr(0, printer.name.size()) == printer.name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto field = commandLineFrom(input);
    char before[kPathLen];
    std::memcpy(before, field[0], kPathLen);
    const std::string text(text::fieldText(before, kPathLen));
    const statusmon::DriverAndPort target = statusmon::driverAndPortOf(text);

    const std::vector<OwnedPrinter> owned = printersFrom(input, target);
    std::vector<statusmon::PrinterRecord> printers;
    for (const OwnedPrinter& p : owned)
        printers.push_back({p.name, p.driver, p.port,
                            p.hasComment ? std::optional<std::string_view>(p.comment) : std::nullopt});

    if (!statusmon::reformCommandLine(field[0], printers)) {
        require(std::memcmp(before, field[0], kPathLen) == 0);
        return 0;
    }
    const std::string_view result = text::fieldText(field[0], kPathLen);
    require(result.size() < kPathLen);
    for (std::size_t i = result.size(); i < kPathLen; ++i) require(field[0][i] == '\0');
    // The text starts with the driver name, so it now starts with the chosen printer's.
    bool named = false;
    for (const OwnedPrinter& p : owned) named = named || isCandidate(p, target, result);
    require(named);
    return 0;
}
