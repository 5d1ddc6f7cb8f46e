/*
 * Reads the comma-separated settings text into Failures and UiChoice. Both parsers split the text,
 * trim each piece, skip the blank ones and look the word up in a small table that pairs a name
 * with a pointer to a member. A piece that fits no name or carries no usable number is kept in the
 * unknown list, and parsing goes on. Names are compared exactly, upper and lower case included.
 */
#include "ScannerSettings.h"

#include <algorithm>

#include "common/StandInText.h"

namespace scanner {

namespace {

// The result is a view into the given text, so it is valid only as long as that text is. Text of
// blanks alone gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool addCapability(Failures& failures, std::string_view id) {
    const auto value = standin::parseInteger(id);
    // Checked before the cast to 16 bits, where 65536 would turn into capability 0.
    if (!value || *value < 0 || *value > 0xFFFF) return false;
    failures.capabilities.push_back(static_cast<std::uint16_t>(*value));
    return true;
}

bool setStep(Failures& failures, std::string_view word) {
    constexpr std::string_view kCapability = "capability:";
    // The prefix is tested first because the id after it varies and cannot stand in the table:
    // "capability:257" stores 257.
    if (word.starts_with(kCapability)) return addCapability(failures, word.substr(kCapability.size()));
    const std::pair<std::string_view, bool Failures::*> steps[] = {
        {"initialize", &Failures::initialize}, {"open", &Failures::open},
        {"open-busy", &Failures::openBusy},    {"docsize", &Failures::documentSize},
        {"noimage", &Failures::noImage},       {"scan", &Failures::scan}};
    for (const auto& [name, flag] : steps) {
        if (word != name) continue;
        failures.*flag = true;
        return true;
    }
    return false;
}

using UiField = std::optional<std::int32_t> UiChoice::*;

UiField uiKey(std::string_view key) {
    const std::pair<std::string_view, UiField> keys[] = {
        {"xres", &UiChoice::xResolution}, {"yres", &UiChoice::yResolution}, {"pixeltype", &UiChoice::pixelType},
        {"width", &UiChoice::width},      {"length", &UiChoice::length},    {"duplex", &UiChoice::duplex}};
    for (const auto& [name, member] : keys)
        if (key == name) return member;
    // A null member pointer stands for an unknown key.
    return nullptr;
}

}  // namespace

bool Failures::refuses(std::uint16_t capability) const {
    return std::find(capabilities.begin(), capabilities.end(), capability) != capabilities.end();
}

// There is always one piece more than there are separators: "a,,b" gives "a", "" and "b", and
// empty text gives one empty piece. Each piece is a copy and does not depend on the text.
std::vector<std::string> splitText(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    for (;;) {
        const auto end = text.find(separator);
        pieces.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) return pieces;
        text.remove_prefix(end + 1);
    }
}

Failures parseFailures(std::string_view text) {
    Failures failures;
    for (const std::string& piece : splitText(text, ',')) {
        const std::string_view word = trimmed(piece);
        if (!word.empty() && !setStep(failures, word)) failures.unknown.emplace_back(word);
    }
    return failures;
}

UiChoice parseUiChoice(std::string_view text) {
    UiChoice choice;
    for (const std::string& piece : splitText(text, ',')) {
        const std::string_view pair = trimmed(piece);
        if (pair.empty()) continue;
        const auto equals = pair.find('=');
        // Without '=' the member stays null, and the next line then never uses equals, which would
        // be npos.
        const auto member = equals == std::string_view::npos ? nullptr : uiKey(trimmed(pair.substr(0, equals)));
        const auto value = member ? standin::parseInteger(trimmed(pair.substr(equals + 1))) : std::nullopt;
        // Only a known key with a readable number is stored, and a repeated key keeps its last
        // value. Anything else goes to unknown as the whole pair, such as "xres=abc".
        if (value)
            choice.*member = *value;
        else
            choice.unknown.emplace_back(pair);
    }
    return choice;
}

}  // namespace scanner
